#include "GameTime.h"

#include "Rounding.h"

#include <algorithm>

namespace {

struct SpeedFactor {
    qint16 fallSpeed;
    double secondsPerWord;
};

constexpr SpeedFactor kFactors[] = {{10, 2.0}, {30, 3.5}, {80, 5.0}, {250, 7.0}, {800, 10.0}};

} // namespace

std::optional<qint16> GameTimeLimit(qint16 fallSpeed, qint16 wordCount) {
    const auto factor = std::find_if(std::begin(kFactors), std::end(kFactors),
                                     [fallSpeed](const SpeedFactor& f) { return f.fallSpeed == fallSpeed; });
    if (factor == std::end(kFactors))
        return std::nullopt;
    const long long seconds = platform::roundHalfEven(wordCount * factor->secondsPerWord);
    return static_cast<qint16>(std::clamp<long long>(seconds, 0, 32767));
}
