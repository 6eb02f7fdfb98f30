/*
 * Paints a word block's rounded shape and asks for a repaint only when the colour really changes.
 */
#include "BlockShape.h"

#include <QPainter>

void BlockShape::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void BlockShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_color);
    painter.setBrush(m_color);
    // The half-pixel inset keeps the outline's outer edge inside the widget, where it is not
    // clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
