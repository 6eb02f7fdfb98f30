/*
 * Turns a test's time limit into the one to use here, by a factor that multiplies a constant
 * chosen when compiling with a figure taken from the machine.
 */
#include "TimeAllowance.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <thread>

namespace testsupport {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr double kBuildScale = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kBuildScale = 3;
#else
constexpr double kBuildScale = 1;
#endif
#else
constexpr double kBuildScale = 1;
#endif

// The machine's load per core over the last minute, at least 1.
double machineScale() {
    bool given = false;
    const double named = qEnvironmentVariable("FRASEWELL_TEST_TIME_SCALE").toDouble(&given);
    // A number below 1 is raised to 1; text that is no number falls through to the load.
    if (given)
        return std::max(1.0, named);
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (!loadAverage.open(QIODevice::ReadOnly))
        return 1;
    bool read = false;
    // The line's first field is the one-minute load: 12.0 on 4 cores gives 3, while 2.0 gives 0.5,
    // raised to 1.
    const double load = loadAverage.readLine().split(' ').value(0).toDouble(&read);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return read ? std::max(1.0, load / cores) : 1;
}

} // namespace

double timeScale() {
    // Worked out at the first call and kept, so later changes in load leave the limits as they
    // are.
    static const double scale = kBuildScale * machineScale();
    return scale;
}

int allowMs(int ms) {
    return static_cast<int>(std::lround(ms * timeScale()));
}

} // namespace testsupport
