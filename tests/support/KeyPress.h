#pragma once

#include "PumpUntil.h"
#include "TimeAllowance.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace testsupport {

// The learner presses and releases a key in a window: the window is made the active one, and the
// key goes to the control that has the focus there (which leaves the keys it does not use to its
// window), or to the window itself when no control has it.
inline void pressKey(QWidget* window, Qt::Key key) {
    window->activateWindow();
    platform::pumpUntil([window] { return window->isActiveWindow(); }, allowMs(2000));
    const QPointer<QWidget> receiver = window->focusWidget() ? window->focusWidget() : window;
    const QString text = key == Qt::Key_Escape                           ? QStringLiteral("\x1b")
                         : key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r")
                         : key == Qt::Key_Tab                            ? QStringLiteral("\t")
                                                                         : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(receiver, &press);
    if (!receiver)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(receiver, &release);
}

} // namespace testsupport
