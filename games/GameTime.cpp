#include "GameTime.h"

#include "Rounding.h"

#include <algorithm>

namespace {

struct SpeedFactor {
    qint16 fallSpeed;
    double secondsPerWord;
};

constexpr SpeedFactor kFactors[] = {{10, 2.0}, {30, 3.5}, {80, 5.0}, {250, 7.0}, {800, 10.0}};
constexpr double kDefaultSecondsPerWord = 5.0;

} // namespace

qint16 GameTimeLimit(qint16 fallSpeed, qint16 wordCount) {
    double perWord = kDefaultSecondsPerWord;
    for (const SpeedFactor& factor : kFactors) {
        if (factor.fallSpeed == fallSpeed)
            perWord = factor.secondsPerWord;
    }
    const long long seconds = platform::roundHalfEven(wordCount * perWord);
    return static_cast<qint16>(std::clamp<long long>(seconds, 0, 32767));
}
