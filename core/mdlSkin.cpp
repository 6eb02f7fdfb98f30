/*
 * Applies a window's colour-key mask, then its overall opacity.
 */
#include "mdlSkin.h"

#include "LayeredWindow.h"

#include <QLabel>
#include <QPixmap>

namespace mdlSkin {

void SetFormAlpha(QWidget* form, qint16 alpha) {
    if (!form || alpha < 0 || alpha > 255)
        return;
    // Without a loaded picture only the mask is skipped; the opacity is still set.
    if (const auto* picBG = form->findChild<QLabel*>("picBG"); picBG && !picBG->pixmap().isNull())
        platform::applyColorKey(form, picBG->pixmap().toImage(), picBG->mapTo(form, QPoint(0, 0)));
    platform::setWindowAlpha(form, alpha);
}

} // namespace mdlSkin
