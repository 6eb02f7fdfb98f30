#include "FontMeasure.h"

#include "Twips.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

// Pixels a label is wider than its text: a word block's, a hint part's.
constexpr double kWordPadding = 8;
constexpr double kHintPadding = 14;

double paddedTwips(const QFontMetricsF& metrics, const QString& text, double padding) {
    if (text.isEmpty())
        return 0;
    return PixelsToTwips(static_cast<int>(std::ceil(metrics.horizontalAdvance(text)) + padding));
}

} // namespace

ExerciseGame::TextMeasure FontMeasure(const QFont& wordFont, const QFont& hintFont) {
    ExerciseGame::TextMeasure measure;
    measure.word = [wordFont](const QString& text, double points) {
        QFont font = wordFont;
        font.setPointSizeF(points);
        const QFontMetricsF metrics(font);
        return QSizeF(paddedTwips(metrics, text, kWordPadding),
                      PixelsToTwips(static_cast<int>(std::ceil(metrics.height()))));
    };
    measure.hint = [metrics = QFontMetricsF(hintFont)](const QString& text) {
        return paddedTwips(metrics, text, kHintPadding);
    };
    return measure;
}
