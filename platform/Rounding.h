#pragma once

#include <cmath>

namespace platform {

// Rounds to the nearest integer, halves to the even neighbour (24.5 gives 24, 31.5 gives 32).
inline long long roundHalfEven(double value) {
    const double down = std::floor(value);
    const double diff = value - down;
    if (diff > 0.5)
        return static_cast<long long>(down) + 1;
    if (diff < 0.5)
        return static_cast<long long>(down);
    const auto lower = static_cast<long long>(down);
    return lower % 2 == 0 ? lower : lower + 1;
}

} // namespace platform
