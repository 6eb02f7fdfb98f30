// The hint rows of the question area, in twips: a row too long for the area goes on in lines below
// it, a hint longer than a whole line breaks inside itself, every hint whole inside the area, the
// lower row below the upper row's last line, and rows that need more than their room give way.
#include "HintRowsLayout.h"
#include "SimpleTextMeasure.h"

#include <gtest/gtest.h>

namespace {

using HintRowsLayout::Hint;
using HintRowsLayout::Label;
using HintRowsLayout::Row;

// A hint part 100 twips a character wide at 12 points and 75 at 9; a line 25 twips a point high
// (300 at 12 points), the lines of a row one below the other.
const HintRowsLayout::Measure kMeasure = testsupport::simpleTextMeasure().hint;

// A hint of so many characters at its place in the one line.
Hint hint(double left, int characters) {
    return {QString(characters, QChar(0x5B57)), left, characters * 100.0};
}

QVector<QPointF> placesOf(const QVector<Label>& labels) {
    QVector<QPointF> places;
    for (const Label& label : labels)
        places << label.at;
    return places;
}

TEST(HintRowsLayoutTest, ARowRunningPastTheRightEdgeGoesOnInLinesBelow) {
    const struct {
        const char* name;
        QVector<Hint> upper;
        QVector<Hint> lower;
        double areaWidth;
        QVector<QPointF> upperAt;
        QVector<QPointF> lowerAt;
        double lowerTop; // where the lower row and its caption start
        double height;
    } cases[] = {
        {"both fit",
         {hint(1000, 8), hint(1800, 8)},
         {hint(1000, 5)},
         5000,
         {{1000, 150}, {1800, 150}},
         {{1000, 540}},
         540,
         840},
        // The right edge is the area's width less 100: a hint that ends there exactly stays.
        {"ends at the edge", {hint(1000, 39)}, {}, 5000, {{1000, 150}}, {}, 540, 840},
        // The third hint would end at 5200: it opens a second line at the row's start, the fourth
        // keeps its distance to it; the lower row goes down by that line's height.
        {"upper wraps",
         {hint(1000, 20), hint(3000, 10), hint(4000, 12), hint(5300, 7)},
         {hint(1000, 5), hint(1500, 5)},
         5000,
         {{1000, 150}, {3000, 150}, {1000, 450}, {2300, 450}},
         {{1000, 840}, {1500, 840}},
         840,
         1140},
        // The lower row's parts in their order of building: placed out of the order of their
        // indexes, with a gap left by a part placed twice; it wraps by place, not by index.
        {"lower by place",
         {hint(1000, 5)},
         {hint(3400, 18), hint(1000, 12), hint(2200, 10)},
         5000,
         {{1000, 150}},
         {{1000, 840}, {1000, 540}, {2200, 540}},
         540,
         1140},
        // A hint wider than the room breaks into two lines of its own; the next one goes below them.
        {"too wide", {hint(1000, 60), hint(7000, 5)}, {}, 5000, {{1000, 150}, {1000, 750}}, {}, 1140, 1440},
        // Hints without text keep their places and lines: the row ends as it was laid out.
        {"no text",
         {{QString(), 1000, 0}, {QString(), 1000, 0}},
         {{QString(), 1000, 0}},
         2000,
         {{1000, 150}, {1000, 150}},
         {{1000, 540}},
         540,
         840},
        {"no hints", {}, {}, 5000, {}, {}, 540, 840},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HintRowsLayout::Plan plan =
            HintRowsLayout::Lay({c.upper, 1000}, {c.lower, 1000}, c.areaWidth, 12, kMeasure);
        EXPECT_EQ(placesOf(plan.upper), c.upperAt);
        EXPECT_EQ(placesOf(plan.lower), c.lowerAt);
        EXPECT_EQ(plan.bands[1].top, c.lowerTop);
        EXPECT_EQ(plan.height, c.height);
        for (const QVector<Label>* row : {&plan.upper, &plan.lower})
            for (const Label& label : *row)
                EXPECT_LE(label.at.x() + label.size.width(), c.areaWidth - 100) << label.text.toStdString();
    }
    // The broken hint: as wide as its longer line, as high as its two.
    const HintRowsLayout::Plan plan =
        HintRowsLayout::Lay({{hint(1000, 60)}, 1000}, {{}, 1000}, 5000, 12, kMeasure);
    EXPECT_EQ(plan.upper[0].text, QString(39, QChar(0x5B57)) + '\n' + QString(21, QChar(0x5B57)));
    EXPECT_EQ(plan.upper[0].size, QSizeF(3900, 600));
}

TEST(HintRowsLayoutTest, AHintBreaksBetweenWordsOrChineseCharactersAndNeverBeforeAClosingMark) {
    const struct {
        const char* text;
        double width; // 100 a character
        QStringList lines;
    } cases[] = {
        {"甲乙丙丁戊己庚辛", 500, {"甲乙丙丁戊", "己庚辛"}},
        // A comma never opens a line, nor does an opening bracket close one.
        {"甲乙丙丁戊，己庚", 500, {"甲乙丙丁", "戊，己庚"}},
        {"主詞（名詞片語）", 300, {"主詞", "（名詞", "片語）"}},
        // Words break at their blanks, which no line keeps at its ends.
        {"the quick brown fox", 1000, {"the quick", "brown fox"}},
        // A word longer than a whole line breaks where the line ends.
        {"extraordinary", 500, {"extra", "ordin", "ary"}},
        {"短", 500, {"短"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HintRowsLayout::BreakLines(QString::fromUtf8(c.text), c.width, 12, kMeasure), c.lines);
    }
}

TEST(HintRowsLayoutTest, RowsGiveWayToTheirRoomInASmallerFontAndThenScrollInABandEach) {
    struct Band {
        double above, top, height, shown;
    };
    const struct {
        const char* name;
        int lowerCharacters;
        double areaWidth;
        double room;
        double points;
        double height;
        Band upper; // above, top, height, shown
        Band lower;
    } cases[] = {
        // One line each at the design size; each band holds its row's lines, below its caption's
        // room.
        {"fits", 2, 5000, 840, 12, 840, {150, 150, 300, 300}, {90, 540, 300, 300}},
        // Too high at 12 and at 11 points (840 and 815), not at 10.
        {"smaller", 2, 5000, 800, 10, 790, {150, 150, 250, 250}, {140, 540, 250, 250}},
        // At 9 points the upper row takes 4 lines beside a scroll bar of 200 (9 characters of 75
        // in a line of 700), 900 high: the lower row's first line is 675 lower than at 540. The
        // lower band shows whole; the upper band shows the whole lines that the rest of the room
        // holds (460 of the 685 that the captions leave: two) and scrolls.
        {"upper scrolls", 2, 2000, 1000, 9, 1440, {150, 150, 900, 450}, {165, 1215, 225, 225}},
        // Both rows long: the whole lines of half the room each, the lower band what the upper
        // one leaves.
        {"both scroll", 30, 2000, 1300, 9, 2115, {150, 150, 900, 450}, {165, 1215, 900, 450}},
        // Each band shows its first line at least.
        {"first lines", 2, 2000, 300, 9, 1440, {150, 150, 900, 225}, {165, 1215, 225, 225}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HintRowsLayout::Plan plan =
            HintRowsLayout::Fit({{hint(1000, 30)}, 1000}, {{hint(1000, c.lowerCharacters)}, 1000},
                                c.areaWidth, c.room, 200, kMeasure);
        EXPECT_EQ(plan.points, c.points);
        EXPECT_EQ(plan.height, c.height);
        for (int b = 0; b < 2; ++b) {
            const Band& expected = b == 0 ? c.upper : c.lower;
            EXPECT_EQ(plan.bands[b].above, expected.above) << b;
            EXPECT_EQ(plan.bands[b].top, expected.top) << b;
            EXPECT_EQ(plan.bands[b].line, c.points * 25) << b;
            EXPECT_EQ(plan.bands[b].height, expected.height) << b;
            EXPECT_EQ(plan.bands[b].shown, expected.shown) << b;
        }
    }
}

TEST(HintRowsLayoutTest, ABandScrollsALineAtATimeAsLittleAsShowsALabel) {
    // The upper row of one hint broken into 4 lines of 225 at 150, 375, 600 and 825, ending at
    // 1050; its band shows two of them.
    const HintRowsLayout::Plan plan =
        HintRowsLayout::Fit({{hint(1000, 30)}, 1000}, {{hint(1000, 2)}, 1000}, 2000, 1000, 200, kMeasure);
    const HintRowsLayout::Band& band = plan.bands[0];
    ASSERT_EQ(band.top, 150);
    ASSERT_EQ(band.height, 900);
    ASSERT_EQ(band.shown, 450);
    // Scrolled to a line, that line stands at the band's top; from line 2 on (450 up) the last line
    // shows whole (825 - 450 + 225 <= 150 + 450), so the band scrolls no further.
    EXPECT_EQ(HintRowsLayout::Offset(band, 2), 450);
    EXPECT_EQ(HintRowsLayout::LastLine(band), 2);
    EXPECT_EQ(HintRowsLayout::LastLine(plan.bands[1]), 0);
    const struct {
        int from;
        double top, bottom; // of the label to show
        int line;
    } cases[] = {
        {0, 150, 375, 0},                    // in sight already
        {0, 600, 825, 1},                    // below: one line down shows it (375 to 825)
        {2, 150, 375, 0},                    // above: its own line
        {2, 375, 600, 1}, {0, 150, 1050, 0}, // higher than the band: from its first line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ": " << c.top << " to " << c.bottom);
        EXPECT_EQ(HintRowsLayout::LineShowing(band, c.from, c.top, c.bottom), c.line);
    }
}

} // namespace
