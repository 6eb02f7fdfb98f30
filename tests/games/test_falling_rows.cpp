// Falling words of a long sentence, the exercise alone with the window's own fonts: a learner who
// clicks each word of the sentence soon after it can be clicked wins on the smallest window and on
// a common one, and the words chosen rest in the sentence's order where they cover no other block.
#include "ExerciseGame.h"
#include "FontMeasure.h"
#include "SetupSettings.h"

#include <QFont>
#include <QRectF>
#include <gtest/gtest.h>
#include <random>

namespace {

using Mode = ExerciseGame::Mode;
using Outcome = ExerciseGame::Outcome;

// The exercise area of the main window maximised at 800 x 550 and at 1366 x 768, with the question
// area at its design height; the window gives a sentence that needs more its need.
constexpr QSizeF kSmallestArea{8130, 2820};
constexpr QSizeF kArea1366x768{13905, 6090};
// The default fall speed, and the learner's time from a word becoming clickable to its click.
constexpr int kTickMs = 80;
constexpr int kClickMs = 160;
// Faces of two blocks may touch by this much (two pixels).
constexpr double kTouch = 30;

const struct {
    const char* sentence;
    const char* bombs;
} kSentences[] = {
    {"Nevertheless , the inexperienced administrators underestimated the extraordinary complexity of "
     "the international negotiations , which eventually collapsed because nobody understood the "
     "responsibilities and obligations involved in them .",
     "administrator understands complicated"},
    {"Although the newly appointed representatives had considerable difficulties interpreting the "
     "complicated regulations , they finally reached an unexpected agreement about environmental "
     "protection and international cooperation , didn't they ?",
     "representative agreements"},
};

ExerciseGame::TextMeasure windowFonts() {
    QFont word(QStringLiteral("Arial"), 18);
    word.setBold(true);
    QFont hint;
    hint.setPointSize(12);
    return FontMeasure(word, hint);
}

struct Play {
    Outcome outcome = Outcome::Playing;
    QString lostAt;     // the word awaited when a block left the area
    QString overlap;    // the first chosen block found over another one, and when
    QStringList rested; // the chosen words read in their rows, at the win
};

// One game played by a learner who clicks the awaited word (the lowest block showing it) kClickMs
// after any of it came into the area, or after the last click when it was in already.
Play play(QSizeF area, const char* sentence, const char* bombs, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(0, 1);
    ExerciseState exercise;
    SetupSettings settings;
    ExerciseGame game(
        exercise, settings, [&] { return uniform(generator); }, windowFonts());
    game.places = {area.width(), area.height(), 0, 0};
    Play play;
    if (!game.Prepare(Mode::FallingWords, false, {sentence, bombs, {}, {}}))
        return play;
    game.places.areaHeight = std::max(area.height(), game.AreaNeed());
    game.LayOut(Mode::FallingWords, false);
    const QRectF inside(0, 0, game.places.areaWidth, game.places.areaHeight);
    QVector<int> chosen;
    QString answer;
    int now = 0;
    int lastClick = 0;
    int clickableSince = -1;
    for (int tick = 0; tick < 10000 && play.outcome == Outcome::Playing; ++tick) {
        now += kTickMs;
        play.outcome = game.FallTick();
        const QString awaited = exercise.AnswerPos <= exercise.AnswerWords.size()
                                    ? exercise.AnswerWords[exercise.AnswerPos - 1]
                                    : QString();
        if (play.outcome == Outcome::Lost)
            play.lostAt = awaited;
        if (play.outcome != Outcome::Playing)
            break;
        for (const int c : chosen)
            for (int j = 1; j <= exercise.WordCount && play.overlap.isEmpty(); ++j) {
                const QRectF common = game.blocks[c].shape & game.blocks[j].shape;
                if (j != c && game.blocks[j].shapeShown && common.width() > kTouch &&
                    common.height() > kTouch)
                    play.overlap = game.blocks[c].caption + " over " + game.blocks[j].caption + " at " +
                                   QString::number(now) + " ms";
            }
        int target = 0;
        for (int i = 1; i <= exercise.WordCount; ++i) {
            const ExerciseGame::Block& block = game.blocks[i];
            if (block.tag.isEmpty() && block.caption == awaited && block.label.intersects(inside) &&
                (!target || block.label.top() > game.blocks[target].label.top()))
                target = i;
        }
        if (!target)
            continue;
        if (clickableSince < 0)
            clickableSince = std::max(now, lastClick);
        if (now - clickableSince < kClickMs)
            continue;
        if (game.Choose(Mode::FallingWords, target, answer) == ExerciseGame::Choice::Wrong)
            break;
        chosen.append(target);
        lastClick = now;
        clickableSince = -1;
    }
    std::sort(chosen.begin(), chosen.end(), [&game](int a, int b) {
        const QPointF pa = game.blocks[a].label.topLeft(), pb = game.blocks[b].label.topLeft();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    for (const int c : chosen)
        play.rested << game.blocks[c].caption;
    return play;
}

TEST(FallingRowsTest, ALearnerClickingEachWordSoonAfterItComesInWinsAndReadsTheSentenceBuilt) {
    for (const QSizeF area : {kSmallestArea, kArea1366x768}) {
        for (const auto& s : kSentences) {
            for (unsigned seed = 1; seed <= 6; ++seed) {
                SCOPED_TRACE(testing::Message() << area.width() << " x " << area.height() << ", run " << seed
                                                << ": " << s.sentence);
                const Play result = play(area, s.sentence, s.bombs, seed);
                EXPECT_TRUE(result.outcome == Outcome::Won)
                    << "lost awaiting " << result.lostAt.toStdString();
                EXPECT_EQ(result.overlap.toStdString(), "");
                EXPECT_EQ(result.rested.join(' ').toStdString(), s.sentence);
            }
        }
    }
}

} // namespace
