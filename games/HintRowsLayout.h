#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The two hint rows of the question area, in twips. The exercise lays each row out in one line from
// its start at the design size; here a row that would run past the area's right edge goes on in
// lines below it, from its start again, a hint longer than a whole line breaks inside itself, and
// the lower row starts below the upper row's last line. The first lines keep their design places.
//
// Rows that need more height than the room they are given take a smaller font, down to the smallest
// that still reads well; beyond that they keep that size and scroll inside their area. A learner
// reads the hints beside the words in play, so all of them at once in a smaller font reads better
// than part of them at the design size; only when even that cannot be do they scroll.
namespace HintRowsLayout {

// The rows' first lines, from the top of the hint area, and their captions' place a little higher
// than the row's first line.
inline constexpr double kUpperTop = 150;
inline constexpr double kLowerTop = 540;
inline constexpr double kCaptionRaise = -30;
// Between the lines of one row; hints keep this far from the area's right edge.
inline constexpr double kLineGap = 60;
inline constexpr double kRightRoom = 100;
// The hint font's design size, and the smallest it gives way to, at which Chinese characters still
// read clearly on screen.
inline constexpr double kDesignPoints = 12;
inline constexpr double kSmallestPoints = 9;

// The size of a hint's text at a point size, as a label shows it: a text of several lines ("\n")
// is as high as its lines.
using Measure = std::function<QSizeF(const QString& text, double points)>;

// A hint as the exercise laid it out in one line at the design size; a hint without text keeps its
// place.
struct Hint {
    QString text;
    double left = 0;
    double width = 0;
    bool operator==(const Hint&) const = default;
};

struct Row {
    QVector<Hint> hints;
    double start = 0; // where the row's lines begin
    bool operator==(const Row&) const = default;
};

// A hint's label: its top-left, its size and its text, broken into lines where it must be.
struct Label {
    QPointF at;
    QSizeF size;
    QString text;
};

struct Plan {
    double points = kDesignPoints;
    QVector<Label> upper; // in the order given
    QVector<Label> lower;
    double lowerTop = kLowerTop; // the lower row's first line, which its caption goes with
    double height = 0;           // from the area's top to the last line's bottom
    double shown = 0;            // the height the area shows of them; less than height: they scroll
};

// The rows at that size in an area of that width; the area shows them whole.
Plan Lay(const Row& upper, const Row& lower, double areaWidth, double points, const Measure& measure);

// The rows at the largest size from the design size down to the smallest at which they fit the room.
// When none does, at the smallest size in the width that a scroll bar leaves, the area showing as
// much as the room, though never less than the rows' first lines.
Plan Fit(const Row& upper, const Row& lower, double areaWidth, double room, double scrollBarWidth,
         const Measure& measure);

// A text in lines no wider than width at that size: broken where a line may end (after a blank,
// between Chinese characters, never before a closing mark), and a word longer than a whole line
// where the line ends.
QStringList BreakLines(const QString& text, double width, double points, const Measure& measure);

} // namespace HintRowsLayout
