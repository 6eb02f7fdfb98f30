// The hint rows of the question area, in twips: a row too long for the area goes on in lines below
// it, every hint whole inside the area, and the lower row below the upper row's last line.
#include "HintRowsLayout.h"

#include <gtest/gtest.h>

namespace {

using HintRowsLayout::Hint;

constexpr double kLine = 300; // line pitch 360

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
         {{1000, 800}, {1800, 800}},
         {{1000, 500}},
         5000,
         {{1000, 150}, {1800, 150}},
         {{1000, 540}},
         540,
         840},
        // The right edge is the area's width less 100: a hint that ends there exactly stays.
        {"ends at the edge", {{1000, 3900}}, {}, 5000, {{1000, 150}}, {}, 540, 840},
        // The third hint would end at 5200: it opens a second line at the row's start, the fourth
        // keeps its distance to it; the lower row starts a row's step below that line.
        {"upper wraps",
         {{1000, 2000}, {3000, 1000}, {4000, 1200}, {5300, 700}},
         {{1000, 500}, {1500, 500}},
         5000,
         {{1000, 150}, {3000, 150}, {1000, 510}, {2300, 510}},
         {{1000, 900}, {1500, 900}},
         900,
         1200},
        // The lower row's parts in their order of building: placed out of the order of their
        // indexes, with a gap left by a part placed twice; it wraps by place, not by index.
        {"lower by place",
         {{1000, 500}},
         {{3400, 1800}, {1000, 1200}, {2200, 1000}},
         5000,
         {{1000, 150}},
         {{1000, 900}, {1000, 540}, {2200, 540}},
         540,
         1200},
        // A hint wider than the room keeps a line of its own; the next one goes below it.
        {"too wide", {{1000, 6000}, {7000, 500}}, {}, 5000, {{1000, 150}, {1000, 510}}, {}, 900, 1200},
        // Hints without text keep their places and lines: the row ends as it was laid out.
        {"no text",
         {{1000, 0}, {1000, 0}},
         {{1000, 0}},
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
            HintRowsLayout::Lay({c.upper, 1000}, {c.lower, 1000}, c.areaWidth, kLine);
        EXPECT_EQ(plan.upper, c.upperAt);
        EXPECT_EQ(plan.lower, c.lowerAt);
        EXPECT_EQ(plan.lowerTop, c.lowerTop);
        EXPECT_EQ(plan.height, c.height);
    }
}

} // namespace
