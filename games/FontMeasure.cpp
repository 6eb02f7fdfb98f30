#include "FontMeasure.h"

#include "Twips.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace {

// Pixels a word block's label is wider than its text.
constexpr double kWordPadding = 8;

double paddedTwips(const QFontMetricsF& metrics, const QString& text, double padding) {
    if (text.isEmpty())
        return 0;
    return PixelsToTwips(static_cast<int>(std::ceil(metrics.horizontalAdvance(text)) + padding));
}

double twipsOf(double pixels) {
    return PixelsToTwips(static_cast<int>(std::ceil(pixels)));
}

QFont atSize(QFont font, double points) {
    font.setPointSizeF(points);
    return font;
}

} // namespace

ExerciseGame::TextMeasure FontMeasure(const QFont& wordFont, const QFont& hintFont) {
    ExerciseGame::TextMeasure measure;
    measure.word = [wordFont](const QString& text, double points) {
        const QFontMetricsF metrics(atSize(wordFont, points));
        return QSizeF(paddedTwips(metrics, text, kWordPadding), twipsOf(metrics.height()));
    };
    measure.hint = [hintFont](const QString& text, double points) {
        const QFontMetricsF metrics(atSize(hintFont, points));
        // As high as the label draws its lines, in whichever fonts their characters come from.
        double height = metrics.height();
        double width = 0;
        if (!text.isEmpty()) {
            height =
                std::max(height, metrics.boundingRect(QRectF(), Qt::AlignLeft | Qt::AlignTop, text).height());
            for (const QString& line : text.split(QLatin1Char('\n')))
                width = std::max(width, paddedTwips(metrics, line, kHintPaddingPixels));
        }
        return QSizeF(width, twipsOf(height));
    };
    return measure;
}
