#pragma once

#include <QLabel>
#include <QPoint>
#include <QTimer>
#include <QTreeWidget>

class QKeyEvent;
class QMouseEvent;

// A picture box, image or label: shows a picture or a caption and raises the mouse events that
// the windows handle (Click, DblClick, MouseDown, MouseMove, MouseUp, MouseLeave). Positions passed
// with the mouse events are in twips, relative to the control. Tag holds the control's free text.
class EventLabel : public QLabel {
    Q_OBJECT
public:
    explicit EventLabel(QWidget* parent = nullptr);

    QString Tag;

    // Auto-size: the control takes the size of each picture it is given.
    void setAutoSize(bool on) { m_autoSize = on; }
    void setPicture(const QPixmap& picture);

signals:
    void Click();
    void DblClick();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF twips);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPointF twips);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF twips);
    // The pointer has left the control and its children (after the release while a button is held).
    void MouseLeave();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_autoSize = false;
    bool m_pressed = false;
};

// A tree view whose node chosen with the keyboard (arrow keys, Home, End, typing its first letters)
// counts as clicked, as in the tree control the program was written for: NodeClick follows every
// click of a node and every move of the selection by a key.
class NodeTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit NodeTree(QWidget* parent = nullptr);

signals:
    void NodeClick(QTreeWidgetItem* Node);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void handleNode(QTreeWidgetItem* Node);
};

// A timer with a Tag, for the one-shot timers whose tag names what their tick does.
class TaggedTimer : public QTimer {
    Q_OBJECT
public:
    using QTimer::QTimer;
    QString Tag;
};

// A control's colours, as its ForeColor and BackColor. SetCaptionColor sets only the enabled looks,
// so that a disabled caption keeps the style's greyed text.
void SetForeColor(QWidget* control, const QColor& color);
void SetCaptionColor(QWidget* control, const QColor& color);
void SetBackColor(QWidget* control, const QColor& color);
