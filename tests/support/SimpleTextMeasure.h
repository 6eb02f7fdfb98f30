#pragma once

#include "ExerciseGame.h"

#include <QSizeF>
#include <QStringList>
#include <algorithm>

namespace testsupport {

// A measurer whose widths are easy to add up: a word is 10 twips per character per point wide and
// 20 twips per point high, a hint part 100 twips per character at 12 points, each of its lines 25
// twips per point high.
inline ExerciseGame::TextMeasure simpleTextMeasure() {
    ExerciseGame::TextMeasure measure;
    measure.word = [](const QString& text, double points) {
        return QSizeF(text.size() * points * 10, points * 20);
    };
    measure.hint = [](const QString& text, double points) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        qsizetype longest = 0;
        for (const QString& line : lines)
            longest = std::max(longest, line.size());
        return QSizeF(longest * points * 100 / 12, lines.size() * points * 25);
    };
    return measure;
}

} // namespace testsupport
