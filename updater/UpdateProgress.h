#pragma once

#include <QtGlobal>

// The arithmetic of the update window's progress bar, in twips.
namespace UpdateProgress {

// Whether a progress report moves the bar: only a count from 0 up to the total does.
bool Applies(qint32 bytesIn, qint32 totalBytes);

// The percentage shown, halves to the even neighbour (25 of 200 bytes shows 12).
qint16 Percent(qint32 bytesIn, qint32 totalBytes);

// The filled part's width in a frame of frameWidth twips, halves to the even neighbour; it stays 30
// twips short of the frame's width, so that it never covers the frame's border.
qint32 BarWidth(double frameWidth, qint32 bytesIn, qint32 totalBytes);

// The shine's next left edge: 200 twips further right, or, once that is at or beyond the frame's
// width, minus the shine's own width, so that it enters again from the left.
double NextShineLeft(double left, double frameWidth, double shineWidth);

} // namespace UpdateProgress
