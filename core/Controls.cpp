/*
 * Turns Qt's mouse and key handling into the signals that windows connect to, with mouse positions
 * converted from pixels to twips. A label remembers a left press and decides at the release
 * whether it was a click. The tree leads mouse clicks and keyboard moves into one handler, which
 * emits NodeClick and then gives the focus back. The colour functions each change a copy of a
 * control's palette and set it again.
 */
#include "Controls.h"

#include "Twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {

QPointF inTwips(const QMouseEvent* event) {
    return {event->position().x() * TwipsPerPixel, event->position().y() * TwipsPerPixel};
}

} // namespace

EventLabel::EventLabel(QWidget* parent) : QLabel(parent) {
    // Moves are reported without a pressed button too, as hover looks need them.
    setMouseTracking(true);
}

// Without auto-size the control keeps its geometry. Switching auto-size on does not resize for a
// picture already shown, so it has to come before the picture.
void EventLabel::setPicture(const QPixmap& picture) {
    setPixmap(picture);
    if (m_autoSize)
        resize(picture.size());
}

void EventLabel::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left one is held clears this, so that the left release is
    // no click.
    m_pressed = event->button() == Qt::LeftButton;
    emit MouseDown(event->button(), event->modifiers(), inTwips(event));
}

void EventLabel::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMove(event->buttons(), event->modifiers(), inTwips(event));
}

void EventLabel::mouseReleaseEvent(QMouseEvent* event) {
    emit MouseUp(event->button(), event->modifiers(), inTwips(event));
    // A click is a left press and release over the control.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before Click goes out, and the label is not touched after it. Handlers see MouseUp
    // first, then Click.
    m_pressed = false;
    if (click)
        emit Click();
}

void EventLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this event in place of the second press, so m_pressed stays false and the second
    // release raises MouseUp but no second Click.
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void EventLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    emit MouseLeave();
}

void SetForeColor(QWidget* control, const QColor& color) {
    QPalette palette = control->palette();
    // Without a colour group this sets the disabled look too.
    palette.setColor(QPalette::WindowText, color);
    control->setPalette(palette);
}

void SetCaptionColor(QWidget* control, const QColor& color) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, color);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    control->setPalette(palette);
}

void SetBackColor(QWidget* control, const QColor& color) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, color);
    control->setPalette(palette);
    // A child widget does not paint its Window colour unless this is on.
    control->setAutoFillBackground(true);
}

NodeTree::NodeTree(QWidget* parent) : QTreeWidget(parent) {
    connect(this, &QTreeWidget::itemClicked, this, &NodeTree::handleNode);
}

void NodeTree::keyPressEvent(QKeyEvent* event) {
    // Compared after the base class has moved the selection: a key that moves nothing, such as the
    // up arrow on the first node, raises no NodeClick.
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (QTreeWidgetItem* now = currentItem(); now && now != before)
        handleNode(now);
}

void NodeTree::handleNode(QTreeWidgetItem* Node) {
    // The handling may disable the tree for its time, which takes the keyboard from it: the
    // learner goes on with the keys where they were.
    const bool hadFocus = hasFocus();
    // A NodeClick handler may delete the tree; the guarded pointer is then null and no member is
    // touched. A tree still disabled is left without focus.
    const QPointer<NodeTree> self(this);
    emit NodeClick(Node);
    if (self && hadFocus && isEnabled() && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}
