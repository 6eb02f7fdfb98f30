#pragma once

#include <QPointF>
#include <QVector>

// The two hint rows of the question area, in twips. The exercise lays each row out in one line from
// its start; here a row that would run past the area's right edge goes on in lines below it, from
// its start again, so that every hint shows whole, and the lower row starts below the upper row's
// last line. The first lines keep their design places.
namespace HintRowsLayout {

// The rows' first lines, from the top of the hint area, and their captions' place a little higher
// than the row's first line.
inline constexpr double kUpperTop = 150;
inline constexpr double kLowerTop = 540;
inline constexpr double kCaptionRaise = -30;
// Between the lines of one row; hints keep this far from the area's right edge.
inline constexpr double kLineGap = 60;
inline constexpr double kRightRoom = 100;

// A hint as the exercise laid it out in one line; a hint of no width (no text) keeps its place.
struct Hint {
    double left = 0;
    double width = 0;
};

struct Row {
    QVector<Hint> hints;
    double start = 0; // where the row's lines begin
};

struct Plan {
    QVector<QPointF> upper; // the top-left of each hint, in the order given
    QVector<QPointF> lower;
    double lowerTop = kLowerTop; // the lower row's first line, which its caption goes with
    double height = 0;           // from the area's top to the last line's bottom
};

Plan Lay(const Row& upper, const Row& lower, double areaWidth, double lineHeight);

} // namespace HintRowsLayout
