/*
 * Checks the start, pause and stop switch of the game window and the setting of its time limit.
 * The tests write the play state, settings and exercise data straight into the window's session
 * and the global state, call StartGameProcess or SetGameTime, and read the controls back.
 * SetGameTime prepares the limit, clock text, bar and tick interval but leaves the tick stopped;
 * StartGameProcess starts and stops the tick without touching its interval.
 */
#include "GameWindowTest.h"
#include "Twips.h"

#include <QMenu>
#include <gtest/gtest.h>
#include <vector>

using PlayState = ExerciseSession::PlayState;
constexpr PlayState None = PlayState::None, Running = PlayState::Running, Paused = PlayState::Paused;

namespace {

using GameControlTest = GameWindowTest;

TEST_F(GameControlTest, ControlsAsCreated) {
    EXPECT_FALSE(form->tmrFallControl->isActive());
    EXPECT_FALSE(form->tmrHintFlash->isActive());
    EXPECT_EQ(form->tmrHintFlash->interval(), 500);
    EXPECT_EQ(form->imgTimeProgressInner->parentWidget(), form->picTimeProgress);

    // Element 0 of each array is a hidden template in its area.
    for (const QVector<EventLabel*>* blocks : {&form->lblSelect, &form->lblSelectB, &form->imgSelect}) {
        ASSERT_EQ(blocks->size(), 1);
        EXPECT_EQ(blocks->at(0)->parentWidget(), form->picMainArea);
        EXPECT_TRUE(blocks->at(0)->isHidden());
    }
    EXPECT_TRUE(form->lblSelect[0]->font().bold());
    EXPECT_GT(TwipsGeometry(form->lblSelect[0]).height(), 0);
    ASSERT_EQ(form->lblHintU.size(), 1);
    ASSERT_EQ(form->lblHintD.size(), 1);
    EXPECT_EQ(form->lblHintU[0]->parentWidget(), form->picHint);
    EXPECT_EQ(TwipsGeometry(form->lblHintU[0]).top(), 150);
    EXPECT_EQ(TwipsGeometry(form->lblHintD[0]).top(), 540);
    EXPECT_EQ(form->lblHintD[0]->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

struct StartCase {
    const char* name;
    PlayState before;
    std::vector<QString> calls;
    PlayState after;
};

// Each sequence starts with the controls in the running look, so that a call that should show the
// paused look has to change every one of them.
TEST_F(GameControlTest, StartPauseResumeAndStop) {
    // Any text but the exact "OFF" toggles: None and Paused go to Running, Running goes to Paused.
    // Two empty texts from None therefore pass through Running and end in Paused. From Running,
    // "off" and "OFF" both end in Paused, so only the row from None tells them apart: "off" runs
    // there, while "OFF" leaves None.
    const StartCase cases[] = {
        {"empty text from idle runs", None, {""}, Running},
        {"empty text twice from idle pauses", None, {"", ""}, Paused},
        {"OFF while idle stays idle", None, {"OFF"}, None},
        {"OFF while running stops", Running, {"OFF"}, Paused},
        {"empty text after OFF resumes", Running, {"OFF", ""}, Running},
        {"empty text while paused resumes", Paused, {""}, Running},
        {"lower-case off is no OFF", Running, {"off"}, Paused},
        {"lower-case off from idle runs", None, {"off"}, Running},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text from Paused resumes, which puts the controls in the running look. Only
        // then is the state under test written, so state and controls may disagree on purpose
        // before the calls.
        form->Session().SetPlayState(PlayState::Paused);
        form->StartGameProcess(QString());
        form->Session().SetPlayState(c.before);

        for (const QString& call : c.calls)
            form->StartGameProcess(call);

        // None and Paused share one look. "OFF" while idle must therefore still bring every
        // control to the stopped look, although the state does not change.
        const bool running = c.after == Running;
        EXPECT_EQ(form->Session().playState(), c.after);
        EXPECT_EQ(form->lblMenus[ButtonBarLayout::StartButton]->text(),
                  running ? QStringLiteral("暫停") : QStringLiteral("開始"));
        EXPECT_TRUE(
            samePicture(form->imgMenus[ButtonBarLayout::StartButton]->pixmap(),
                        running ? form->imgOnGame[1] : form->imgMenusPic[ButtonBarLayout::StartButton]));
        EXPECT_EQ(form->imgMenus[ButtonBarLayout::StartButton]->Tag, running ? "11" : "1");
        EXPECT_EQ(form->tmrFallControl->isActive(), running);
        EXPECT_EQ(form->picMainArea->isEnabled(), running);
        for (QMenu* menu : {form->mnuFile, form->mnuSetup, form->mnuHelp}) {
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->isEnabled(), !running);
            EXPECT_EQ(menu->menuAction()->isEnabled(), !running);
        }
    }
}

TEST_F(GameControlTest, AGreyedStartKeepsItsGreyedIconWhenTheGameStops) {
    form->SetMenuButtons(ButtonBarLayout::StartButton, ButtonBarLayout::GreyedLook);
    form->StartGameProcess("OFF");
    EXPECT_TRUE(samePicture(form->imgMenus[ButtonBarLayout::StartButton]->pixmap(),
                            form->imgMenusPicDisable[ButtonBarLayout::StartButton]));

    // With the normal look back, the same call gives the normal icon, so the greyed one above was
    // kept because of the button's look and not because "OFF" leaves icons alone.
    form->SetMenuButtons(ButtonBarLayout::StartButton, ButtonBarLayout::ActiveLook);
    form->StartGameProcess("OFF");
    EXPECT_TRUE(samePicture(form->imgMenus[ButtonBarLayout::StartButton]->pixmap(),
                            form->imgMenusPic[ButtonBarLayout::StartButton]));
}

TEST_F(GameControlTest, RunningKeepsTheTickInterval) {
    // 250 differs from the 1000 that SetGameTime sets, so a start that set the interval itself
    // would show.
    form->tmrFallControl->setInterval(250);
    form->Session().SetPlayState(PlayState::None);

    form->StartGameProcess(QString());

    EXPECT_TRUE(form->tmrFallControl->isActive());
    EXPECT_EQ(form->tmrFallControl->interval(), 250);
}

struct TimeCase {
    qint16 fallSpeed;
    qint16 wordCount;
    qint16 seconds;
    const char* shown;
};

TEST_F(GameControlTest, TimeLimitFollowsWordCountAndFallSpeed) {
    // The seconds per word are 3.5 at speed 30, 2 at 10, 5 at 80, 7 at 250 and 10 at 800. Rounding
    // half up would give 25 for 7 words at speed 30, and cutting off would give 31 for 9 words, so
    // the two rows together pin rounding to even.
    const TimeCase cases[] = {
        {30, 7, 24, "00:00:24"}, // 24.5 rounds to the even 24
        {30, 9, 32, "00:00:32"}, // 31.5 rounds to the even 32
        {30, 5, 18, "00:00:18"}, // 17.5 rounds to 18
        {10, 3, 6, "00:00:06"},
        {80, 4, 20, "00:00:20"},
        {250, 3, 21, "00:00:21"},
        {800, 12, 120, "00:02:00"},
        // A speed the settings do not offer leaves the limit in force, 3 seconds here.
        {55, 4, 3, "00:00:03"},
        {0, 7, 3, "00:00:03"},
        {100, 12, 3, "00:00:03"},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fallSpeed << " with " << c.wordCount);
        mdlCommon::State.Settings.FallSpeed = c.fallSpeed;
        form->Session().exercise().WordCount = c.wordCount;
        // No offered speed in the table gives 3 seconds, so a 3 afterwards means the limit was
        // left as it was. The interval of 80 likewise differs from the expected 1000.
        form->Session().exercise().TimeLeft = 3;
        form->tmrFallControl->setInterval(80);
        // A bar run half down by the last game.
        const QRectF bar = TwipsGeometry(form->picTimeProgress);
        ResizeTwips(form->imgTimeProgressInner, bar.width() / 2, bar.height());

        form->SetGameTime();

        EXPECT_EQ(form->Session().exercise().TimeLeft, c.seconds);
        // The total is not reset between rows. After the row with 120 seconds, the first speed
        // that is not offered must bring it down to the 3 in force.
        EXPECT_EQ(form->Session().exercise().TimeTotal, c.seconds);
        EXPECT_EQ(form->lblTimer->text(), c.shown);
        EXPECT_EQ(form->tmrFallControl->interval(), 1000);
        EXPECT_FALSE(form->tmrFallControl->isActive());
        const QRectF inner = TwipsGeometry(form->imgTimeProgressInner);
        EXPECT_EQ(inner.left(), 0);
        EXPECT_EQ(inner.width(), bar.width());
    }
}

} // namespace
