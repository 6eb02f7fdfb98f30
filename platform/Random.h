#pragma once

#include <functional>

namespace platform {

// The program's one pseudo-random generator: seeded once from the clock, shared by every draw
// (shuffles, moves, request tokens). Tests replace it with a scripted source.
class Random {
public:
    // A draw in [0, 1).
    static double next();

    // Replaces the source of draws; an empty function restores the seeded generator.
    static void replace(std::function<double()> source);
};

} // namespace platform
