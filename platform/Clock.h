#pragma once

#include <QDateTime>

namespace platform {

// Local date and time as the program sees it; tests fix it.
class Clock {
public:
    static QDateTime now();
    // A valid time fixes the clock there; an invalid one restores the system clock.
    static void fix(const QDateTime& at);
    // Whole seconds from start to now, both taken as plain local date and time, as a difference of
    // two calendar readings is counted (a change to or from summer time moves nothing). Negative
    // when now lies before start.
    static qint64 secondsSince(const QDateTime& start);
};

} // namespace platform
