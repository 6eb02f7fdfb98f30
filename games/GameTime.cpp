/*
 * Multiplies the word count by the fall speed's seconds per word to get a timed game's limit.
 */
#include "GameTime.h"

#include "Rounding.h"
#include "SetupSettings.h"

#include <algorithm>

std::optional<qint16> GameTimeLimit(qint16 fallSpeed, qint16 wordCount) {
    const std::optional<int> row = FallSpeedRow(fallSpeed);
    if (!row)
        return std::nullopt;
    const long long seconds = platform::roundHalfEven(wordCount * kFallSpeeds[*row].secondsPerWord);
    // Clamped before the cast, which would otherwise wrap: 40000 seconds gives 32767.
    return static_cast<qint16>(std::clamp<long long>(seconds, 0, 32767));
}
