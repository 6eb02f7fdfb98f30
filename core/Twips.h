#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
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
