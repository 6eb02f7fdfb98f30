#include "HintRowsLayout.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace HintRowsLayout {

namespace {

// The places inside text where a piece of that kind ends, the text's end left out.
QVector<qsizetype> ends(QTextBoundaryFinder::BoundaryType kind, const QString& text) {
    QVector<qsizetype> at;
    QTextBoundaryFinder finder(kind, text);
    for (qsizetype p = finder.toNextBoundary(); p > 0 && p < text.size(); p = finder.toNextBoundary())
        at.append(p);
    return at;
}

// The longest line of text up to one of the ends that is no wider than width (a line grows wider
// with every piece); 0 when not even the first fits.
qsizetype longestFitting(const QString& text, const QVector<qsizetype>& at, double width, double points,
                         const Measure& measure) {
    const auto fits = [&](qsizetype end) {
        return measure(text.left(end).trimmed(), points).width() <= width;
    };
    const auto first = std::partition_point(at.begin(), at.end(), fits);
    return first == at.begin() ? 0 : *(first - 1);
}

// The hints of one row from firstTop, in the order of their places in the one line: a hint that
// would pass the right edge opens the next line at the row's start, a hint wider than a whole line
// breaks into lines of its own, and the hints after it keep their distances to it (scaled with the
// size). Returns the bottom of the row's last line.
double layRow(const Row& row, double right, double firstTop, double points, const Measure& measure,
              QVector<Label>& labels) {
    QVector<int> order(row.hints.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&row](int a, int b) { return row.hints[a].left < row.hints[b].left; });
    labels.resize(row.hints.size());
    const double scale = points / kDesignPoints;
    const double lineHeight = measure(QString(), points).height();
    double x = row.start;
    double designEnd = row.start;
    double top = firstTop;
    double height = lineHeight; // of the line being filled
    for (const int k : order) {
        const Hint& hint = row.hints[k];
        if (hint.text.isEmpty()) {
            labels[k] = {QPointF(hint.left, firstTop), QSizeF(0, lineHeight), QString()};
            continue;
        }
        x += (hint.left - designEnd) * scale;
        designEnd = hint.left + hint.width;
        QString text = hint.text;
        QSizeF size = measure(text, points);
        if (x + size.width() > right && x > row.start) {
            top += height;
            height = lineHeight;
            x = row.start;
        }
        if (size.width() > right - row.start) {
            text = BreakLines(text, right - row.start, points, measure).join(QLatin1Char('\n'));
            size = measure(text, points);
        }
        labels[k] = {QPointF(x, top), size, text};
        height = std::max(height, size.height());
        x += size.width();
    }
    return top + height;
}

// What a band shows of a height offered to it: as many of its lines as fit whole, all of them at
// most and one at least.
double wholeLines(const Band& band, double offered) {
    return std::clamp(std::floor(offered / band.line) * band.line, band.line, band.height);
}

} // namespace

QStringList BreakLines(const QString& text, double width, double points, const Measure& measure) {
    QStringList lines;
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        if (measure(rest, points).width() <= width) {
            lines << rest;
            break;
        }
        qsizetype cut = longestFitting(rest, ends(QTextBoundaryFinder::Line, rest), width, points, measure);
        if (cut == 0) {
            // Not even the first word fits: it is broken where the line ends, one character at least.
            const QVector<qsizetype> characters = ends(QTextBoundaryFinder::Grapheme, rest);
            cut = longestFitting(rest, characters, width, points, measure);
            if (cut == 0)
                cut = characters.isEmpty() ? rest.size() : characters.first();
        }
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return lines;
}

Plan Lay(const Row& upper, const Row& lower, double areaWidth, double points, const Measure& measure) {
    Plan plan;
    plan.points = points;
    const double right = areaWidth - kRightRoom;
    const double line = measure(QString(), points).height();
    const double upperEnd = layRow(upper, right, kUpperTop, points, measure, plan.upper);
    // The lower row goes down by as much as the upper row takes beyond one line, and its caption
    // keeps below the upper row's last line.
    const double lowerTop = std::max(kLowerTop + upperEnd - (kUpperTop + line), upperEnd - kCaptionRaise);
    plan.height = layRow(lower, right, lowerTop, points, measure, plan.lower);
    plan.bands[0] = {kUpperTop, kUpperTop, line, upperEnd - kUpperTop, upperEnd - kUpperTop};
    plan.bands[1] = {lowerTop - upperEnd, lowerTop, line, plan.height - lowerTop, plan.height - lowerTop};
    return plan;
}

Plan Fit(const Row& upper, const Row& lower, double areaWidth, double room, double scrollBarWidth,
         const Measure& measure) {
    for (double points = kDesignPoints; points >= kSmallestPoints; --points) {
        const Plan plan = Lay(upper, lower, areaWidth, points, measure);
        if (plan.height <= room)
            return plan;
    }
    Plan plan = Lay(upper, lower, areaWidth - scrollBarWidth, kSmallestPoints, measure);
    // Of the room that the captions leave, each band half, or all that the other one leaves of it,
    // in whole lines.
    Band& above = plan.bands[0];
    Band& below = plan.bands[1];
    const double lines = room - above.above - below.above;
    above.shown = wholeLines(above, std::max(lines / 2, lines - below.height));
    below.shown = wholeLines(below, lines - above.shown);
    return plan;
}

double Offset(const Band& band, int line) {
    return line * band.line;
}

int LastLine(const Band& band) {
    return static_cast<int>(std::lround((band.height - band.shown) / band.line));
}

int LineShowing(const Band& band, int from, double top, double bottom) {
    const int last = LastLine(band);
    const auto start = [&band](int line) { return band.top + Offset(band, line); };
    // A label higher than the band shows from its first line.
    bottom = std::min(bottom, top + band.shown);
    int line = std::min(from, last);
    // Above the part shown: the line it stands on comes to the band's top.
    if (top < start(line)) {
        while (line > 0 && start(line) > top)
            --line;
        return line;
    }
    // Below it: as few lines as show its bottom.
    while (line < last && bottom > start(line) + band.shown)
        ++line;
    return line;
}

} // namespace HintRowsLayout
