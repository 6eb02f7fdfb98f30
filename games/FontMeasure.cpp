#include "FontMeasure.h"

#include "Twips.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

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

// A font's metrics at each point size asked for, made once, with the height of a line of text as a
// label draws it among others, in whichever font its characters come from (Chinese characters come
// from a font of their own, whose lines are higher; each line starts on a whole pixel): a build and
// a layout measure many texts at a few sizes.
class MetricsBySize {
public:
    explicit MetricsBySize(const QFont& font) : m_font(font) {}

    struct Sized {
        QFontMetricsF metrics;
        double lineHeight;
    };

    const Sized& at(double points) {
        auto found = m_sizes.find(points);
        if (found == m_sizes.end()) {
            QFont font = m_font;
            font.setPointSizeF(points);
            const QFontMetricsF metrics(font);
            const auto drawn = [&metrics](const QString& text) {
                return metrics.boundingRect(QRectF(), Qt::AlignLeft | Qt::AlignTop, text).height();
            };
            // From one line's top to the next one's.
            const double chinese = drawn(QStringLiteral("字\n字")) - drawn(QStringLiteral("字"));
            found =
                m_sizes.emplace(points, Sized{metrics, std::max(std::ceil(metrics.lineSpacing()), chinese)})
                    .first;
        }
        return found->second;
    }

private:
    QFont m_font;
    std::map<double, Sized> m_sizes;
};

} // namespace

ExerciseGame::TextMeasure FontMeasure(const QFont& wordFont, const QFont& hintFont) {
    ExerciseGame::TextMeasure measure;
    measure.word = [words = std::make_shared<MetricsBySize>(wordFont)](const QString& text, double points) {
        const QFontMetricsF& metrics = words->at(points).metrics;
        return QSizeF(paddedTwips(metrics, text, kWordPadding), twipsOf(metrics.height()));
    };
    measure.hint = [hints = std::make_shared<MetricsBySize>(hintFont)](const QString& text, double points) {
        const MetricsBySize::Sized& sized = hints->at(points);
        // As high as the label draws its lines, each as high as a line of Chinese characters.
        const QStringList lines = text.split(QLatin1Char('\n'));
        double width = 0;
        for (const QString& line : lines)
            width = std::max(width, paddedTwips(sized.metrics, line, kHintPaddingPixels));
        return QSizeF(width, static_cast<double>(lines.size()) * twipsOf(sized.lineHeight));
    };
    return measure;
}
