#pragma once

#include <QDateTime>

namespace platform {

// Local date and time as the program sees it; tests fix it.
class Clock {
public:
    static QDateTime now();
    // A valid time fixes the clock there; an invalid one restores the system clock.
    static void fix(const QDateTime& at);
};

} // namespace platform
