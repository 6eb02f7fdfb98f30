/*
 * Sends a press of Enter to at most one receiver: the focused push button, or else the window's
 * default.
 */
#include "WindowKeys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace WindowKeys {

bool IsEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void PressEnter(QWidget* window, const std::function<void()>& windowDefault) {
    auto* focused = qobject_cast<QPushButton*>(window->focusWidget());
    // A focused button that is hidden or disabled counts as none, so the default runs.
    if (focused && focused->isVisible() && focused->isEnabled()) {
        focused->click();
        return;
    }
    if (windowDefault)
        windowDefault();
}

} // namespace WindowKeys
