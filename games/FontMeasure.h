#pragma once

#include "ExerciseGame.h"

#include <QFont>

// Pixels a hint's label is wider than its text, so that the parts of a hint row stand apart.
inline constexpr int kHintPaddingPixels = 14;

// Texts measured as labels in these fonts draw them, with a little room beside the text: a word is
// not flush with its block's edge, and the parts of a hint row stand apart. Both take their font at
// the point size asked for.
ExerciseGame::TextMeasure FontMeasure(const QFont& wordFont, const QFont& hintFont);
