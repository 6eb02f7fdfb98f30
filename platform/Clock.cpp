/*
 * Serves the time from one process-wide override while that is valid, otherwise from the system
 * clock.
 */
#include "Clock.h"

namespace platform {

namespace {

QDateTime& fixedTime() {
    static QDateTime at;
    return at;
}

} // namespace

QDateTime Clock::now() {
    return fixedTime().isValid() ? fixedTime() : QDateTime::currentDateTime();
}

void Clock::fix(const QDateTime& at) {
    fixedTime() = at;
}

qint64 Clock::secondsSince(const QDateTime& start) {
    const QDateTime at = now();
    // Labelling both readings UTC makes secsTo subtract bare wall-clock values: 01:30 to 03:30 is
    // always 7200.
    return QDateTime(start.date(), start.time(), Qt::UTC).secsTo(QDateTime(at.date(), at.time(), Qt::UTC));
}

} // namespace platform
