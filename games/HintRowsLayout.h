#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

// The two hint rows of the question area, in twips. The exercise lays each row out in one line from
// its start at the design size; here a row that would run past the area's right edge goes on in
// lines below it, from its start again, a hint longer than a whole line breaks inside itself, and
// the lower row starts below the upper row's last line. The first lines keep their design places.
//
// Rows that need more height than the room they are given take a smaller font, down to the smallest
// that still reads well; beyond that they keep that size, each row in a band of its own that shows
// some of its lines and scrolls to the rest a line at a time. A learner reads the hints beside the
// words in play, so all of them at once in a smaller font reads better than part of them at the
// design size; and when even that cannot be, each row showing the line of the current step reads
// better than a view of both rows that shows the end of one and the start of the other.
namespace HintRowsLayout {

// The rows' first lines, from the top of the hint area, and their captions' place a little higher
// than the row's first line.
inline constexpr double kUpperTop = 150;
inline constexpr double kLowerTop = 540;
inline constexpr double kCaptionRaise = -30;
// Hints keep this far from the area's right edge.
inline constexpr double kRightRoom = 100;
// The hint font's design size, and the smallest it gives way to, at which Chinese characters still
// read clearly on screen.
inline constexpr double kDesignPoints = 12;
inline constexpr double kSmallestPoints = 9;

// The size of a hint's text at a point size, as a label shows it. Every line of text is as high as
// the label draws it, the height of a text without characters, so that a text of several lines
// ("\n") is that many times as high: the lines of a row follow one another at that height.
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

// The part of the rows' full height that holds the lines of one row, of which the area shows as many
// whole ones as fit its share of the room, from the line it is scrolled to; less than all of them:
// the band scrolls, a line at a time. Above the band, outside it, lies the room that its caption
// reaches into.
struct Band {
    double above = 0;  // from the band above (the area's top for the upper band) to its first line
    double top = 0;    // its first line
    double line = 0;   // the height of each of its lines
    double height = 0; // all of its lines
    double shown = 0;
};

struct Plan {
    double points = kDesignPoints;
    QVector<Label> upper; // in the order given, placed in the rows' full height
    QVector<Label> lower;
    double height = 0;           // from the area's top to the last line's bottom
    std::array<Band, 2> bands{}; // the upper row's, then the lower row's, one below the other
    double shown() const { return bands[0].above + bands[0].shown + bands[1].above + bands[1].shown; }
};

// The rows at that size in an area of that width; the area shows them whole.
Plan Lay(const Row& upper, const Row& lower, double areaWidth, double points, const Measure& measure);

// The rows at the largest size from the design size down to the smallest at which they fit the room.
// When none does, at the smallest size in the width that a scroll bar leaves, each row's band
// showing the whole lines of its share of the room, though never less than its first line.
Plan Fit(const Row& upper, const Row& lower, double areaWidth, double room, double scrollBarWidth,
         const Measure& measure);

// How far a band scrolled to that line has moved its row: the line then stands where the first
// line stood.
double Offset(const Band& band, int line);
// The line past which a band need not scroll: from it on, the rest of its row shows.
int LastLine(const Band& band);
// The line a band scrolled to that line goes to, as little a move as shows a label from top to
// bottom (in the rows' full height).
int LineShowing(const Band& band, int from, double top, double bottom);

// A text in lines no wider than width at that size: broken where a line may end (after a blank,
// between Chinese characters, never before a closing mark), and a word longer than a whole line
// where the line ends.
QStringList BreakLines(const QString& text, double width, double points, const Measure& measure);

} // namespace HintRowsLayout
