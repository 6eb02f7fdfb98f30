#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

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

// The learner's click at the visible centre of a control (its part inside the container that clips
// it): the press and release, and for a double click the double click and release, go to the
// control that the window finds at that point, as the window system sends them. Returns that
// control, nothing when the window finds none there.
inline QWidget* clickAt(QWidget* window, const QWidget* control, const QWidget* clip, bool twice = false) {
    const QPoint at = visibleCentre(window, control, clip);
    QWidget* target = window->childAt(at);
    if (!target)
        return nullptr;
    const QPointF local = target->mapFrom(window, at);
    const auto send = [&](QEvent::Type type) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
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

} // namespace testsupport
