#pragma once

#include "ExerciseGame.h"

#include <QSizeF>

namespace testsupport {

// A measurer whose widths are easy to add up: a word is 10 twips per character per point wide and
// 20 twips per point high, a hint part 100 twips per character.
inline ExerciseGame::TextMeasure simpleTextMeasure() {
    ExerciseGame::TextMeasure measure;
    measure.word = [](const QString& text, double points) {
        return QSizeF(text.size() * points * 10, points * 20);
    };
    measure.hint = [](const QString& text) { return text.size() * 100.0; };
    return measure;
}

} // namespace testsupport
