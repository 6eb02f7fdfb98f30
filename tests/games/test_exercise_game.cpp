// The exercise in play without a window: a scripted random source and a measurer whose widths are
// easy to add up.
#include "ExerciseGame.h"
#include "ScriptedDraws.h"
#include "SetupSettings.h"
#include "SimpleTextMeasure.h"

#include <gtest/gtest.h>

using testsupport::Keep;
using testsupport::ScriptedDraws;
using testsupport::simpleTextMeasure;
using testsupport::Swap;
using Mode = ExerciseGame::Mode;
using Outcome = ExerciseGame::Outcome;
using Choice = ExerciseGame::Choice;

namespace {

constexpr qint32 kBlockColor = 22074;
constexpr double kLineHeight = 360; // 18 points

QuestionRecord question(const QString& sentence, const QString& bombs = {},
                        const QVector<QuestionRecord::Hint>& hints = {}, QVector<int> showOrder = {}) {
    if (showOrder.isEmpty())
        for (int i = 0; i < hints.size(); ++i)
            showOrder.append(i);
    return {sentence, bombs, hints, showOrder};
}

class ExerciseGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.BlockColor = kBlockColor;
        game.places = {12000, 6000, 1000, 1200};
    }

    // Builds a game with every coin keeping its neighbours, so the blocks keep the list's order.
    void build(Mode mode, const QString& sentence, const QString& bombs = {}) {
        ASSERT_TRUE(game.Build(mode, false, question(sentence, bombs)));
    }

    QStringList captions() const {
        QStringList words;
        for (int i = 1; i <= exercise.WordCount; ++i)
            words << game.blocks[i].caption;
        return words;
    }

    // The block showing this word; the nth one when several do.
    int blockOf(const QString& word, int nth = 0) const {
        for (int i = 1; i < game.blocks.size(); ++i)
            if (game.blocks[i].caption == word && nth-- == 0)
                return i;
        ADD_FAILURE() << "no block " << word.toStdString();
        return 0;
    }

    Choice choose(Mode mode, const QString& word, int nth = 0) {
        return game.Choose(mode, blockOf(word, nth), answer);
    }

    ExerciseState exercise;
    SetupSettings settings;
    ScriptedDraws draws{{}, Keep};
    ExerciseGame game{exercise, settings, draws.source(), simpleTextMeasure()};
    QString answer;
};

// ---- Block list and shuffle --------------------------------------------------------------------

TEST_F(ExerciseGameTest, TheBlockListHasTheDistractorsFirst) {
    const struct {
        const char* bombs;
        const char* sentence;
        QStringList list;
    } cases[] = {
        {"", "I am here .", {"I", "am", "here", "."}},
        {"gets in", "I get", {"gets", "in", "I", "get"}},
        {"", "a  b", {"a", "", "b"}}, // a double blank is an empty word
        {"x y", "", {"x", "y"}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(ExerciseGame::BlockList(c.bombs, c.sentence), c.list);
    }
}

TEST_F(ExerciseGameTest, TheShuffleSwapsNeighboursByTheCoin) {
    const struct {
        const char* name;
        QStringList list;
        QVector<double> script;
        QStringList shuffled;
    } cases[] = {
        {"never swaps", {"a", "b", "c", "d"}, {Keep, Keep, Keep, Keep, Keep, Keep}, {"a", "b", "c", "d"}},
        {"always swaps", {"a", "b", "c", "d"}, {Swap, Swap, Swap, Swap, Swap, Swap}, {"d", "c", "b", "a"}},
        {"one order", {"a", "b", "c", "d"}, {Swap, Keep, Keep, Keep, Swap, Keep}, {"b", "c", "a", "d"}},
        // 2.5, 3.5 and 1.5 round to the even 2, 4 and 2: each a swap.
        {"halves are even", {"a", "b", "c"}, {0.25, 0.35, 0.15}, {"c", "b", "a"}},
        {"one word", {"a"}, {}, {"a"}},
        {"no word", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDraws coins(c.script, 0.5);
        ExerciseGame shuffler(exercise, settings, coins.source(), simpleTextMeasure());
        QStringList list = c.list;
        shuffler.Shuffle(list);
        EXPECT_EQ(list, c.shuffled);
        // n(n-1)/2 draws, each used.
        EXPECT_EQ(coins.count(), c.list.size() * (c.list.size() - 1) / 2);
        EXPECT_EQ(coins.left(), 0);
    }
}

// ---- Build -------------------------------------------------------------------------------------

TEST_F(ExerciseGameTest, AGameBuildSetsTheExerciseAndMakesTheShuffledBlocks) {
    exercise.HintPos = 7;
    exercise.HintWord = "kept";
    exercise.ShuffleTicks = 2;
    draws.add({Swap, Keep, Keep, Keep, Keep, Keep});
    ASSERT_TRUE(game.Build(Mode::ReshuffledWords, false, question("I am here .", "")));

    EXPECT_EQ(exercise.AnswerSentence, "I am here .");
    EXPECT_EQ(exercise.AnswerWords, QStringList({"I", "am", "here", "."}));
    EXPECT_EQ(exercise.WordCount, 4);
    EXPECT_EQ(exercise.AnswerPos, 1);
    EXPECT_EQ(exercise.ShuffleTicks, 0);
    EXPECT_EQ(captions(), QStringList({"am", "I", "here", "."}));
    // Without hint rows the hint step stays as the last exercise left it.
    EXPECT_FALSE(exercise.HintFlashOn);
    EXPECT_EQ(exercise.HintPos, 7);
    EXPECT_EQ(exercise.HintWord, "kept");
    // The shuffle and the reshuffle of the layout: 6 draws each.
    EXPECT_EQ(draws.count(), 12);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(game.blocks[i].labelShown);
        EXPECT_TRUE(game.blocks[i].shapeShown);
        EXPECT_EQ(game.blocks[i].foreColor, ExerciseGame::White);
        EXPECT_EQ(game.blocks[i].shapeColor, kBlockColor);
        EXPECT_TRUE(game.blocks[i].tag.isEmpty());
    }
}

TEST_F(ExerciseGameTest, APreviewMakesNoBlock) {
    exercise.AnswerPos = 3;
    ASSERT_TRUE(game.Build(Mode::FallingWords, true, question("I am here .", "x")));
    EXPECT_EQ(exercise.WordCount, 5);
    EXPECT_EQ(exercise.AnswerPos, 3);
    EXPECT_EQ(game.blocks.size(), 1);
    // The mode-B preview lays out blocks that are not there: nothing, but its draws.
    ASSERT_TRUE(game.Build(Mode::ReshuffledWords, true, question("I am here .", "x")));
    EXPECT_EQ(game.blocks.size(), 1);
}

TEST_F(ExerciseGameTest, SentencesWithoutWordsAndDoubleBlanks) {
    EXPECT_FALSE(game.Build(Mode::FallingWords, false, question("", "")));
    EXPECT_EQ(exercise.WordCount, 0);
    EXPECT_FALSE(game.Build(Mode::ReshuffledWords, false, question("", "gets in")));
    EXPECT_EQ(exercise.WordCount, 2);

    build(Mode::ReshuffledWords, "a  b");
    EXPECT_EQ(exercise.AnswerWords, QStringList({"a", "", "b"}));
    EXPECT_EQ(captions(), QStringList({"a", "", "b"}));
    EXPECT_TRUE(game.blocks[2].labelShown);
}

TEST_F(ExerciseGameTest, ABuildClearsTheMarksAnAbandonedGameLeft) {
    build(Mode::HiddenBlocks, "a b c d e");
    game.blocks[2].shapeTag = ExerciseGame::Cleared;
    game.blocks[5].shapeTag = ExerciseGame::Revealed;
    game.blocks[3].tag = ExerciseGame::Chosen;
    game.HideAll(false);

    build(Mode::HiddenBlocks, "x y z");
    for (int i = 1; i < game.blocks.size(); ++i) {
        EXPECT_TRUE(game.blocks[i].shapeTag.isEmpty()) << i;
        EXPECT_TRUE(game.blocks[i].tag.isEmpty()) << i;
    }
    // The next tick hides nothing of the new game.
    exercise.TimeLeft = exercise.TimeTotal = 10;
    game.HiddenTick();
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(game.blocks[i].labelShown && game.blocks[i].shapeShown) << i;
}

// ---- Layouts -----------------------------------------------------------------------------------

TEST_F(ExerciseGameTest, FallingWordsSizeByTheNumberOfCharacters) {
    const struct {
        int characters;
        double size;
    } cases[] = {{19, 18}, {20, 16}, {29, 16}, {30, 14}, {54, 14}, {55, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        build(Mode::FallingWords, QString(c.characters - 1, 'w') + " .");
        EXPECT_EQ(game.blocks[1].fontSize, c.size);
        EXPECT_EQ(game.blocks[1].label.size(), QSizeF((c.characters - 1) * c.size * 10, c.size * 20));
        // A full stop or a comma is written larger, whatever the size, in a block of the row's height.
        EXPECT_EQ(game.blocks[2].fontSize, 20);
        EXPECT_EQ(game.blocks[2].label.size(), QSizeF(200, c.size * 20));
        EXPECT_EQ(game.blocks[2].shape.height(), game.blocks[1].shape.height());
    }
}

TEST_F(ExerciseGameTest, FallingWordsLieInOneRowAcrossTheTop) {
    // "Iamhere." is 8 characters: 18 points. The row is planned from its labels' own widths, 1460
    // twips in all ("." at 20 points), not from the width of the words' text run together.
    const struct {
        const char* sentence;
        double areaWidth;
        QVector<double> lefts;
    } cases[] = {
        // gap (12000 - 2960) / 8 = 1130 is capped at 800; the row starts 700 left of its centre.
        {"I am here .", 12000, {3370, 4350, 5510, 7030}},
        // gaps of 300.5 and 301.5 round to the even 300 and 302.
        {"I am here .", 5364, {802, 1282, 1942, 2962}},
        {"I am here .", 5372, {803, 1285, 1947, 2969}},
        // Too little room for the gap of the formula (-95): the row is centred with the tight gap,
        // 160, so that no block covers its neighbour.
        {"I am here .", 2200, {130, 470, 990, 1870}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.areaWidth);
        game.places.areaWidth = c.areaWidth;
        build(Mode::FallingWords, c.sentence);
        for (int i = 1; i <= 4; ++i) {
            const ExerciseGame::Block& block = game.blocks[i];
            EXPECT_EQ(block.label.left(), c.lefts[i - 1]) << i;
            EXPECT_EQ(block.label.top(), 100);
            EXPECT_EQ(block.shape, block.label.adjusted(-50, -50, 50, 50));
        }
    }
}

TEST_F(ExerciseGameTest, FallingWordsThatDoNotFitOneRowFallInRowsBelowTheRowsOfTheSentence) {
    // The rows kept for the sentence at the top, in its order, then the words' rows below them, each
    // centred; every label as high as its row's words. The gaps are the reshuffle's, 200, or the
    // tight 160, at the largest size at which the lowest row has a row's step left to fall. A right
    // word goes at once to its place in the sentence's rows.
    const struct {
        const char* sentence;
        double areaWidth;
        double areaHeight;
        double size;
        QVector<QPointF> falling;
        QVector<QPointF> chosen;
    } cases[] = {
        // The formula's gap is -120, and even the tight one leaves no room: "." goes to a second row.
        {"I am here .",
         2000,
         6000,
         18,
         {{170, 1220}, {550, 1220}, {1110, 1220}, {900, 1780}},
         {{170, 100}, {550, 100}, {1110, 100}, {900, 660}}},
        // Labels of 720 twips in a room of 900: a row each.
        {"wwww xxxx yyyy zzzz",
         1100,
         6000,
         18,
         {{190, 2340}, {190, 2900}, {190, 3460}, {190, 4020}},
         {{190, 100}, {190, 660}, {190, 1220}, {190, 1780}}},
        // An area too low for two rows of each at 18 or 17 points: at 16 the tight gap lets the
        // words into one row, 1800 wide.
        {"I am here .",
         2000,
         2000,
         16,
         {{100, 580}, {420, 580}, {900, 580}, {1700, 580}},
         {{100, 100}, {420, 100}, {900, 100}, {1700, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sentence << " in " << c.areaHeight);
        game.places.areaWidth = c.areaWidth;
        game.places.areaHeight = c.areaHeight;
        build(Mode::FallingWords, c.sentence);
        for (int i = 1; i <= 4; ++i) {
            const ExerciseGame::Block& block = game.blocks[i];
            EXPECT_EQ(block.label.topLeft(), c.falling[i - 1]) << i;
            EXPECT_EQ(block.fontSize, block.caption == "." ? 20 : c.size) << i;
            EXPECT_EQ(block.label.height(), c.size * 20) << i;
            EXPECT_EQ(block.shape, block.label.adjusted(-50, -50, 50, 50)) << i;
        }
        answer.clear();
        for (int i = 1; i <= 4; ++i) {
            choose(Mode::FallingWords, game.blocks[i].caption);
            const ExerciseGame::Block& block = game.blocks[i];
            EXPECT_EQ(block.label.topLeft(), c.chosen[i - 1]) << i;
            EXPECT_EQ(block.shape, block.label.adjusted(-50, -50, 50, 50)) << i;
            EXPECT_EQ(block.shapeColor, ExerciseGame::ChosenGrey);
            EXPECT_EQ(block.foreColor, ExerciseGame::ChosenText);
        }
        // The sentence is complete where it rests: the next tick wins.
        EXPECT_EQ(game.FallTick(), Outcome::Won);
    }
}

TEST_F(ExerciseGameTest, WordsInRowsFallAtAPaceThatGivesTheLowestRowTheTimeOfOneRow) {
    // One row at the top has 6000 - 360 - 100 = 5540 to fall; the lowest of the words' rows, at
    // 1780, has 3860: it falls at 3860 / 5540 of the pace, no higher than the top of the words' rows.
    game.places.areaWidth = 2000;
    build(Mode::FallingWords, "I am here .");
    draws.add({0.025, 0.81, 0.999, 0.99}); // a step of 6 down, and one of 22 up
    game.FallTick();
    EXPECT_DOUBLE_EQ(game.blocks[1].label.top(), 1220 + 6 * 3860 / 5540.0);
    EXPECT_EQ(game.blocks[2].label.top(), 1220);
    EXPECT_DOUBLE_EQ(game.blocks[1].shape.top(), game.blocks[1].label.top() - 50);
}

TEST_F(ExerciseGameTest, TheBuildersOwnRowsWrapAtTheAreasEdge) {
    // 101 blocks are more than the reshuffle places: the builder's rows stay as the layout.
    const QString words = QStringList(101, QStringLiteral("word")).join(' ');
    const struct {
        Mode mode;
        double areaWidth;
        QPointF third;
        QPointF fourth;
    } cases[] = {
        // Labels of 720 twips: the third ends where its right edge + 800 reaches the edge.
        {Mode::ReshuffledWords, 3560, {2040, 200}, {200, 960}},
        {Mode::ReshuffledWords, 3561, {2040, 200}, {2960, 200}},
        // Hidden blocks step by their shapes of 920.
        {Mode::HiddenBlocks, 4160, {2440, 200}, {200, 960}},
        {Mode::HiddenBlocks, 4161, {2440, 200}, {3560, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.areaWidth);
        game.places.areaWidth = c.areaWidth;
        const int before = draws.count();
        build(c.mode, words);
        EXPECT_EQ(draws.count() - before, 101 * 100 / 2); // the shuffle's only
        EXPECT_EQ(game.blocks[1].label.topLeft(), QPointF(200, 200));
        EXPECT_EQ(game.blocks[3].label.topLeft(), c.third);
        EXPECT_EQ(game.blocks[4].label.topLeft(), c.fourth);
    }
}

TEST_F(ExerciseGameTest, HiddenBlocksAreAllAsWideAsTheWidestWord) {
    build(Mode::HiddenBlocks, "a bb cccc dd");
    for (int i = 1; i <= 4; ++i) {
        const ExerciseGame::Block& block = game.blocks[i];
        EXPECT_EQ(block.shape.width(), 4 * 180 + 200);
        EXPECT_EQ(block.label.width(), 4 * 180 + 100);
        EXPECT_EQ(block.shape.height(), kLineHeight + 100);
        EXPECT_EQ(block.foreColor, kBlockColor); // the word cannot be read
        EXPECT_FALSE(block.autoSize);
    }
}

TEST_F(ExerciseGameTest, TheReshuffleCentresRowsOfUnansweredBlocks) {
    // Five words of 1800 twips and one of 540; each takes its width + 200 of a row.
    const QString sentence = "aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee fff";
    const struct {
        const char* name;
        double areaWidth;
        QVector<int> chosen;
        QVector<QPointF> places; // blocks 1 to 6; nothing for a hidden label
    } cases[] = {
        // A row of exactly the area width - 2500 stays open; the block that passes it closes it.
        {"exact limit",
         10500,
         {},
         {{250, 200}, {2250, 200}, {4250, 200}, {6250, 200}, {8250, 200}, {4880, 760}}},
        {"one over",
         10499,
         {},
         {{1249.5, 200}, {3249.5, 200}, {5249.5, 200}, {7249.5, 200}, {3879.5, 760}, {5879.5, 760}}},
        // An answered block at a row's start does not count: the row starts with the next one.
        {"answered first", 10500, {1}, {{}, {880, 200}, {2880, 200}, {4880, 200}, {6880, 200}, {8880, 200}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.places.areaWidth = c.areaWidth;
        build(Mode::ReshuffledWords, sentence);
        for (const int i : c.chosen)
            game.blocks[i].tag = ExerciseGame::Chosen;
        ASSERT_TRUE(game.ReArrabgeObjects());
        for (int i = 1; i <= 6; ++i) {
            const ExerciseGame::Block& block = game.blocks[i];
            const bool answered = c.chosen.contains(i);
            EXPECT_EQ(block.labelShown, !answered) << i;
            if (answered)
                continue;
            EXPECT_EQ(block.label.topLeft(), c.places[i - 1]) << i;
            EXPECT_EQ(block.shape.topLeft(), c.places[i - 1] - QPointF(50, 50)) << i;
        }
    }
}

TEST_F(ExerciseGameTest, ABlockThatWouldTakeItsRowPastTheAreasEdgesOpensTheNextRow) {
    // Four words of 1800 twips fill the row up to the limit (10500 - 2500) without closing it; the
    // fifth, of 2340, would make the row 10540 wide, which no centring keeps inside 10500.
    game.places.areaWidth = 10500;
    build(Mode::ReshuffledWords, "aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd mmmmmmmmmmmmm");
    ASSERT_TRUE(game.ReArrabgeObjects());
    const QVector<QPointF> places = {{1250, 200}, {3250, 200}, {5250, 200}, {7250, 200}, {3980, 760}};
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(game.blocks[i].label.topLeft(), places[i - 1]) << i;
}

TEST_F(ExerciseGameTest, RowsThatRunOutOfTheAreaGoAcrossItsWholeWidthThenCloser) {
    // Six words of 1800 twips in an area 6000 wide: the reshuffle's rows close after two (past
    // 6000 - 2500), three rows from 200, 560 apart, whose last shape ends at 1730.
    const struct {
        double areaHeight;
        QVector<QPointF> places;
    } cases[] = {
        {1730, {{1000, 200}, {3000, 200}, {1000, 760}, {3000, 760}, {1000, 1320}, {3000, 1320}}},
        // Across the whole width, gaps of 200 from 200: three a row.
        {1729, {{100, 200}, {2100, 200}, {4100, 200}, {100, 760}, {2100, 760}, {4100, 760}}},
        // Lower than those end (1170): gaps of 160 from 100.
        {1169, {{140, 100}, {2100, 100}, {4060, 100}, {140, 620}, {2100, 620}, {4060, 620}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.areaHeight);
        game.places = {6000, c.areaHeight, 1000, 1200};
        // Built for a roomy area, so that the words keep 18 points; laid out again in this one.
        const double height = c.areaHeight;
        game.places.areaHeight = 6000;
        build(Mode::ReshuffledWords, QStringList(6, QStringLiteral("wwwwwwwwww")).join(' '));
        game.places.areaHeight = height;
        ASSERT_TRUE(game.ReArrabgeObjects());
        for (int i = 1; i <= 6; ++i) {
            EXPECT_EQ(game.blocks[i].label.topLeft(), c.places[i - 1]) << i;
            EXPECT_EQ(game.blocks[i].shape.topLeft(), c.places[i - 1] - QPointF(50, 50)) << i;
        }
    }
}

TEST_F(ExerciseGameTest, ReshuffledAndHiddenWordsTakeASmallerFontOnlyWhenTheAreaCannotHoldThem) {
    // Six words of ten characters in an area 6000 wide. Reshuffled words must fit in any order: at
    // 14 points their close rows could need three (1310 high), at 13 two. Hidden blocks all take the
    // widest word's width and fill the rows alike: at 17 points three of 1800 fit a row.
    const struct {
        Mode mode;
        double areaHeight;
        double size;
    } cases[] = {
        {Mode::ReshuffledWords, 6000, 18}, {Mode::ReshuffledWords, 1100, 13}, {Mode::HiddenBlocks, 6000, 18},
        {Mode::HiddenBlocks, 1100, 17},    {Mode::HiddenBlocks, 100, 8}, // no room at all: the smallest size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " in " << c.areaHeight);
        game.places = {6000, c.areaHeight, 1000, 1200};
        build(c.mode, QStringList(6, QStringLiteral("wwwwwwwwww")).join(' '));
        for (int i = 1; i <= 6; ++i) {
            const ExerciseGame::Block& block = game.blocks[i];
            EXPECT_EQ(block.fontSize, c.size) << i;
            EXPECT_EQ(block.label.height(), c.size * 20) << i;
            if (c.areaHeight > 100) {
                EXPECT_TRUE(QRectF(0, 0, 6000, c.areaHeight).contains(block.shape)) << i;
            }
        }
    }
}

TEST_F(ExerciseGameTest, TheReshuffleDrawsANewOrderEachTime) {
    game.places.areaWidth = 20000;
    build(Mode::ReshuffledWords, "a b c");
    // Order 1 2 3 becomes 2 3 1 (coins: swap, swap, keep): one row, the widths 180 + 200 each.
    draws.add({Swap, Swap, Keep});
    const int before = draws.count();
    ASSERT_TRUE(game.ReArrabgeObjects());
    EXPECT_EQ(draws.count() - before, 3);
    const double left = (20000 - 3 * 380) / 2.0;
    EXPECT_EQ(game.blocks[2].label.left(), left);
    EXPECT_EQ(game.blocks[3].label.left(), left + 380);
    EXPECT_EQ(game.blocks[1].label.left(), left + 760);
}

TEST_F(ExerciseGameTest, TheReshuffleLeavesEverythingWhenItCannotLayOut) {
    // All answered: every label hidden, nothing moved.
    build(Mode::ReshuffledWords, "a b c");
    const QVector<ExerciseGame::Block> before = game.blocks;
    for (int i = 1; i <= 3; ++i)
        game.blocks[i].tag = ExerciseGame::Chosen;
    ASSERT_TRUE(game.ReArrabgeObjects());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(game.blocks[i].labelShown);
        EXPECT_EQ(game.blocks[i].label, before[i].label);
    }

    // More places than exist (a preview's count): the missing ones take none.
    exercise.WordCount = 8;
    const int drawn = draws.count();
    EXPECT_TRUE(game.ReArrabgeObjects());
    EXPECT_EQ(draws.count() - drawn, 28);

    // More than 20 rows or more than 100 places: false, before any draw, and nothing moves.
    game.places.areaWidth = 3000; // every block of 2 characters closes its own row
    for (const int words : {20, 21}) {
        SCOPED_TRACE(words);
        build(Mode::ReshuffledWords, QStringList(words, QStringLiteral("ab")).join(' '));
        const QVector<ExerciseGame::Block> built = game.blocks;
        EXPECT_EQ(game.ReArrabgeObjects(), words == 20);
        if (words == 21) {
            for (int i = 1; i <= words; ++i)
                EXPECT_EQ(game.blocks[i].label, built[i].label) << i;
        }
    }
    exercise.WordCount = 101;
    const int beforeDraws = draws.count();
    EXPECT_FALSE(game.ReArrabgeObjects());
    EXPECT_EQ(draws.count(), beforeDraws);
}

// ---- Hint rows and flashing --------------------------------------------------------------------

class HintTest : public ExerciseGameTest {
protected:
    // Rows in priority order: two with step 1 (the first without a hint word) sharing the part "P1",
    // and one whose part is Null. Both rows are switched on.
    void SetUp() override {
        ExerciseGameTest::SetUp();
        settings.ShowTranslation = settings.ShowHint = true;
        const QVector<QuestionRecord::Hint> hints = {
            {"A", "", QString("P1"), "1"},
            {"BB", "x", QString("P22"), "3"},
            {"CCC", "y", QString("P1"), "1"},
            {"D", "", std::nullopt, "2"},
        };
        ASSERT_TRUE(game.Build(Mode::FallingWords, true, question("x y z", {}, hints, {0, 2, 3, 1})));
    }

    QVector<double> lefts(const QVector<ExerciseGame::HintLabel>& row) const {
        QVector<double> result;
        for (int k = 1; k < row.size(); ++k)
            result << row[k].left;
        return result;
    }
};

TEST_F(HintTest, RowsStartAtTheirCaptionsTheLowerInStepOrder) {
    EXPECT_TRUE(exercise.HintFlashOn);
    EXPECT_EQ(exercise.HintPos, 1);
    // The first step-1 row has no hint word: the next one of step 1 gives it.
    EXPECT_EQ(exercise.HintWord, "y");
    ASSERT_EQ(game.upperHints.size(), 5);
    // The upper row in priority order, each label where the one before ends.
    EXPECT_EQ(lefts(game.upperHints), QVector<double>({1000, 1100, 1300, 1600}));
    // The lower row by step: both "P1" labels are placed at each of their two rows, side by side,
    // so they end at the later row's place; the Null part places nothing and keeps its own place.
    EXPECT_EQ(lefts(game.lowerHints), QVector<double>({1600, 2000, 1800, 1900}));
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(game.upperHints[k].shown && game.lowerHints[k].shown) << k;
        EXPECT_EQ(game.upperHints[k].color, ExerciseGame::HintGreen);
    }
    EXPECT_EQ(game.lowerHints[4].caption, "");
    EXPECT_EQ(game.lowerHints[2].tag, "3");
    EXPECT_EQ(game.upperHints[2].tag, "x");
}

TEST_F(HintTest, TheCurrentStepFlashesAsTheSwitchesAsk) {
    const struct {
        bool translation, dynamicOrder, hint, flash;
        bool upperShown, lowerShown, upperFlashes, lowerFlashes;
    } cases[] = {
        {1, 1, 1, 1, true, true, true, true},     {1, 0, 1, 1, true, true, false, true},
        {1, 1, 1, 0, true, true, true, false},    {0, 1, 0, 1, false, false, true, true},
        {0, 0, 0, 0, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.translation << c.dynamicOrder << c.hint << c.flash);
        settings.ShowTranslation = c.translation;
        settings.DynamicOrderHint = c.dynamicOrder;
        settings.ShowHint = c.hint;
        settings.HintFlash = c.flash;
        exercise.HintFlashColor = 0;
        game.ResetHintColor();

        // The first flash after start-up is green, the next blue.
        game.FlashHints();
        EXPECT_EQ(exercise.HintFlashColor, ExerciseGame::HintGreen);
        game.FlashHints();
        EXPECT_EQ(exercise.HintFlashColor, ExerciseGame::HintBlue);
        for (int k = 0; k <= 4; ++k) {
            EXPECT_EQ(game.upperHints[k].shown, c.upperShown && k > 0) << k;
            EXPECT_EQ(game.lowerHints[k].shown, c.lowerShown && k > 0) << k;
            // Step 1 is carried by labels 1 and 3.
            const bool current = k == 1 || k == 3;
            EXPECT_EQ(game.upperHints[k].color,
                      current && c.upperFlashes ? ExerciseGame::HintBlue : ExerciseGame::HintGreen)
                << k;
            EXPECT_EQ(game.lowerHints[k].color,
                      current && c.lowerFlashes ? ExerciseGame::HintBlue : ExerciseGame::HintGreen)
                << k;
        }
    }
}

TEST_F(HintTest, NothingFlashesPastTheLastStepOrWithoutHintRows) {
    settings.ShowTranslation = settings.DynamicOrderHint = settings.ShowHint = settings.HintFlash = true;
    exercise.HintPos = 9;
    game.FlashHints();
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(game.lowerHints[k].shown);
        EXPECT_EQ(game.lowerHints[k].color, ExerciseGame::HintGreen);
    }

    exercise.HintFlashOn = false;
    exercise.HintPos = 1;
    game.lowerHints[2].shown = false;
    const qint32 phase = exercise.HintFlashColor;
    game.FlashHints();
    EXPECT_EQ(exercise.HintFlashColor, phase);
    EXPECT_FALSE(game.lowerHints[2].shown);
    EXPECT_EQ(game.lowerHints[1].color, ExerciseGame::HintGreen);
}

TEST_F(HintTest, TheHintWordEndsItsStepRightOrWrong) {
    game.Build(Mode::FallingWords, false,
               question("y x z", {},
                        {{"A", "", QString("P1"), "1"},
                         {"BB", "x", QString("P22"), "3"},
                         {"CCC", "y", QString("P1"), "1"},
                         {"D", "z", std::nullopt, "2"}},
                        {0, 2, 3, 1}));
    ASSERT_EQ(exercise.HintWord, "y");
    game.upperHints[1].color = ExerciseGame::HintBlue;

    // Right: step 2's word is "z".
    EXPECT_EQ(choose(Mode::FallingWords, "y"), Choice::Right);
    EXPECT_EQ(exercise.HintPos, 2);
    EXPECT_EQ(exercise.HintWord, "z");
    EXPECT_EQ(game.upperHints[1].color, ExerciseGame::HintGreen);
    // Wrong at this place ("x" is expected), but the hint word all the same.
    EXPECT_EQ(choose(Mode::FallingWords, "z"), Choice::Wrong);
    EXPECT_EQ(exercise.HintPos, 3);
    EXPECT_EQ(exercise.HintWord, "x");
    EXPECT_EQ(exercise.AnswerPos, 2);
    // A step no label carries keeps the word.
    EXPECT_EQ(choose(Mode::FallingWords, "x"), Choice::Right);
    EXPECT_EQ(exercise.HintPos, 4);
    EXPECT_EQ(exercise.HintWord, "x");
}

// ---- Word choice -------------------------------------------------------------------------------

TEST_F(ExerciseGameTest, ChoicesBuildTheAnswer) {
    struct Step {
        const char* word;
        int nth;
        Choice choice;
        const char* answer;
        qint16 position;
    };
    const struct {
        const char* name;
        const char* sentence;
        const char* bombs;
        const char* before;
        QVector<Step> steps;
    } cases[] = {
        {"in order",
         "I am here .",
         "",
         "",
         {{"I", 0, Choice::Right, " I", 2},
          {"am", 0, Choice::Right, " I am", 3},
          {"here", 0, Choice::Right, " I am here", 4},
          {".", 0, Choice::Completed, " I am here.", 5}}},
        {"case matters", "I am", "i", "", {{"i", 0, Choice::Wrong, "", 1}, {"I", 0, Choice::Right, " I", 2}}},
        {"either of two the",
         "the cat saw the dog",
         "",
         "",
         {{"the", 1, Choice::Right, " the", 2},
          {"the", 1, Choice::Ignored, " the", 2},
          {"the", 0, Choice::Wrong, " the", 2},
          {"cat", 0, Choice::Right, " the cat", 3},
          {"saw", 0, Choice::Right, " the cat saw", 4},
          {"the", 0, Choice::Right, " the cat saw the", 5}}},
        {"punctuation sticks",
         "Yes , it ' s",
         "",
         "",
         {{"Yes", 0, Choice::Right, " Yes", 2},
          {",", 0, Choice::Right, " Yes,", 3},
          {"it", 0, Choice::Right, " Yes, it", 4},
          {"'", 0, Choice::Right, " Yes, it'", 5},
          {"s", 0, Choice::Completed, " Yes, it' s", 6}}},
        {"every word of punctuation alone sticks",
         "Where ? Stop ! so ; note : wait ...",
         "",
         "",
         {{"Where", 0, Choice::Right, " Where", 2},
          {"?", 0, Choice::Right, " Where?", 3},
          {"Stop", 0, Choice::Right, " Where? Stop", 4},
          {"!", 0, Choice::Right, " Where? Stop!", 5},
          {"so", 0, Choice::Right, " Where? Stop! so", 6},
          {";", 0, Choice::Right, " Where? Stop! so;", 7},
          {"note", 0, Choice::Right, " Where? Stop! so; note", 8},
          {":", 0, Choice::Right, " Where? Stop! so; note:", 9},
          {"wait", 0, Choice::Right, " Where? Stop! so; note: wait", 10},
          {"...", 0, Choice::Completed, " Where? Stop! so; note: wait...", 11}}},
        {"a word with a mark in it keeps its blank",
         "Tom 's ok",
         "",
         "",
         {{"Tom", 0, Choice::Right, " Tom", 2},
          {"'s", 0, Choice::Right, " Tom 's", 3},
          {"ok", 0, Choice::Completed, " Tom 's ok", 4}}},
        {"blanks do not count",
         "Thank you .",
         "",
         "",
         {{"Thank", 0, Choice::Right, " Thank", 2},
          {"you", 0, Choice::Right, " Thank you", 3},
          {".", 0, Choice::Completed, " Thank you.", 4}}},
        // The answer box held more than the words: every word chosen, the sentence not complete,
        // and a further choice has nothing to compare with.
        {"past the last word",
         "a b",
         "b",
         "x",
         {{"a", 0, Choice::Right, "x a", 2},
          {"b", 1, Choice::Right, "x a b", 3},
          {"b", 0, Choice::Ignored, "x a b", 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.places.areaWidth = 40000;
        build(Mode::FallingWords, c.sentence, c.bombs);
        answer = c.before;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.word);
            EXPECT_EQ(choose(Mode::FallingWords, step.word, step.nth), step.choice);
            EXPECT_EQ(answer, step.answer);
            EXPECT_EQ(exercise.AnswerPos, step.position);
        }
    }
}

TEST_F(ExerciseGameTest, ACompletedSentenceEndsThePlayOfEveryBlock) {
    build(Mode::FallingWords, "I am", "was");
    EXPECT_EQ(choose(Mode::FallingWords, "I"), Choice::Right);
    game.lowerHints[0].color = ExerciseGame::HintBlue;
    EXPECT_EQ(choose(Mode::FallingWords, "am"), Choice::Completed);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(game.blocks[i].tag, ExerciseGame::Chosen) << i;
    EXPECT_EQ(game.lowerHints[0].color, ExerciseGame::HintGreen);
    EXPECT_EQ(choose(Mode::FallingWords, "was"), Choice::Ignored);
}

TEST_F(ExerciseGameTest, ARightWordLeavesPlayAsItsModeShows) {
    // Falling words: the block turns grey and rises.
    build(Mode::FallingWords, "a b");
    choose(Mode::FallingWords, "a");
    EXPECT_EQ(game.blocks[blockOf("a")].shapeColor, ExerciseGame::ChosenGrey);
    EXPECT_TRUE(game.blocks[blockOf("a")].labelShown);

    // Reshuffled words: its shape and label go, the others are laid out again at once.
    game.places.areaWidth = 20000;
    build(Mode::ReshuffledWords, "a b c");
    draws.add({Swap, Swap, Swap});
    const int before = draws.count();
    choose(Mode::ReshuffledWords, "a");
    EXPECT_EQ(draws.count() - before, 3);
    EXPECT_FALSE(game.blocks[1].shapeShown);
    EXPECT_FALSE(game.blocks[1].labelShown);
    const double left = (20000 - 2 * 380) / 2.0;
    EXPECT_EQ(game.blocks[3].label.left(), left); // order 3 2 1
    EXPECT_EQ(game.blocks[2].label.left(), left + 380);

    // Hidden blocks: yellow until the next tick clears the block.
    build(Mode::HiddenBlocks, "a b");
    choose(Mode::HiddenBlocks, "a");
    EXPECT_EQ(game.blocks[1].foreColor, ExerciseGame::Yellow);
    EXPECT_EQ(game.blocks[1].shapeTag, ExerciseGame::Cleared);
    EXPECT_TRUE(game.blocks[1].labelShown);
}

// ---- Ticks -------------------------------------------------------------------------------------

TEST_F(ExerciseGameTest, AFallingBlockStepsByTwoDraws) {
    const struct {
        double top;
        double step, sign;
        double after;
    } cases[] = {
        {1000, 0.025, 0.81, 1006}, // 0.5 rounds to 0: step 1; 40.5 rounds to 40: not over 40, down
        {1000, 0.075, 0.83, 1002}, // 1.5 rounds to 2: step 3; 41.5 rounds to 42: up
        {1000, 0.999, 0.0, 1026},  // the largest step, 21
        {1000, 0.0, 0.99, 1004},   // 49.5 rounds to 50: up 1
        {90, 0.999, 0.99, 80},     // no higher than the top line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << " " << c.sign);
        build(Mode::FallingWords, "one");
        game.blocks[1].label.moveTop(c.top);
        draws.add({c.step, c.sign});
        const int before = draws.count();
        EXPECT_EQ(game.FallTick(), Outcome::Playing);
        EXPECT_EQ(draws.count() - before, 2);
        EXPECT_EQ(game.blocks[1].label.top(), c.after);
        EXPECT_EQ(game.blocks[1].shape.top(), c.after - 50);
        EXPECT_EQ(game.blocks[1].companionTop, c.after + 20);
    }
}

TEST_F(ExerciseGameTest, ChosenBlocksRiseToTheTopLineAndTheLastWordLiftsThemAll) {
    build(Mode::FallingWords, "one two");
    game.blocks[1].tag = ExerciseGame::Chosen;
    game.blocks[1].label.moveTop(200);
    game.blocks[2].label.moveTop(1000);
    const QVector<double> tops = {185, 170, 155, 140, 125, 110, 95, 80, 80};
    for (const double top : tops) {
        game.FallTick();
        EXPECT_EQ(game.blocks[1].label.top(), top);
    }

    // The last right word: every block rises 145 a tick; the win comes at the first tick that
    // ends with all of them on the top line.
    build(Mode::FallingWords, "one");
    ASSERT_EQ(game.Choose(Mode::FallingWords, 1, answer), Choice::Completed);
    game.blocks[1].label.moveTop(3000);
    for (int tick = 1; tick <= 21; ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_EQ(game.FallTick(), tick < 21 ? Outcome::Playing : Outcome::Won);
    }
    EXPECT_EQ(game.blocks[1].label.top(), 80);
}

TEST_F(ExerciseGameTest, RowsWaitingAboveTheAreaComeInAsSoonAsThereIsRoom) {
    // Even at 8 points and the tight gap only one of the two rows of words (two of 320 each) finds
    // room under the sentence's two rows: the other waits wholly above the area.
    game.places = {1100, 1400, 0, 0};
    build(Mode::FallingWords, "aaaa bbbb cccc dddd");
    const QVector<QPointF> start = {{150, 740}, {630, 740}, {150, -370}, {630, -370}};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(game.blocks[i].fontSize, 8) << i;
        EXPECT_EQ(game.blocks[i].label.topLeft(), start[i - 1]) << i;
    }
    // Every draw gives a step of 3 down. The waiting words find the words below in their way.
    game.FallTick();
    EXPECT_EQ(game.blocks[3].label.top(), -370);
    EXPECT_EQ(game.blocks[4].label.top(), -370);
    // The word below the first one chosen: the first waiting word comes in at the top of the words'
    // rows at the next tick; the second still has its own in the way.
    choose(Mode::FallingWords, "aaaa");
    EXPECT_EQ(game.blocks[1].label.topLeft(), QPointF(150, 100));
    game.FallTick();
    EXPECT_EQ(game.blocks[3].label.topLeft(), QPointF(150, 740));
    EXPECT_EQ(game.blocks[4].label.top(), -370);
    choose(Mode::FallingWords, "bbbb");
    game.FallTick();
    EXPECT_EQ(game.blocks[4].label.topLeft(), QPointF(630, 740));
}

TEST_F(ExerciseGameTest, AWaitingWordComesInWhereverTheTopOfTheFallingRowsHasRoomTheSoonestNeededFirst) {
    // Two words to a row at 8 points: the distractor aaaa and bbbb fall in the area's one row of
    // words, cccc and eeee wait above it, dddd above them (the shuffle swapped the last two).
    game.places = {1100, 1400, 0, 0};
    draws.add({Keep, Keep, Keep, Swap});
    build(Mode::FallingWords, "bbbb cccc dddd eeee", "aaaa");
    ASSERT_EQ(captions(), QStringList({"aaaa", "bbbb", "cccc", "eeee", "dddd"}));
    const QVector<QPointF> start = {{150, 740}, {630, 740}, {150, -370}, {630, -370}, {390, -690}};
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(game.blocks[i].label.topLeft(), start[i - 1]) << i;
    // bbbb chosen leaves room on the right alone: cccc, needed next, comes in there at the next
    // tick, though its own place is on the left, under aaaa.
    choose(Mode::FallingWords, "bbbb");
    game.FallTick();
    EXPECT_EQ(game.blocks[3].label.topLeft(), QPointF(630, 740));
    EXPECT_EQ(game.blocks[3].shape.topLeft(), QPointF(580, 690));
    EXPECT_EQ(game.blocks[4].label.top(), -370);
    EXPECT_EQ(game.blocks[5].label.top(), -690);
    // The room cccc leaves goes to dddd, needed before eeee, whose own place it is.
    choose(Mode::FallingWords, "cccc");
    game.FallTick();
    EXPECT_EQ(game.blocks[5].label.topLeft(), QPointF(630, 740));
    EXPECT_EQ(game.blocks[4].label.top(), -370);
}

TEST_F(ExerciseGameTest, AWordInPlayWaitsRatherThanFallOntoAnother) {
    // Word 1 stands 4 twips above word 2's face; a step of 8 would take it onto it, so it waits
    // while word 2 falls on, and follows at the next tick. A chosen word passes through.
    build(Mode::FallingWords, "a b");
    game.blocks[1].label.moveTo(1000, 536);
    game.blocks[1].shape.moveTo(950, 486);
    game.blocks[2].label.moveTo(1000, 1000);
    game.blocks[2].shape.moveTo(950, 950);
    game.FallTick();
    EXPECT_EQ(game.blocks[1].label.top(), 536);
    EXPECT_EQ(game.blocks[1].shape.top(), 486);
    EXPECT_EQ(game.blocks[2].label.top(), 1008);
    game.FallTick();
    EXPECT_EQ(game.blocks[1].label.top(), 544);
    EXPECT_EQ(game.blocks[2].label.top(), 1016);

    game.blocks[1].label.moveTop(1000 - 360 - 100 - 4);
    game.blocks[1].shape.moveTop(1000 - 360 - 100 - 4 - 50);
    game.blocks[2].tag = ExerciseGame::Chosen;
    game.FallTick();
    EXPECT_EQ(game.blocks[1].label.top(), 544);
}

TEST_F(ExerciseGameTest, ABlockPassingTheBottomLosesAtOnce) {
    build(Mode::FallingWords, "a b c d e");
    for (int i = 1; i <= 5; ++i)
        game.blocks[i].label.moveTop(1000);
    // The bottom: the area's height less the label's.
    game.blocks[2].label.moveTop(6000 - kLineHeight - 5);
    draws.add({0.0, 0.0, 0.0, 0.0});
    const int before = draws.count();
    EXPECT_EQ(game.FallTick(), Outcome::Lost);
    EXPECT_EQ(draws.count() - before, 4);
    EXPECT_EQ(game.blocks[1].label.top(), 1006);
    for (int i = 3; i <= 5; ++i)
        EXPECT_EQ(game.blocks[i].label.top(), 1000) << i;

    // Standing at the bottom edge exactly is not past it.
    build(Mode::FallingWords, "a");
    game.blocks[1].label.moveTop(6000 - kLineHeight - 6);
    draws.add({0.0, 0.0});
    EXPECT_EQ(game.FallTick(), Outcome::Playing);
}

TEST_F(ExerciseGameTest, UnchosenWordsAtTheTopLineDoNotWin) {
    build(Mode::FallingWords, "a b");
    for (int i = 1; i <= 2; ++i)
        game.blocks[i].label.moveTop(80);
    draws.add({0.999, 0.99, 0.999, 0.99}); // both rise, and stay on the top line
    EXPECT_EQ(game.FallTick(), Outcome::Playing);
    EXPECT_EQ(game.blocks[1].label.top(), 80);
    EXPECT_EQ(game.blocks[2].label.top(), 80);
}

TEST_F(ExerciseGameTest, ReshuffledWordsCountDownAndReshuffleEveryThirdTick) {
    build(Mode::ReshuffledWords, "a b c");
    exercise.TimeTotal = exercise.TimeLeft = 20;
    const QVector<qint16> counters = {1, 2, 0, 1, 2, 0};
    for (int tick = 0; tick < 6; ++tick) {
        SCOPED_TRACE(tick + 1);
        const int before = draws.count();
        EXPECT_EQ(game.ReshuffleTick(), counters[tick] == 0);
        EXPECT_EQ(game.TimedOutcome(), Outcome::Playing);
        EXPECT_EQ(exercise.TimeLeft, 19 - tick);
        EXPECT_EQ(exercise.ShuffleTicks, counters[tick]);
        EXPECT_EQ(draws.count(), before) << "the window reshuffles";
    }
    exercise.TimeLeft = 19;
    EXPECT_EQ(game.TimeBarWidth(2000), 1900);
}

TEST_F(ExerciseGameTest, TimedModesEndWonBeforeTheyEndLost) {
    for (const Mode mode : {Mode::ReshuffledWords, Mode::HiddenBlocks}) {
        SCOPED_TRACE(mode);
        const auto tick = [&] {
            if (mode == Mode::HiddenBlocks)
                return game.HiddenTick();
            game.ReshuffleTick();
            return game.TimedOutcome();
        };
        // The last word chosen with one second left: the tick that takes it to 0 is a win.
        build(mode, "a b");
        exercise.TimeTotal = 10;
        exercise.TimeLeft = 1;
        answer.clear();
        choose(mode, "a");
        ASSERT_EQ(choose(mode, "b"), Choice::Completed);
        EXPECT_EQ(tick(), Outcome::Won);
        EXPECT_EQ(exercise.TimeLeft, 0);

        build(mode, "a b");
        exercise.TimeLeft = 2;
        EXPECT_EQ(tick(), Outcome::Playing);
        EXPECT_EQ(tick(), Outcome::Lost);
    }
    // A limit of 0 draws no bar and divides by nothing.
    exercise.TimeTotal = 0;
    exercise.TimeLeft = -1;
    EXPECT_EQ(game.TimeBarWidth(2000), 0);
    exercise.TimeTotal = 10;
    EXPECT_EQ(game.TimeBarWidth(2000), 0);
}

TEST_F(ExerciseGameTest, HiddenWordsShowUntilTheNextTick) {
    build(Mode::HiddenBlocks, "a b c");
    exercise.TimeTotal = exercise.TimeLeft = 30;
    game.Reveal(2);
    EXPECT_EQ(game.blocks[2].foreColor, ExerciseGame::White);
    EXPECT_EQ(game.blocks[2].shapeTag, ExerciseGame::Revealed);
    game.blocks[3].shapeTag = "3";
    choose(Mode::HiddenBlocks, "a");
    // A chosen word is not revealed again.
    game.Reveal(1);
    EXPECT_EQ(game.blocks[1].foreColor, ExerciseGame::Yellow);

    EXPECT_EQ(game.HiddenTick(), Outcome::Playing);
    EXPECT_EQ(game.blocks[2].foreColor, kBlockColor);
    EXPECT_TRUE(game.blocks[2].shapeTag.isEmpty());
    EXPECT_TRUE(game.blocks[2].labelShown);
    EXPECT_EQ(game.blocks[3].shapeTag, "2");
    EXPECT_FALSE(game.blocks[1].labelShown);
    EXPECT_FALSE(game.blocks[1].shapeShown);
    EXPECT_TRUE(game.blocks[1].shapeTag.isEmpty());
}

// ---- Success layout ----------------------------------------------------------------------------

TEST_F(ExerciseGameTest, TheSolvedSentenceLiesInOneRow) {
    build(Mode::FallingWords, "I am here .", "was were");
    answer.clear();
    for (const char* word : {"I", "am", "here", "."})
        choose(Mode::FallingWords, word);
    game.ReGamePosition();
    EXPECT_EQ(exercise.WordCount, 4);
    EXPECT_EQ(exercise.AnswerWords, QStringList({"I", "am", "here", "."}));
    // 8 characters: 18 points, the full stop too, so that every block has one height; the labels
    // are 1440 twips in all, so the gap (12000 - 2440) / 8 is capped at 800.
    const QVector<double> lefts = {3580, 4560, 5720, 7240};
    for (int i = 1; i <= 4; ++i) {
        const ExerciseGame::Block& block = game.blocks[i];
        EXPECT_EQ(block.caption, exercise.AnswerWords[i - 1]);
        EXPECT_EQ(block.label.topLeft(), QPointF(lefts[i - 1], 100)) << i;
        EXPECT_EQ(block.fontSize, 18);
        EXPECT_EQ(block.label.height(), kLineHeight);
        EXPECT_EQ(block.shape, block.label.adjusted(-50, -50, 50, 50));
        EXPECT_TRUE(block.labelShown && block.shapeShown);
        EXPECT_EQ(block.shapeColor, kBlockColor);
        EXPECT_EQ(block.foreColor, ExerciseGame::White);
        EXPECT_EQ(block.tag, ExerciseGame::Chosen);
    }
    for (int i = 5; i <= 6; ++i)
        EXPECT_FALSE(game.blocks[i].labelShown || game.blocks[i].shapeShown);
}

TEST_F(ExerciseGameTest, TheSolvedSentencesSizeAndRoom) {
    const struct {
        int characters;
        double size;
    } sizes[] = {{19, 18}, {20, 16}, {29, 16}, {30, 14}, {39, 14}, {40, 11}, {54, 11}, {55, 9}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.characters);
        exercise.AnswerSentence = QString(c.characters, 'w');
        game.ReGamePosition();
        EXPECT_EQ(game.blocks[1].fontSize, c.size);
    }

    // One word: gap and margin from the room left, the row at least 100 from the edge.
    exercise.AnswerSentence = "Hello";
    game.ReGamePosition(); // 5 characters at 18 points: 900 twips
    EXPECT_EQ(game.blocks[1].label.left(), (12000 - 900 - 1000) / 2.0);
    game.places.areaWidth = 1500;
    exercise.AnswerSentence = "Hello world";
    // 1800 twips, more than the room of 1300 even with the tight gap: the second word goes on in
    // the next row, 360 + 200 lower, each row centred.
    game.ReGamePosition();
    EXPECT_EQ(game.blocks[1].label.topLeft(), QPointF(300, 100));
    EXPECT_EQ(game.blocks[2].label.topLeft(), QPointF(300, 660));

    // A low area: the rows close up, and only then does the font grow smaller.
    const struct {
        double areaHeight;
        double size;
        QVector<double> tops;
    } lows[] = {
        {1700, 18, {100, 660, 1220}}, // each word in a row of its own, 200 apart
        {1600, 18, {100, 620, 1140}}, // 160 apart
        {1200, 12, {100, 500, 900}},  // at 12 points, 240 high, the rows end at 1190
    };
    exercise.AnswerSentence = "Hello world again";
    for (const auto& low : lows) {
        SCOPED_TRACE(low.areaHeight);
        game.places.areaHeight = low.areaHeight;
        game.ReGamePosition();
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(game.blocks[i].fontSize, low.size) << i;
            EXPECT_EQ(game.blocks[i].label.top(), low.tops[i - 1]) << i;
            EXPECT_EQ(game.blocks[i].label.left(), (1500 - low.size * 50) / 2) << i;
        }
    }
    game.places.areaHeight = 6000;

    // After hidden blocks each word takes its own width again, as it does after the other modes.
    game.places.areaWidth = 12000;
    build(Mode::HiddenBlocks, "a bbb");
    game.ReGamePosition();
    EXPECT_EQ(game.blocks[1].label.width(), 180);
    EXPECT_EQ(game.blocks[2].label.width(), 540);
    EXPECT_EQ(game.blocks[2].shape.width(), 640);
}

} // namespace
