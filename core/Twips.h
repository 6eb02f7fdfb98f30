#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QtGlobal>
#include <cmath>

// Geometry is kept in twips as the windows are designed; 15 twips make a pixel on screen.
constexpr double TwipsPerPixel = 15.0;

inline int TwipsToPixels(double twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

inline double PixelsToTwips(int pixels) {
    return pixels * TwipsPerPixel;
}

inline QRect TwipsRect(double left, double top, double width, double height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

// Colours are stored as 0x00BBGGRR numbers.
inline QColor ColorFromBgr(qint32 bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline qint32 BgrFromColor(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

class QWidget;

// Twips geometry of a control. Positions given in twips are kept exactly (2482.5 stays 2482.5)
// while the control stays where they put it in pixels; a control moved or resized otherwise (an
// auto-sized picture) reads back from its pixels.
QRectF TwipsGeometry(const QWidget* control);
void SetTwipsGeometry(QWidget* control, const QRectF& twips);
void MoveTwips(QWidget* control, double left, double top);
void ResizeTwips(QWidget* control, double width, double height);
