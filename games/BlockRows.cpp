/*
 * Breaks a sequence of word blocks into rows and works out where the rows stand. Wrap makes the
 * rows that CentredLefts then places, both using the same widths and gap. MostRows bounds the row
 * count without knowing the order, and such a count can go to Height or FitHeight.
 */
#include "BlockRows.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace BlockRows {

QVector<QVector<int>> Wrap(const QVector<double>& widths, double room, double wordGap) {
    QVector<QVector<int>> rows;
    double width = 0;
    for (int i = 0; i < widths.size(); ++i) {
        // With room 1000 and gap 200, widths 300 and 400 take 900; a following 500 would need 1600
        // and opens a new row. The test for no rows comes first, so rows.last() below always
        // exists.
        if (rows.isEmpty() || width + wordGap + widths[i] > room) {
            rows.append(QVector<int>{i});
            width = widths[i];
            continue;
        }
        rows.last().append(i);
        width += wordGap + widths[i];
    }
    return rows;
}

int MostRows(const QVector<double>& widths, double room, double wordGap) {
    if (widths.isEmpty())
        return 0;
    // A row closes only when the next block does not fit: it holds more than room + gap less the
    // widest step, counted with a gap after each block.
    const double widest = *std::max_element(widths.begin(), widths.end());
    const double full = room + wordGap - (widest + wordGap);
    const auto count = static_cast<int>(widths.size());
    // The widest block fills the room or exceeds it, so the estimate has no divisor; at worst each
    // block has its own row.
    if (full <= 0)
        return count;
    const double steps = std::accumulate(widths.begin(), widths.end(), 0.0) + count * wordGap;
    // Widths 300, 400, 500 with room 1000 and gap 200: full is 500, steps 1800, so 3 + 1 = 4,
    // capped at the 3 blocks.
    return std::min(count, static_cast<int>(std::floor(steps / full)) + 1);
}

QVector<double> CentredLefts(const QVector<double>& widths, const QVector<QVector<int>>& rows,
                             double areaWidth, double wordGap) {
    QVector<double> lefts(widths.size());
    for (const QVector<int>& row : rows) {
        // Starts one gap short, because the loop adds a gap after every block and a row has one
        // gap fewer than blocks.
        double width = -wordGap;
        for (const int i : row)
            width += widths[i] + wordGap;
        double x = (areaWidth - width) / 2;
        for (const int i : row) {
            lefts[i] = x;
            x += widths[i] + wordGap;
        }
    }
    return lefts;
}

double Height(int rows, double lineHeight, const Spacing& spacing) {
    return spacing.top + rows * lineHeight + (rows - 1) * spacing.rowGap + kShapeMargin;
}

bool FitHeight(int rows, double lineHeight, const Spacing& spacing, double areaHeight) {
    // The first test keeps the top row's shapes from reaching above the area; Height covers only
    // the lower end.
    return spacing.top >= kShapeMargin && Height(rows, lineHeight, spacing) <= areaHeight;
}

} // namespace BlockRows
