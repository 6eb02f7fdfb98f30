/*
 * Drives the message box through its public calls and reads the outcome from State.MessageResult,
 * the shared field the box writes its answer to. One group of tests checks the pure helpers that
 * pick texts and button places; the rest opens the single box instance, clicks or types, and then
 * pumps events until frmMessage::exists() turns false. That wait matters because the box is one
 * shared instance, and a leftover would be met by the next instance() call. MessageBox() and
 * ProgressMsgBox() return while the box is still open, whereas Ask() runs events itself until an
 * answer is there.
 */
#include "KeyPress.h"
#include "MessageBoxScript.h"
#include "PumpUntil.h"
#include "Sandbox.h"
#include "SharedState.h"
#include "TimeAllowance.h"
#include "frmMessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using mdlCommon::State;
using testsupport::SandboxTest;

namespace {

// Another window of the program, such as the explanation window.
class OtherWindow : public SingleForm<OtherWindow> {
public:
    void Form_Load() { setWindowTitle(QString::fromUtf8("本題解說")); }
};

// Fixture for the tests that open a box. The shared instance and the registered main window
// outlive a test body, so both are cleared after each test.
class MessageBoxTest : public SandboxTest {
protected:
    void TearDown() override {
        frmMessage::unload();
        // Runs events until no instance is left, so that the next test gets a new box and not one
        // that is still closing.
        platform::pumpUntil([] { return !frmMessage::exists(); }, testsupport::allowMs(2000));
        // The tests register a widget that is local to the test body, and it is already destroyed
        // here. Clearing the registration keeps the next test from being handed it.
        mdlCommon::SetMainForm(nullptr);
    }
};

// The break is put in front only when the text is shorter than the limit passed in: 29 characters
// get it, 30 do not. The real messages are checked on both sides of that limit.
TEST(MessageTexts, ShortTextsStandOneLineLower) {
    const QString breakThenText = "\r\n" + frmMessage::MessageText("2994");
    EXPECT_EQ(frmMessage::WithLeadingBreak(frmMessage::MessageText("2994"), 30), breakThenText);
    // The size is pinned to show why this message gets no break: 37 is above 30. QString counts
    // UTF-16 units, so a "\r\n" inside a text counts as two.
    EXPECT_EQ(frmMessage::MessageText("5").size(), 37);
    EXPECT_EQ(frmMessage::WithLeadingBreak(frmMessage::MessageText("5"), 30), frmMessage::MessageText("5"));
    EXPECT_EQ(frmMessage::MessageText("2982").size(), 35);
    EXPECT_FALSE(frmMessage::WithLeadingBreak(frmMessage::MessageText("2982"), 30).startsWith("\r\n"));
    // The exact boundary: a length equal to the limit already counts as long.
    EXPECT_EQ(frmMessage::WithLeadingBreak(QString(30, 'x'), 30), QString(30, 'x'));
    EXPECT_EQ(frmMessage::WithLeadingBreak(QString(29, 'x'), 30), "\r\n" + QString(29, 'x'));
    // A number without a text gives an empty string, not an error.
    EXPECT_EQ(frmMessage::MessageText("999"), "");
    // Progress notices have their own lookup, ProgressText, separate from MessageText.
    EXPECT_EQ(frmMessage::ProgressText("3001"), QString::fromUtf8("正在檢查與建立必要組件資料中...."));
    EXPECT_EQ(frmMessage::MessageText("4"),
              QString::fromUtf8("目前已有新版程式! \r\n\r\n您是否要現在進行更新?"));
}

// The title is read from State at the moment MessageText is called, so a text fetched earlier does
// not follow a later change of course.
TEST_F(MessageBoxTest, CourseTitleStandsBetweenTheBrackets) {
    State.SelectedCourseTitle = QString::fromUtf8("基礎英文");
    EXPECT_TRUE(
        frmMessage::MessageText("2974").startsWith(QString::fromUtf8("[基礎英文]的資料庫已經有更新！\r\n")));
    // Without a title the brackets stay and stand empty; the sentence is not reworded.
    State.SelectedCourseTitle.clear();
    EXPECT_TRUE(frmMessage::MessageText("2974").startsWith(QString::fromUtf8("[]的資料庫")));
}

// PlaceButtons returns the button set really used and the left edge of each button. The lone
// button's edge is the midpoint of the pair's edges, (1715 + 3250) / 2 = 2482.5, and a set with
// one button reports 0 for the second. The halves are exact in a double, so plain equality is
// enough.
TEST(MessageButtons, PlacedInTwips) {
    const std::tuple<const char*, const char*, double, double> cases[] = {
        {"OK", "OK", 2482.5, 0},
        {"OK_CANCEL", "OK_CANCEL", 1715, 3250},
        {"YES_NO", "YES_NO", 1715, 3250},
        {"OK_CANCEL_NO", "OK", 2482.5, 0}, // an unknown set still shows a button
        {"", "OK", 2482.5, 0},
    };
    // An unknown or empty set falls back to "OK", which is why the set shown is compared
    // separately from the set asked for.
    for (const auto& [asked, shown, first, second] : cases) {
        const auto place = frmMessage::PlaceButtons(asked);
        EXPECT_EQ(place.formType, shown) << asked;
        EXPECT_EQ(place.firstLeft, first) << asked;
        EXPECT_EQ(place.secondLeft, second) << asked;
    }
}

TEST_F(MessageBoxTest, AQuestionShowsItsButtonsAndAnswersThroughMessageResult) {
    // A stale answer is planted so that the empty result after the call proves that opening a box
    // clears it. Otherwise a caller could take the previous box's answer for this one's.
    State.MessageResult = "OLD";
    frmMessage& box = frmMessage::instance();
    box.MessageBox("40", 2, "OK_CANCEL", "2");
    EXPECT_EQ(State.MessageResult, "");
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.lblCaption->text(), QString::fromUtf8("詢問"));
    // The message has 11 characters, so it is a short one and the label starts with the extra
    // break.
    EXPECT_EQ(box.lblMessage->text(), "\r\n" + QString::fromUtf8("您確定要離開本程式嗎?"));
    // isVisibleTo(&box) asks about the button's own state relative to the box, so the result does
    // not depend on whether the box itself is on screen.
    EXPECT_TRUE(box.cmdOK->isVisibleTo(&box));
    EXPECT_TRUE(box.cmdCancel->isVisibleTo(&box));
    EXPECT_FALSE(box.cmdYes->isVisibleTo(&box));
    EXPECT_EQ(box.cmdCancel->text(), QString::fromUtf8("取消"));
    EXPECT_FALSE(box.picProgress->isVisibleTo(&box));

    // click() runs the handler before it returns, so the answer can be read on the next line,
    // while the removal of the box is waited for with a pump.
    box.cmdCancel->click();
    EXPECT_EQ(State.MessageResult, "CANCEL"); // set before the box is gone
    EXPECT_TRUE(platform::pumpUntil([] { return !frmMessage::exists(); }, testsupport::allowMs(2000)));
}

// Return and Enter press whichever button has the focus. Escape ignores the focus and gives the
// declining answer of the set: CANCEL, NO, or OK where that is the only button. Two tabs in
// OK_CANCEL go from OK to Cancel and round to OK again, hence the answer "OK" in that row.
TEST_F(MessageBoxTest, EnterPressesTheFocusedButtonAndEscDeclines) {
    const struct {
        const char* buttons;
        int tabs; // Tab presses before the key: each moves the focus to the next button
        Qt::Key key;
        const char* answer;
    } cases[] = {
        {"OK", 0, Qt::Key_Return, "OK"},
        {"OK", 0, Qt::Key_Enter, "OK"},
        {"OK", 0, Qt::Key_Escape, "OK"},
        {"OK_CANCEL", 0, Qt::Key_Return, "OK"},
        {"OK_CANCEL", 1, Qt::Key_Return, "CANCEL"},
        {"OK_CANCEL", 2, Qt::Key_Enter, "OK"},
        {"OK_CANCEL", 0, Qt::Key_Escape, "CANCEL"},
        {"OK_CANCEL", 1, Qt::Key_Escape, "CANCEL"},
        {"YES_NO", 0, Qt::Key_Enter, "YES"},
        {"YES_NO", 1, Qt::Key_Return, "NO"},
        {"YES_NO", 0, Qt::Key_Escape, "NO"},
    };
    // Each round uses a box of its own, since the focus must start on the first button for the tab
    // counts to hold.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.buttons) + " " + std::to_string(c.tabs) + " tabs " +
                     QKeySequence(c.key).toString().toStdString());
        frmMessage& box = frmMessage::instance();
        box.MessageBox("40", 2, c.buttons, "2");
        // The box opens with the focus on its first button.
        ASSERT_EQ(box.focusWidget(), std::string(c.buttons) == "YES_NO" ? box.cmdYes : box.cmdOK);
        for (int i = 0; i < c.tabs; ++i)
            testsupport::pressKey(&box, Qt::Key_Tab);
        // The key goes in after the tabs, so it meets the focus they left behind.
        testsupport::pressKey(&box, c.key);

        EXPECT_EQ(State.MessageResult, c.answer);
        // The old box has to be gone before the next round calls instance(), or that round would
        // start with this one's focus and buttons.
        EXPECT_TRUE(platform::pumpUntil([] { return !frmMessage::exists(); }, testsupport::allowMs(2000)));
    }

    // A progress notice is not answered by a key.
    frmMessage& box = frmMessage::instance();
    // A progress notice has no button to press, so neither key may close it.
    box.ProgressMsgBox("4000", 0, "", "0");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&box, &press);
    }
    // Lets a close that was merely queued take effect, so that the two checks below would notice
    // it.
    platform::pumpPending();
    EXPECT_TRUE(frmMessage::exists());
    EXPECT_TRUE(box.isVisible());
}

// Covers three states: a main window registered but not yet marked as loaded, one that is loaded,
// and none at all. Only the loaded one is disabled while the box is open.
TEST_F(MessageBoxTest, TheMainWindowIsDisabledOnlyOnceLoadedAndNeverCreated) {
    QWidget main;
    mdlCommon::SetMainForm(&main);

    // The window is registered, yet the flag alone keeps the box from disabling it.
    State.MainFormLoaded = false;
    frmMessage::instance().MessageBox("1", 1, "OK", "1");
    EXPECT_TRUE(main.isEnabled());
    frmMessage::instance().cmdOK->click();

    State.MainFormLoaded = true;
    frmMessage::instance().MessageBox("1", 1, "OK", "1");
    EXPECT_FALSE(main.isEnabled());
    frmMessage::instance().cmdOK->click();
    // No events are pumped in between: the main window must be usable again by the time the click
    // returns.
    EXPECT_TRUE(main.isEnabled());

    // Before the main window exists, answering a box touches nothing.
    mdlCommon::SetMainForm(nullptr);
    // MainFormLoaded is still true here, so the box has to cope with a null main window and cannot
    // rely on the flag.
    frmMessage::instance().MessageBox("5", 1, "OK", "1");
    frmMessage::instance().cmdOK->click();
    // Still null: the box did not create a main window in order to enable it.
    EXPECT_EQ(mdlCommon::MainForm(), nullptr);
    EXPECT_EQ(State.MessageResult, "OK");
}

// Being disabled does not stop a window from being activated, so the box must take the activation
// back itself. Otherwise keys would go to a window that cannot use them.
TEST_F(MessageBoxTest, AClickOnTheDisabledMainWindowGivesTheKeyboardBackToTheBox) {
    QWidget main;
    main.show();
    mdlCommon::SetMainForm(&main);
    State.MainFormLoaded = true;
    frmMessage& box = frmMessage::instance();
    box.MessageBox("40", 2, "OK_CANCEL", "2");
    // Activation comes from the window system some time after the window is shown. The test goes
    // on only once the box has it, so that the later loss and return are real.
    ASSERT_TRUE(platform::pumpUntil([&] { return box.isActiveWindow(); }, testsupport::allowMs(2000)));

    // The window manager activates the window clicked, disabled or not.
    main.activateWindow();
    // The condition is never true, so this runs events for the full 300 ms. That leaves time for
    // the main window to be activated and for the box to take the activation back.
    platform::pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(box.isActiveWindow());
    EXPECT_FALSE(main.isActiveWindow());

    // Once the box is answered, the main window keeps the activation it is given.
    box.cmdCancel->click();
    // The box must be gone first, as an open one would pull the activation back again.
    ASSERT_TRUE(platform::pumpUntil([] { return !frmMessage::exists(); }, testsupport::allowMs(2000)));
    main.activateWindow();
    EXPECT_TRUE(platform::pumpUntil([&] { return main.isActiveWindow(); }, testsupport::allowMs(2000)));
    // Reaching the activation once is not enough: a late reaction of the closed box could still
    // take it away, so events run a little longer before the last check.
    platform::pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(main.isActiveWindow());
}

// Unlike the main window, the other window stays enabled, so only the activation decides whether
// the learner's keys reach the question.
TEST_F(MessageBoxTest, AQuestionStaysAboveAnotherWindowOfTheProgramUntilItIsAnswered) {
    // Another window of the program, enabled while the box asks (an explanation reopened by a
    // course reload): the window system activates it when it opens and when it is clicked.
    const struct {
        const char* name;
        bool openedWhileAsking;
    } cases[] = {
        {"opened while the box asks", true},
        {"clicked while the box asks", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OtherWindow& other = OtherWindow::instance();
        // In the "clicked" case the other window is on screen before the box opens; in the
        // "opened" case it appears afterwards, below.
        if (!c.openedWhileAsking)
            other.show();
        frmMessage& box = frmMessage::instance();
        box.MessageBox("50", 1, "OK", "4");
        ASSERT_TRUE(platform::pumpUntil([&] { return box.isActiveWindow(); }, testsupport::allowMs(2000)));

        if (c.openedWhileAsking)
            other.show();
        other.activateWindow();
        // A fixed wait, as the check is that the box still has the activation after things settle,
        // not that it had it once.
        platform::pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(box.isActiveWindow());
        EXPECT_FALSE(other.isActiveWindow());

        // The learner's Enter goes where the window system sends it: to the box.
        QWidget* receiver = QApplication::focusWidget();
        // focusWidget() is null when no window of the program has the keyboard, and sending an
        // event to null must not happen.
        ASSERT_TRUE(receiver);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(receiver, &enter);
        // Had the other window kept the focus, it would have received the key and the result would
        // still be empty.
        EXPECT_EQ(State.MessageResult, "OK");
        ASSERT_TRUE(platform::pumpUntil([] { return !frmMessage::exists(); }, testsupport::allowMs(2000)));

        // Answered, the box is gone and the other window keeps the activation it is given.
        other.activateWindow();
        EXPECT_TRUE(platform::pumpUntil([&] { return other.isActiveWindow(); }, testsupport::allowMs(2000)));
        // Unloaded in each round so that the next case starts with a new window that has not been
        // shown yet.
        OtherWindow::unload();
        ASSERT_TRUE(platform::pumpUntil([] { return !OtherWindow::exists(); }, testsupport::allowMs(2000)));
    }
}

// A notice asks nothing, so it must not lock the main window. MessageResult reads "OK" although no
// button was pressed.
TEST_F(MessageBoxTest, AProgressNoticeLeavesOkAndTheMainWindowAlone) {
    QWidget main;
    main.setEnabled(true);
    mdlCommon::SetMainForm(&main);
    State.MainFormLoaded = true;

    frmMessage& box = frmMessage::instance();
    box.ProgressMsgBox("4000", 0, "", "0");
    EXPECT_EQ(State.MessageResult, "OK");
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(box.lblCaption->text(), QString::fromUtf8("請稍候"));
    EXPECT_EQ(box.lblMessage->text(), "\r\n" + frmMessage::ProgressText("4000"));
    EXPECT_TRUE(box.picProgress->isVisibleTo(&box));
    EXPECT_FALSE(box.cmdOK->isVisibleTo(&box));

    // A second call on the open notice changes it in place; with these arguments the caption
    // becomes empty.
    box.ProgressMsgBox("3000", 0, "", "1");
    EXPECT_EQ(box.lblCaption->text(), "");

    // The program ends a notice by unloading it, since it has no button. The main window is as
    // enabled afterwards as it was before.
    frmMessage::unload();
    EXPECT_TRUE(platform::pumpUntil([] { return !frmMessage::exists(); }, testsupport::allowMs(2000)));
    EXPECT_TRUE(main.isEnabled());
}

// The shine moves 200 to the right per tick from 30 and, once past the bar's end, starts again at
// -1215, left of the bar, so that it slides in instead of popping up.
TEST_F(MessageBoxTest, TheShineSweepsTheBarAndStartsAgainOutsideIt) {
    frmMessage& box = frmMessage::instance();
    box.ProgressMsgBox("6000", 0, "", "0");
    // With the timer stopped, only the ticks given below move the shine and the positions can be
    // compared exactly.
    box.tmrProgressFlash->stop();
    EXPECT_EQ(box.flashLeft(), 30);
    QList<double> lefts;
    // 28 ticks cover the way across, the jump back and one step after it. Entry n holds the place
    // after n + 1 ticks: lefts[24] is 30 + 25 * 200 = 5030.
    for (int tick = 0; tick < 28; ++tick) {
        box.tmrProgressFlash_Timer();
        lefts << box.flashLeft();
    }
    EXPECT_EQ(lefts.first(), 230);
    EXPECT_EQ(lefts[24], 5030);
    EXPECT_EQ(lefts[25], 5230);
    EXPECT_EQ(lefts[26], -1215); // 5430 is past the bar's end
    EXPECT_EQ(lefts[27], -1015);
}

// Ask does not return before the box is answered, so the answer has to be scripted beforehand.
TEST_F(MessageBoxTest, AskWaitsForTheAnswerWhileEventsRun) {
    testsupport::MessageBoxScript script;
    script.answer("4", "NO");
    bool timerRan = false;
    // A zero timer fires only from an event loop, so it proves that Ask keeps events running while
    // it waits.
    QTimer::singleShot(0, [&] { timerRan = true; });
    EXPECT_EQ(frmMessage::Ask("4", 2, "YES_NO", "3"), "NO");
    EXPECT_TRUE(timerRan);
    // No answer was scripted for this message, and it comes back with "OK".
    EXPECT_EQ(frmMessage::Ask("2986", 0, "OK", "0"), "OK");
    EXPECT_EQ(script.shown(), QStringList({"4", "2986"}));
}

} // namespace
