// The end of an exercise: what goes to the web service, the completion window and its four buttons.
#include "ExerciseWindowTest.h"
#include "KeyPress.h"
#include "TimeAllowance.h"
#include "frmMessage.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

using mdlCommon::State;
using testsupport::FakeMediaPlayer;

using PlayState = ExerciseSession::PlayState;

namespace {

// These two texts tell a won window from a lost one; openOver borrows the first because it opens
// the window without any game having ended.
const char* const kWon = "恭喜您，本題已完成，請選取下一動作……";
const char* const kLost = "很抱歉，時間已超過，本題失敗，請選取下一動作……";

// winE1 and loseE2 play an exercise to its real end, uploads included, while openOver merely
// selects a node and creates the window through instance(), which is enough for the tests of the
// buttons. The window is a single shared object, so a test that opens it again first waits with
// closedAndBack until the last one has gone.
class CompletionTest : public ExerciseWindowTest {
protected:
    // The window over the exercise just played (the selected node), faded in.
    frmCompleteMessage& openOver(const QString& key) {
        click(key);
        frmCompleteMessage& window = frmCompleteMessage::instance();
        // No game has ended here, so the label gets its text by hand.
        window.lblMessage[0]->setText(QString::fromUtf8(kWon));
        fadeDone<frmCompleteMessage>();
        return window;
    }

    // Whether the window has faded out and given the main window back.
    bool closedAndBack() const {
        // Both conditions must hold at once, since the window fades out over time and the main
        // window is usable again only at the end. If kWaitMs runs out the result is false, so
        // callers wrap the call in an assertion.
        return platform::pumpUntil([this] { return !frmCompleteMessage::exists() && form->isEnabled(); },
                                   kWaitMs);
    }

    // Plays the four words of the sentence in order, so the click on "." completes it. The window
    // comes some time after that click and has to be waited for.
    void winE1() {
        start(ExerciseGame::FallingWords, "QUIZ_E1");
        for (const char* word : {"I", "am", "here", "."})
            emit block(word)->Click();
        ASSERT_TRUE(platform::pumpUntil([] { return frmCompleteMessage::exists(); }, kWaitMs));
    }

    // With one second left, a single tick takes the time to 0 and loses the game. Unlike a win,
    // the window is there as soon as the tick returns, so nothing is waited for.
    void loseE2() {
        start(ExerciseGame::ReshuffledWords, "QUIZ_E2");
        form->Session().exercise().TimeLeft = 1;
        form->tmrFallControl_Timer();
        ASSERT_TRUE(frmCompleteMessage::exists());
    }
};

TEST_F(CompletionTest, AWinShowsItsTextAndSendsTheProgressAlone) {
    winE1();
    frmCompleteMessage& window = frmCompleteMessage::instance();
    EXPECT_EQ(window.lblMessage[0]->text(), QString::fromUtf8(kWon));
    EXPECT_EQ(window.lblCaption->text(), QString::fromUtf8("訊息"));
    QStringList captions;
    for (QPushButton* button : window.cmdButtons)
        captions << button->text();
    // This order is what the indices elsewhere rely on: 0 is 下題, 1 is 朗讀, 2 is 重做 and 3 is 確認.
    EXPECT_EQ(captions, QString::fromUtf8("下題,朗讀,重做,確認").split(','));
    // One connection check, then the progress with flag=3. No error counts are sent on a win.
    EXPECT_EQ(requests(), QStringList({"p_getconn.asp key=k&y",
                                       "p_qev_setprogress.asp key=k&y&pno=P7&courseId=C1&unitid=E1&flag=3"}));
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(form->Session().playState(), PlayState::None);
}

TEST_F(CompletionTest, ALossSendsTheErrorCountsAndTheProgressBeforeTheWindowShowsItsText) {
    testsupport::insertRows(userDb, "mistakes", {{"E1A", 2}});
    loseE2();
    EXPECT_EQ(frmCompleteMessage::instance().lblMessage[0]->text(), QString::fromUtf8(kLost));
    // Each upload makes its own connection check, hence two pairs. The row {"E1A", 2} becomes
    // errstr=E1A:2 although the lost exercise is E2, so the counts sent are not limited to the
    // exercise just played.
    EXPECT_EQ(requests(), QStringList({"p_getconn.asp key=k&y",
                                       "p_qev_proc_seterr.asp key=k&y&pno=P7&courseId=C1&errstr=E1A:2",
                                       "p_getconn.asp key=k&y",
                                       "p_qev_setprogress.asp key=k&y&pno=P7&courseId=C1&unitid=E2&flag=2"}));
    EXPECT_FALSE(form->isEnabled());
    // The service is told flag=2 while the local record reads 3.
    EXPECT_EQ(visited("E2"), "3") << "a lost exercise keeps its mark";
}

TEST_F(CompletionTest, OfflineTheNoticesComeWhereTheirUploadsAre) {
    // An empty answer to the connection check counts as offline, so the upload behind it is
    // replaced by a notice.
    service.reply("p_getconn.asp", "");
    QList<bool> windowAtNotice;
    // Records, at the moment each notice is shown, whether the completion window exists already;
    // the order could not be told afterwards.
    QObject::connect(&frmMessage::notifier(), &frmMessageNotifier::shown, form,
                     [&](const QString&, bool) { windowAtNotice << frmCompleteMessage::exists(); });

    loseE2();
    // A loss has two uploads, so two notices, and both come before the window opens.
    EXPECT_EQ(windowAtNotice, QList<bool>({false, false}));
    frmCompleteMessage::instance().cmdButtons[3]->click();
    ASSERT_TRUE(closedAndBack());

    winE1();
    // A win uploads after its window has opened, so the third notice has to be waited for, and it
    // must be closed again before the main window's state is checked.
    ASSERT_TRUE(
        platform::pumpUntil([&] { return windowAtNotice.size() == 3 && !frmMessage::exists(); }, kWaitMs));
    EXPECT_TRUE(windowAtNotice.last());
    EXPECT_EQ(messages(), QStringList({"1", "1", "1"}));
    // The notice's OK does not give the main window back while the completion window is open.
    EXPECT_TRUE(frmCompleteMessage::exists());
    EXPECT_FALSE(form->isEnabled());
}

// An installation whose settings name no course service keeps the records on this computer and
// says nothing of a network, at a wrong word or at either end of an exercise.
TEST_F(CompletionTest, WithoutACourseServiceTheRecordsStayHereAndNothingIsSaid) {
    State.ServerBaseUrl.clear();
    {
        // Lives only for this block, to close the error window that the wrong word brings up.
        const ErrorWindowCloser closer;
        start(ExerciseGame::ReshuffledWords, "QUIZ_E1");
        // The sentence begins with "I", so "am" is wrong as a first choice and adds one mistake.
        emit block("am")->Click();
        EXPECT_EQ(closer.closed(), 1);
    }
    EXPECT_EQ(mistakes(), "E1B:1");
    // The mark is 2 while the exercise is in play and becomes 3 once it is won further down.
    EXPECT_EQ(visited("E1"), "2");
    EXPECT_EQ(form->Session().playState(), PlayState::Running);

    loseE2();
    frmCompleteMessage::instance().cmdButtons[3]->click();
    ASSERT_TRUE(closedAndBack());
    winE1();
    EXPECT_EQ(visited("E1"), "3");
    EXPECT_EQ(visited("E2"), "3");
    // The loss and the win in between leave the count in place, as there was nowhere to send it.
    EXPECT_EQ(mistakes(), "E1B:1");
    frmCompleteMessage::instance().cmdButtons[3]->click();
    ASSERT_TRUE(closedAndBack());

    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(requests().isEmpty());
}

// A service that takes a request and never answers costs a lost exercise one short wait: the
// uploads after it count as offline at once.
TEST_F(CompletionTest, AHungServiceCostsALossOneShortWait) {
    // Each case pairs the page that hangs with the complete list of requests expected. In the
    // second the connection check succeeds and the error upload hangs; the progress upload then
    // does not even repeat the check.
    const std::pair<const char*, QStringList> cases[] = {
        {"p_getconn.asp", {"p_getconn.asp key=k&y"}},
        {"p_qev_proc_seterr.asp",
         {"p_getconn.asp key=k&y", "p_qev_proc_seterr.asp key=k&y&pno=P7&courseId=C1&errstr="}},
    };
    for (const auto& [page, asked] : cases) {
        SCOPED_TRACE(page);
        // The first case left this page hanging, and the second needs it to answer. The hang is
        // set afterwards so that it has the last word when both name the same page.
        service.reply("p_getconn.asp", "ONLINE 2012/01/31");
        service.hang(page);
        // Moves both starting marks, so that requests() and messages() report this round alone.
        requestsAtStart = service.requests().size();
        shownAtStart = script.shown().size();
        QElapsedTimer clock;
        clock.start();

        loseE2();

        EXPECT_LT(clock.elapsed(), 5000 + testsupport::allowMs(3000));
        // Both uploads give a notice, including the one that was never tried.
        EXPECT_EQ(messages(), QStringList({"1", "1"}));
        EXPECT_EQ(requests(), asked);
        frmCompleteMessage::instance().cmdButtons[3]->click();
        ASSERT_TRUE(closedAndBack());
    }
}

TEST_F(CompletionTest, NextPassesOverUnitsToTheNextExerciseAndBuildsItToWaitForStart) {
    // A unit between the two exercises whose id holds an exercise key's beginning is a unit still.
    testsupport::insertRows(courseDb, "unittree", {{"PQUIZ_X", "R", "look-alike", "F", QVariant(), 8}});
    // Reads the tree again so that the added row takes its place between the exercises.
    form->GetListTree();
    for (const bool autoExplain : {false, true}) {
        SCOPED_TRACE(autoExplain);
        // Off while openOver selects the node, so that the case's value, set afterwards, bears on
        // the 下題 button alone.
        State.Settings.AutoExplain = false;
        form->Session().SetMode(ExerciseGame::FallingWords);
        frmCompleteMessage& window = openOver("QUIZ_E2");
        State.Settings.AutoExplain = autoExplain;

        window.cmdButtons[0]->click();

        EXPECT_EQ(form->SelectedNodeKey(), "QUIZ_E3");
        EXPECT_EQ(State.CurrentUnitId, "E3");
        EXPECT_EQ(State.CurrentNodeKey, "QUIZ_E2") << "only selected, not handled as a click";
        EXPECT_EQ(form->Session().playState(), PlayState::None);
        EXPECT_TRUE(form->stbStatus->currentMessage().contains(QString::fromUtf8("unit practice")));
        QStringList words;
        for (int i = 1; i < form->lblSelect.size(); ++i)
            if (!form->lblSelect[i]->isHidden())
                words << form->lblSelect[i]->text();
        EXPECT_EQ(words, QStringList({"we", "go", "."}));
        EXPECT_EQ(State.GeneralFormOpen, autoExplain);
        // With AutoExplain on, the explanation window may keep the main window disabled, so it is
        // enough then that the completion window has gone.
        ASSERT_TRUE(closedAndBack() || (autoExplain && !frmCompleteMessage::exists()));
        if (frmGeneralForm::exists()) {
            frmGeneralForm::instance().imgClose_Click();
            ASSERT_TRUE(platform::pumpUntil([] { return !frmGeneralForm::exists(); }, kWaitMs));
        }
        EXPECT_TRUE(form->isEnabled());
        // Its node, clicked now, is the exercise in play already.
        click("QUIZ_E3");
        EXPECT_EQ(State.CurrentNodeKey, "QUIZ_E2");
    }
}

TEST_F(CompletionTest, NextAfterTheLastExerciseKeepsItAndCloses) {
    form->Session().SetMode(ExerciseGame::ReshuffledWords);
    frmCompleteMessage& window = openOver("QUIZ_E3");
    window.cmdButtons[0]->click();
    // Nothing follows E3, so the selection stays where it is.
    EXPECT_EQ(form->SelectedNodeKey(), "QUIZ_E3");
    EXPECT_EQ(State.CurrentUnitId, "E3");
    EXPECT_TRUE(closedAndBack());
}

TEST_F(CompletionTest, ReadAloudRedoAndConfirm) {
    frmCompleteMessage& window = openOver("QUIZ_E3");
    window.cmdButtons[1]->click();
    // Reading aloud does not start the fade, so a second click plays the voice again.
    window.cmdButtons[1]->click();
    EXPECT_EQ(FakeMediaPlayer::played(), QStringList({voice("e3voice"), voice("e3voice")}));
    EXPECT_TRUE(frmCompleteMessage::exists());
    EXPECT_FALSE(form->isEnabled());

    // Redo starts the same exercise at once; the main window is usable once the window has gone.
    State.Settings.AutoSound = false;
    window.cmdButtons[2]->click();
    EXPECT_EQ(form->Session().playState(), PlayState::Running);
    EXPECT_EQ(State.CurrentUnitId, "E3");
    EXPECT_TRUE(form->tmrFallControl->isActive());
    EXPECT_TRUE(closedAndBack());

    // The game that 重做 started is left through the button bar before another node is clicked.
    form->picMenus_Click(ButtonBarLayout::RedoButton);
    frmCompleteMessage& again = openOver("QUIZ_E1");
    again.cmdButtons[3]->click();
    EXPECT_TRUE(closedAndBack());
    EXPECT_EQ(form->Session().playState(), PlayState::None);
}

TEST_F(CompletionTest, ASecondClickOnAButtonOfAFadingWindowDoesNothing) {
    // A double click on 重做: the game the first click started keeps running.
    State.Settings.AutoSound = false;
    frmCompleteMessage& window = openOver("QUIZ_E3");
    window.cmdButtons[2]->click();
    window.cmdButtons[2]->click();
    EXPECT_EQ(form->Session().playState(), PlayState::Running);
    EXPECT_TRUE(form->tmrFallControl->isActive());
    EXPECT_TRUE(closedAndBack());

    // A double click on 下題 goes one exercise on, not two.
    form->picMenus_Click(ButtonBarLayout::RedoButton);
    frmCompleteMessage& next = openOver("QUIZ_E1");
    next.cmdButtons[0]->click();
    // Arrives while the window is still fading. Had it counted, the selection would have gone on
    // from E2 to E3.
    next.cmdButtons[0]->click();
    EXPECT_EQ(form->SelectedNodeKey(), "QUIZ_E2");
    EXPECT_TRUE(closedAndBack());
}

TEST_F(CompletionTest, TheWindowManagersCloseDoesWhatConfirmDoes) {
    frmCompleteMessage& window = openOver("QUIZ_E1");
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    // The event is marked spontaneous, as one from the window system is, and goes straight to
    // notify because sendEvent would clear that mark.
    QApplication::instance()->notify(&window, &close);

    // The event is refused so that Qt does not close the window at once; the fade closes it later.
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(frmCompleteMessage::exists()) << "it fades out first";
    EXPECT_TRUE(closedAndBack());
    EXPECT_EQ(form->SelectedNodeKey(), "QUIZ_E1");
}

TEST_F(CompletionTest, EnterPressesTheFocusedButtonAndEscConfirms) {
    // The last case shows that Esc does not press the focused button: with the focus on 重做, no
    // game is started.
    const struct {
        const char* name;
        int tabs; // the focus starts on 確認; Tab goes round to 下題, then 朗讀, 重做
        Qt::Key key;
        const char* selectedAfter;
        PlayState playAfter;
        bool readAloud;
    } cases[] = {
        {"Enter as the window opens", 0, Qt::Key_Return, "QUIZ_E1", PlayState::None, false},
        {"Enter on 下題", 1, Qt::Key_Return, "QUIZ_E2", PlayState::None, false},
        {"Enter on 朗讀", 2, Qt::Key_Return, "QUIZ_E1", PlayState::None, true},
        {"keypad Enter on 重做", 3, Qt::Key_Enter, "QUIZ_E1", PlayState::Running, false},
        {"Esc", 0, Qt::Key_Escape, "QUIZ_E1", PlayState::None, false},
        {"Esc on 重做", 3, Qt::Key_Escape, "QUIZ_E1", PlayState::None, false},
    };
    State.Settings.AutoSound = false;
    State.Settings.AutoExplain = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list of played files is shared by all rounds, so an earlier 朗讀 would otherwise count
        // for this one.
        FakeMediaPlayer::played().clear();
        frmCompleteMessage& window = openOver("QUIZ_E1");
        for (int i = 0; i < c.tabs; ++i)
            testsupport::pressKey(&window, Qt::Key_Tab);
        testsupport::pressKey(&window, c.key);

        EXPECT_EQ(form->SelectedNodeKey(), c.selectedAfter);
        EXPECT_EQ(form->Session().playState(), c.playAfter);
        EXPECT_EQ(!FakeMediaPlayer::played().isEmpty(), c.readAloud);
        if (c.readAloud) {
            EXPECT_TRUE(frmCompleteMessage::exists()) << "read aloud leaves the window open";
            frmCompleteMessage::instance().cmdButtons[3]->click();
        }
        EXPECT_TRUE(closedAndBack());
        // The 重做 case leaves a game running, which must not carry over into the next round.
        form->picMenus_Click(ButtonBarLayout::RedoButton);
    }
}

} // namespace
