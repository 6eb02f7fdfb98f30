#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <utility>

namespace testsupport {

// The centre of a control's part inside the container that clips it, in the window.
inline QPoint visibleCentre(const QWidget* window, const QWidget* control, const QWidget* clip) {
    const QRect visible = QRect(control->mapTo(clip, QPoint(0, 0)), control->size()) & clip->rect();
    return clip->mapTo(window, visible.center());
}

// The wheel turned by the learner by so many notches (down when positive) with the pointer at the
// visible centre of a control, sent as the window system sends it: to the control under the
// pointer, and on to the controls that hold it while none takes it.
inline void turnWheelAt(QWidget* window, const QWidget* control, const QWidget* clip, int notches) {
    const QPoint at = visibleCentre(window, control, clip);
    for (QWidget* target = window->childAt(at); target; target = target->parentWidget()) {
        const QPointF local = target->mapFrom(window, at);
        QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        if (event.isAccepted() || target == window)
            return;
    }
}

// The control that the window finds at the visible centre of a control, and that point in it.
inline std::pair<QWidget*, QPointF> targetAt(QWidget* window, const QWidget* control, const QWidget* clip) {
    const QPoint at = visibleCentre(window, control, clip);
    QWidget* target = window->childAt(at);
    return {target, target ? target->mapFrom(window, at) : QPointF()};
}

// A left-button event of a click at that point of the control.
inline QMouseEvent leftButtonEvent(QEvent::Type type, const QWidget* target, QPointF local) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, local, target->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
}

// The learner's click at the visible centre of a control (its part inside the container that clips
// it): the press and release, and for a double click the double click and release, go to the
// control that the window finds at that point, as the window system sends them. Returns that
// control, nothing when the window finds none there.
inline QWidget* clickAt(QWidget* window, const QWidget* control, const QWidget* clip, bool twice = false) {
    const auto [target, local] = targetAt(window, control, clip);
    if (!target)
        return nullptr;
    const auto send = [&](QEvent::Type type) {
        QMouseEvent event = leftButtonEvent(type, target, local);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    if (twice) {
        send(QEvent::MouseButtonDblClick);
        send(QEvent::MouseButtonRelease);
    }
    return target;
}

// The learner's click as clickAt has it, made while the program is busy: the press and release
// wait for it, behind what waits already, and the next pump lets them through.
inline void postClickAt(QWidget* window, const QWidget* control, const QWidget* clip) {
    const auto [target, local] = targetAt(window, control, clip);
    if (!target)
        return;
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QApplication::postEvent(target, leftButtonEvent(type, target, local).clone());
}

} // namespace testsupport
