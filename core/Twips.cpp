/*
 * Keeps a control's exact twips in a dynamic property beside its pixel geometry, and moves or
 * resizes it by reading the whole rectangle and writing it back, so that the unchanged half keeps
 * its stored fraction.
 */
#include "Twips.h"

#include <QVariant>
#include <QWidget>

namespace {

const char* const kTwipsProperty = "twipsGeometry";

QRect pixelsOf(const QRectF& twips) {
    return TwipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}

} // namespace

QRectF TwipsGeometry(const QWidget* control) {
    const QVariant stored = control->property(kTwipsProperty);
    // The stored value counts only while it still rounds to the actual geometry: 2482.5 twips give
    // pixel 166, which alone would read back as 2490.
    if (stored.isValid() && pixelsOf(stored.toRectF()) == control->geometry())
        return stored.toRectF();
    const QRect g = control->geometry();
    return {PixelsToTwips(g.x()), PixelsToTwips(g.y()), PixelsToTwips(g.width()), PixelsToTwips(g.height())};
}

void SetTwipsGeometry(QWidget* control, const QRectF& twips) {
    control->setGeometry(pixelsOf(twips));
    control->setProperty(kTwipsProperty, twips);
}

void MoveTwips(QWidget* control, double left, double top) {
    const QRectF now = TwipsGeometry(control);
    SetTwipsGeometry(control, QRectF(left, top, now.width(), now.height()));
}

void ResizeTwips(QWidget* control, double width, double height) {
    const QRectF now = TwipsGeometry(control);
    SetTwipsGeometry(control, QRectF(now.x(), now.y(), width, height));
}
