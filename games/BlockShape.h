#pragma once

#include "Controls.h"

#include <QColor>

// The rounded shape behind a word block, filled and bordered in one colour.
class BlockShape : public EventLabel {
public:
    using EventLabel::EventLabel;

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
