/*
 * Resizes a caption to fit new text, which must be set before the pixel size hint is read.
 */
#include "MenuCaption.h"

#include "Controls.h"
#include "Twips.h"

void SetMenuCaption(EventLabel* caption, const QString& text) {
    const QRectF before = TwipsGeometry(caption);
    caption->setText(text);
    const QSize size = caption->sizeHint();
    SetTwipsGeometry(
        caption, QRectF(before.x(), before.y(), PixelsToTwips(size.width()), PixelsToTwips(size.height())));
}
