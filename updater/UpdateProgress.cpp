/*
 * Stateless arithmetic; Applies must hold before Percent or BarWidth is called, because both
 * divide by totalBytes.
 */
#include "UpdateProgress.h"

#include "Rounding.h"

#include <algorithm>

namespace UpdateProgress {

namespace {

constexpr double kBorder = 30;
constexpr double kShineStep = 200;

} // namespace

bool Applies(qint32 bytesIn, qint32 totalBytes) {
    return bytesIn >= 0 && bytesIn <= totalBytes && totalBytes > 0;
}

qint16 Percent(qint32 bytesIn, qint32 totalBytes) {
    // Without the cast, integer division would give 0 until the last byte.
    return static_cast<qint16>(platform::roundHalfEven(static_cast<double>(bytesIn) / totalBytes * 100));
}

qint32 BarWidth(double frameWidth, qint32 bytesIn, qint32 totalBytes) {
    const auto width = static_cast<qint32>(platform::roundHalfEven(frameWidth / totalBytes * bytesIn));
    // The cap takes over near the end: in a 5250 frame, 100 of 100 bytes gives 5220.
    return std::min(width, static_cast<qint32>(platform::roundHalfEven(frameWidth - kBorder)));
}

double NextShineLeft(double left, double frameWidth, double shineWidth) {
    const double next = left + kShineStep;
    return next >= frameWidth ? -shineWidth : next;
}

} // namespace UpdateProgress
