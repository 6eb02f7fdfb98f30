#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace testsupport {

// The learner's click at the visible centre of a control (its part inside the container that clips
// it): the press and release, and for a double click the double click and release, go to the
// control that the window finds at that point, as the window system sends them. Returns that
// control, nothing when the window finds none there.
inline QWidget* clickAt(QWidget* window, const QWidget* control, const QWidget* clip, bool twice = false) {
    const QRect visible = QRect(control->mapTo(clip, QPoint(0, 0)), control->size()) & clip->rect();
    const QPoint at = clip->mapTo(window, visible.center());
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
