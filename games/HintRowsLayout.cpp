#include "HintRowsLayout.h"

#include <QTextBoundaryFinder>
#include <algorithm>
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
// size). The tops of the row's lines go to lines, with the lines inside a broken hint; returns the
// bottom of its last line and the height of its highest line of text.
struct RowEnd {
    double bottom;
    double highest;
};

RowEnd layRow(const Row& row, double right, double firstTop, double points, const Measure& measure,
              QVector<Label>& labels, QVector<double>& lines) {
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
    double highest = 0;
    lines = {firstTop};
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
            top += height + kLineGap;
            lines.append(top);
            height = lineHeight;
            x = row.start;
        }
        if (size.width() > right - row.start) {
            text = BreakLines(text, right - row.start, points, measure).join(QLatin1Char('\n'));
            size = measure(text, points);
        }
        labels[k] = {QPointF(x, top), size, text};
        const auto textLines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
        for (int line = 1; line < textLines; ++line)
            lines.append(top + line * size.height() / textLines);
        highest = std::max(highest, size.height() / textLines);
        height = std::max(height, size.height());
        x += size.width();
    }
    return {top + height, std::max(highest, lineHeight)};
}

// What a band shows of a height offered to it: all of it when it fits, else as many of its lines
// from the first as fit whole, one at least.
double wholeLines(const Band& band, double offered) {
    if (offered >= band.height)
        return band.height;
    const double line = band.least - (band.lines[0] - band.top);
    double shown = band.least;
    for (const double top : band.lines)
        if (top - band.top + line <= offered)
            shown = top - band.top + line;
    return shown;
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
    Band& above = plan.bands[0];
    Band& below = plan.bands[1];
    const RowEnd upperEnd = layRow(upper, right, kUpperTop, points, measure, plan.upper, above.lines);
    // The lower row goes down by as much as the upper row takes beyond one line.
    plan.lowerTop =
        kLowerTop + std::max(0.0, upperEnd.bottom - (kUpperTop + measure(QString(), points).height()));
    const RowEnd lowerEnd = layRow(lower, right, plan.lowerTop, points, measure, plan.lower, below.lines);
    plan.height = lowerEnd.bottom;
    // The bands part between the upper row's last line and the lower row's caption; each shows at
    // least its first line, as high as its highest line of text.
    const double boundary = plan.lowerTop - kLineGap;
    above.end = upperEnd.bottom;
    below.end = lowerEnd.bottom;
    above.height = above.shown = boundary;
    above.least = std::min(above.height, kUpperTop + upperEnd.highest);
    below.top = boundary;
    below.height = below.shown = plan.height - boundary;
    below.least = std::min(below.height, plan.lowerTop - boundary + lowerEnd.highest);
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
    // Each band half the room, or all that the other one leaves of it, and a line at least; a band
    // that scrolls shows whole lines, no line cut across.
    Band& above = plan.bands[0];
    Band& below = plan.bands[1];
    above.shown = wholeLines(above, std::max(room / 2, room - below.height));
    below.shown = wholeLines(below, room - above.shown);
    return plan;
}

double Offset(const Band& band, int line) {
    return band.lines[line] - band.lines[0];
}

int LastLine(const Band& band) {
    int line = 0;
    while (line + 1 < band.lines.size() && band.end - band.top - Offset(band, line) > band.shown)
        ++line;
    return line;
}

int LineShowing(const Band& band, int from, double top, double bottom) {
    const int last = LastLine(band);
    const auto start = [&band](int line) { return band.top + Offset(band, line); };
    // A label higher than the band shows from its first line.
    bottom = std::min(bottom, top + band.shown - (band.lines[0] - band.top));
    int line = std::min(from, last);
    // Above the part shown: the line it stands on comes to the first line's place.
    if (top < start(line)) {
        while (line > 0 && band.lines[line] > top)
            --line;
        return line;
    }
    // Below it: as few lines as show its bottom.
    while (line < last && bottom > start(line) + band.shown)
        ++line;
    return line;
}

} // namespace HintRowsLayout
