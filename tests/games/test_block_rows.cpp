// Rows of word blocks, in twips: which blocks share a row, where each row starts, and how many rows
// blocks can take whatever their order.
#include "BlockRows.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(BlockRowsTest, ARowTakesBlocksWhileTheyFitAndEachRowIsCentred) {
    const struct {
        const char* name;
        QVector<double> widths;
        double room;
        QVector<QVector<int>> rows;
        QVector<double> lefts; // in an area of room + 200
    } cases[] = {
        {"all in one", {100, 200, 300}, 2000, {{0, 1, 2}}, {600, 900, 1300}},
        // 100 + 200 + 300 and their two gaps of 200 are exactly the room.
        {"exactly full", {100, 200, 300}, 1000, {{0, 1, 2}}, {100, 400, 800}},
        {"one over", {100, 200, 301}, 999, {{0, 1}, {2}}, {349.5, 649.5, 449}},
        {"wider than the room alone", {50, 1500, 50}, 1000, {{0}, {1}, {2}}, {575, -150, 575}},
        {"none", {}, 1000, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVector<QVector<int>> rows = BlockRows::Wrap(c.widths, c.room, 200);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(BlockRows::CentredLefts(c.widths, rows, c.room + 200, 200), c.lefts);
    }
}

TEST(BlockRowsTest, MostRowsIsNeverFewerThanAnyOrderGives) {
    const struct {
        QVector<double> widths;
        double room;
    } cases[] = {
        {{900, 100, 700, 300, 500, 200}, 1200},
        {{1000, 1000, 100, 100, 100, 100, 100}, 1500},
        {{400, 400, 400, 400, 400}, 1000},
        {{2000, 100}, 1000}, // a block wider than the room
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        QVector<double> order = c.widths;
        std::sort(order.begin(), order.end());
        qsizetype most = 0;
        do {
            most = std::max(most, BlockRows::Wrap(order, c.room, 160).size());
        } while (std::next_permutation(order.begin(), order.end()));
        EXPECT_GE(BlockRows::MostRows(c.widths, c.room, 160), most);
        EXPECT_LE(BlockRows::MostRows(c.widths, c.room, 160), c.widths.size());
    }
}

TEST(BlockRowsTest, RowsFitTheHeightWithTheirShapes) {
    // Three rows of labels 300 high, 160 apart, from 100: the last shape ends at 100 + 900 + 320 + 50.
    EXPECT_TRUE(BlockRows::FitHeight(3, 300, BlockRows::kTight, 1370));
    EXPECT_FALSE(BlockRows::FitHeight(3, 300, BlockRows::kTight, 1369));
    // The roomy rows start at 200 and stand 200 apart.
    EXPECT_TRUE(BlockRows::FitHeight(3, 300, BlockRows::kRoomy, 1550));
    EXPECT_FALSE(BlockRows::FitHeight(3, 300, BlockRows::kRoomy, 1549));
}

} // namespace
