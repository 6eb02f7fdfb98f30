/*
 * Hands out uniform draws from one engine shared by all callers, or from a substitute function
 * while one is installed.
 */
#include "Random.h"

#include <QDateTime>
#include <random>

namespace platform {

namespace {

std::function<double()>& replacement() {
    static std::function<double()> source;
    return source;
}

std::mt19937_64& generator() {
    // Seeded at the first draw that needs it: a replacement installed earlier leaves the engine
    // unmade.
    static std::mt19937_64 engine(static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()) ^
                                  std::random_device{}());
    return engine;
}

} // namespace

double Random::next() {
    if (replacement())
        return replacement()();
    return std::generate_canonical<double, 53>(generator());
}

void Random::replace(std::function<double()> source) {
    replacement() = std::move(source);
}

} // namespace platform
