/*
 * Shapes and places top-level widgets by setting Qt window state: a mask cut from a picture, an
 * opacity, window flags and a transient parent. The flag setters share one helper that keeps a
 * shown window shown. Calls act directly on the widget passed in; nothing is stored here.
 */
#include "LayeredWindow.h"

#include <QBitmap>
#include <QImage>
#include <QMouseEvent>
#include <QRegion>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// Changing window flags re-creates a shown window hidden; this shows it again.
void changeWindowFlag(QWidget* window, Qt::WindowType flag, bool on) {
    if (window->windowFlags().testFlag(flag) == on)
        return;
    // Read before the flag changes, since setWindowFlag hides the window and the answer would then
    // be false.
    const bool visible = window->isVisible();
    window->setWindowFlag(flag, on);
    if (visible)
        window->show();
}

} // namespace

QRegion regionWithoutColorKey(const QImage& picture, QPoint offset) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    // The comparison covers all 32 bits, so 0xFFFF00FF matches but half-transparent magenta,
    // 0x80FF00FF, does not.
    const QImage mask = argb.createMaskFromColor(0xFF000000 | ColorKey, Qt::MaskInColor);
    return QRegion(QBitmap::fromImage(mask)).translated(offset);
}

void applyColorKey(QWidget* window, const QImage& background, QPoint offset) {
    if (background.isNull())
        return;
    window->setMask(regionWithoutColorKey(background, offset));
}

void setWindowAlpha(QWidget* window, int alpha) {
    window->setWindowOpacity(qBound(0, alpha, 255) / 255.0);
}

void makeBorderless(QWidget* window) {
    changeWindowFlag(window, Qt::FramelessWindowHint, true);
}

void setTopmost(QWidget* window, bool topmost) {
    changeWindowFlag(window, Qt::WindowStaysOnTopHint, topmost);
}

void setOwner(QWidget* window, QWidget* owner) {
    changeWindowFlag(window, Qt::Dialog, true);
    if (!owner)
        return;
    // winId() forces the native window into being; until then windowHandle() may be null.
    window->winId();
    owner->winId();
    window->windowHandle()->setTransientParent(owner->windowHandle());
}

bool beginWindowDrag(QWidget* window, const QMouseEvent* press) {
    if (press->button() != Qt::LeftButton)
        return false;
    QWindow* handle = window->window()->windowHandle();
    return handle && handle->startSystemMove();
}

} // namespace platform
