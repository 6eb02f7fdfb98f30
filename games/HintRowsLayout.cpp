#include "HintRowsLayout.h"

#include <algorithm>
#include <numeric>

namespace HintRowsLayout {

namespace {

// The hints of one row from firstTop, in the order of their places in the one line: a hint that
// would pass the right edge opens the next line at the row's start, and the hints after it keep
// their distances to it. Returns the top of the row's last line.
double wrap(const Row& row, double right, double firstTop, double pitch, QVector<QPointF>& places) {
    QVector<int> order(row.hints.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&row](int a, int b) { return row.hints[a].left < row.hints[b].left; });
    places.resize(row.hints.size());
    double shift = 0;
    double top = firstTop;
    for (const int k : order) {
        const Hint& hint = row.hints[k];
        if (hint.width <= 0) {
            places[k] = QPointF(hint.left, firstTop);
            continue;
        }
        double left = hint.left - shift;
        if (left + hint.width > right && left > row.start) {
            shift = hint.left - row.start;
            left = row.start;
            top += pitch;
        }
        places[k] = QPointF(left, top);
    }
    return top;
}

} // namespace

Plan Lay(const Row& upper, const Row& lower, double areaWidth, double lineHeight) {
    Plan plan;
    const double right = areaWidth - kRightRoom;
    const double pitch = lineHeight + kLineGap;
    const double upperLast = wrap(upper, right, kUpperTop, pitch, plan.upper);
    plan.lowerTop = std::max(kLowerTop, upperLast + (kLowerTop - kUpperTop));
    plan.height = wrap(lower, right, plan.lowerTop, pitch, plan.lower) + lineHeight;
    return plan;
}

} // namespace HintRowsLayout
