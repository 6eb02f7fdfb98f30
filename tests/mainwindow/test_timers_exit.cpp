/*
 * Drives the main window's timers and its exit question through the fixture's `form`, mostly by
 * calling the window's handlers directly and checking the state left behind. Most tests run a
 * table of cases or a list of variants over the same window, so each pass first sets the nodes,
 * tags and play state it depends on. Message boxes are answered by a MessageBoxScript, which must
 * have its answer before the question is raised. Effects that need the event loop are awaited with
 * pumpUntil, whose time limit matters only on failure. The last test sends keys through the
 * toolkit's window-system entry, so that shortcuts compete with the focused widget as for a real
 * key.
 */
#include "MainFormTest.h"
#include "MessageBoxScript.h"
#include "PageScript.h"
#include "frmGeneralForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <vector>

// The toolkit's own entry for a key that the window system reports to a window: shortcuts are
// tried first, as for a real key.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers, const QString& text = QString(),
                                    bool autorepeat = false, ushort count = 1);

using mdlCommon::State;

using PlayState = ExerciseSession::PlayState;

namespace {

using TimersTest = MainFormTest;

// The tree passed as parent appends the item and owns it, so treMain->clear() also deletes it. The
// key is both the visible text and the data under NodeKeyRole.
QTreeWidgetItem* addNode(frmMain& form, const QString& key) {
    auto* node = new QTreeWidgetItem(form.treMain, QStringList(key));
    node->setData(0, frmMain::NodeKeyRole, key);
    return node;
}

TEST_F(TimersTest, TimersAsCreated) {
    EXPECT_EQ(form->tmrFormMoveControl->interval(), 800);
    EXPECT_EQ(form->tmrMessage->interval(), 1000);
    EXPECT_EQ(form->tmrReloadClassWaitProc->interval(), 3000);
    EXPECT_EQ(form->tmrSyncMessageWait->interval(), 1000);
    EXPECT_TRUE(form->tmrFormMoveControl->isActive());
    // tmrSyncMessageWait is cast to QTimer* because a braced list in a range-for needs a single
    // element type.
    for (QTimer* timer :
         {form->tmrMessage, form->tmrReloadClassWaitProc, static_cast<QTimer*>(form->tmrSyncMessageWait)})
        EXPECT_FALSE(timer->isActive());
}

// Each tick is a direct call of the handler, so the blinking is followed step by step without
// waiting for the 800 ms interval.
TEST_F(TimersTest, StartButtonBlinksOnlyOnAnExerciseWithButtonFiveEnabled) {
    // The values index the `expected` array below, so both must keep the same order. Keep is 0 and
    // stands for the marker picture, meaning the tick left the picture alone.
    enum Icon { Keep, StartGrey, Start, Pause0, Pause1 };
    const struct {
        const char* name;
        const char* key; // nullptr: no node selected
        bool buttonEnabled;
        bool windowEnabled;
        const char* tag;
        // Tag and picture expected after each successive tick; a tick starts from the tag the last
        // one left. From "0", the first gives "1" with Start, the second "0" with StartGrey.
        std::vector<std::pair<const char*, Icon>> ticks;
    } cases[] = {
        {"waiting exercise", "QUIZ_A0101", true, true, "0", {{"1", Start}, {"0", StartGrey}, {"1", Start}}},
        {"paused exercise", "QUIZ_A0101", true, true, "1", {{"0", StartGrey}, {"1", Start}}},
        {"running game", "QUIZ_A0101", true, true, "10", {{"11", Pause1}, {"10", Pause0}, {"11", Pause1}}},
        {"running game from its pause icon", "QUIZ_A0101", true, true, "11", {{"10", Pause0}}},
        {"while a message box waits", "QUIZ_A0101", true, false, "0", {{"1", Start}}},
        {"unit node", "A0101", true, true, "0", {{"0", Keep}, {"0", Keep}}},
        {"unit whose id begins with QUIZ", "QUIZ1", true, true, "0", {{"0", Keep}}},
        {"unit whose id holds QUIZ", "AQUIZ", true, true, "0", {{"0", Keep}}},
        {"no node selected", nullptr, true, true, "0", {{"0", Keep}}},
        {"button 5 greyed", "QUIZ_A0101", false, true, "10", {{"10", Keep}}},
        {"tag that is no number", "QUIZ_A0101", true, true, "x", {{"x", Keep}}},
        {"another number moves on without a picture", "QUIZ_A0101", true, true, "5", {{"6", Keep}}},
    };
    const QPixmap marker(3, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the nodes of the previous case. With a null key the tree then stays empty, so
        // there is no current item.
        form->treMain->clear();
        if (c.key) {
            addNode(*form, "COURSE");
            QTreeWidgetItem* node = addNode(*form, c.key);
            form->treMain->setCurrentItem(node);
        }
        // Done before the marker and tag are set, so that any picture this call gives the button
        // is replaced before the first tick.
        form->SetMenuButtons(ButtonBarLayout::StartButton,
                             c.buttonEnabled ? ButtonBarLayout::ActiveLook : ButtonBarLayout::GreyedLook);
        form->setEnabled(c.windowEnabled);
        form->imgMenus[ButtonBarLayout::StartButton]->setPixmap(marker);
        form->imgMenus[ButtonBarLayout::StartButton]->Tag = c.tag;

        for (const auto& [tag, icon] : c.ticks) {
            form->tmrFormMoveControl_Timer();
            EXPECT_EQ(form->imgMenus[ButtonBarLayout::StartButton]->Tag, tag);
            const QPixmap expected[] = {marker, form->imgMenusPicDisable[ButtonBarLayout::StartButton],
                                        form->imgMenusPic[ButtonBarLayout::StartButton], form->imgOnGame[0],
                                        form->imgOnGame[1]};
            EXPECT_TRUE(samePicture(form->imgMenus[ButtonBarLayout::StartButton]->pixmap(), expected[icon]))
                << "after tag " << tag;
        }
        form->setEnabled(true);
    }
}

TEST_F(TimersTest, OneShotTimersTickOnce) {
    // The caller's protocol of the reload: clear the flag, arm the timer, wait for the flag.
    State.CourseCode = "A0";
    // Cleared before the timer is armed; a flag still true from earlier would end the wait before
    // the tick.
    State.CourseReloaded = false;
    const CourseChooserCloser closer;
    // Shortens the 3000 ms seen in TimersAsCreated, so that the test does not wait for the real
    // interval.
    form->tmrReloadClassWaitProc->setInterval(5);
    form->tmrReloadClassWaitProc->start();
    EXPECT_TRUE(platform::pumpUntil([] { return State.CourseReloaded; }, 5000));
    EXPECT_FALSE(form->tmrReloadClassWaitProc->isActive());

    // A tag that names no message, so the tick raises no box that would need an answer. It is not
    // empty, so finding it empty at the end shows that the tick cleared it.
    form->tmrSyncMessageWait->Tag = "NOTHING_TO_SAY";
    for (QTimer* timer : {form->tmrMessage, static_cast<QTimer*>(form->tmrSyncMessageWait)}) {
        timer->setInterval(5);
        timer->start();
        // Nothing here stops the timer, so its becoming inactive is the sign that it ticked once
        // and did not rearm.
        EXPECT_TRUE(platform::pumpUntil([timer] { return !timer->isActive(); }, 5000));
    }
    EXPECT_TRUE(form->tmrSyncMessageWait->Tag.isEmpty());
}

// An empty tag gives the same message as "SYNC". Tags match by exact case: "sync" shows nothing,
// yet the timer is still stopped and the tag cleared.
TEST_F(TimersTest, SyncMessageByTag) {
    const struct {
        const char* tag;
        QStringList shown;
    } cases[] = {
        {"CLEAR_ERROR", {"2994"}},
        {"CLEAR_SCHEDULE", {"2995"}},
        {"SYNC", {"50"}},
        {"", {"50"}},
        {"OTHER", {}},
        {"sync", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        testsupport::MessageBoxScript script;
        form->tmrSyncMessageWait->Tag = c.tag;
        // Started so that the later inactive check proves the handler stopped it, since the
        // handler is called directly and not by a timeout.
        form->tmrSyncMessageWait->start();

        form->tmrSyncMessageWait_Timer();

        EXPECT_EQ(script.shown(), c.shown);
        EXPECT_FALSE(form->tmrSyncMessageWait->isActive());
        EXPECT_TRUE(form->tmrSyncMessageWait->Tag.isEmpty());
        EXPECT_FALSE(frmMessage::exists()); // answered
    }
}

TEST_F(TimersTest, InvisableAllObjectKeepsTheHintsOnlyForHoldHint) {
    for (const char* style : {"HOLD_HINT", "hold_hint", ""}) {
        SCOPED_TRACE(style);
        for (EventLabel* label :
             {form->lblSelect[0], form->lblSelectB[0], form->lblHintU[0], form->lblHintD[0]}) {
            // Text and visibility are set again for each style, because the previous pass may have
            // cleared them.
            label->setText("word");
            label->show();
        }
        form->imgSelect[0]->show();

        form->InvisableAllObject(style);

        for (EventLabel* word : {form->lblSelect[0], form->lblSelectB[0]}) {
            // isHidden() reads the widget's own hidden state, so the result does not depend on
            // whether its parents are shown.
            EXPECT_TRUE(word->isHidden());
            EXPECT_TRUE(word->text().isEmpty());
        }
        EXPECT_TRUE(form->imgSelect[0]->isHidden());
        // The comparison is case-sensitive: "HOLD_HINT" leaves the hints shown with "word", while
        // "hold_hint" and "" hide and empty them.
        const bool kept = QString(style) == "HOLD_HINT";
        for (EventLabel* hint : {form->lblHintU[0], form->lblHintD[0]}) {
            EXPECT_EQ(hint->isHidden(), !kept);
            EXPECT_EQ(hint->text(), kept ? "word" : "");
        }
    }
}

TEST_F(TimersTest, CloseOtherUpFormWithNothingOpen) {
    // Comparing the top-level windows before and after shows that the call creates none, for
    // example by building a form merely to close it.
    const QWidgetList before = QApplication::topLevelWidgets();
    form->CloseOtherUpForm();
    EXPECT_FALSE(State.SearchFormOpen);
    EXPECT_FALSE(State.ErrSentenceFormOpen);
    EXPECT_EQ(QApplication::topLevelWidgets(), before);
    EXPECT_TRUE(form->isVisible());

    // Flags left set without their windows are cleared all the same.
    State.SearchFormOpen = true;
    State.ErrSentenceFormOpen = true;
    form->CloseOtherUpForm();
    EXPECT_FALSE(State.SearchFormOpen);
    EXPECT_FALSE(State.ErrSentenceFormOpen);
}

// ---- The exit question -------------------------------------------------------------------------

enum class Game { Running, Paused, Idle };

// Resets to None and "OFF" first, because StartGameProcess("") acts on the current state: the
// first call starts the game, a second one pauses it. Without the reset, a state left by an
// earlier case would shift the result.
void startIn(frmMain& form, Game game) {
    form.Session().SetPlayState(PlayState::None);
    form.StartGameProcess("OFF");
    if (game == Game::Idle)
        return;
    form.StartGameProcess("");
    if (game == Game::Paused)
        form.StartGameProcess("");
}

// A paused game is running again after the cancel, just like one that was running; an idle one
// stays at None. Whether a course is loaded affects the bar and not the play state.
TEST_F(TimersTest, CancellingTheExitGivesTheWindowBack) {
    const struct {
        const char* name;
        Game game;
        bool course;
        PlayState stateAfter;
    } cases[] = {
        {"running, no course", Game::Running, false, PlayState::Running},
        {"paused, no course", Game::Paused, false, PlayState::Running},
        {"idle, no course", Game::Idle, false, PlayState::None},
        {"running, course", Game::Running, true, PlayState::Running},
        {"paused, course", Game::Paused, true, PlayState::Running},
        {"idle, course", Game::Idle, true, PlayState::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->treMain->clear();
        if (c.course)
            addNode(*form, "COURSE");
        form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
        startIn(*form, c.game);
        testsupport::MessageBoxScript script;
        script.answer("40", "CANCEL");
        // Both stay empty if no box is shown. An empty optional does not equal false, so the check
        // of enabledWhileAsking then fails instead of passing on a default value.
        std::optional<bool> enabledWhileAsking;
        std::optional<PlayState> stateWhileAsking;
        // With the script as context object, the connection ends with this pass, so the lambda
        // cannot run later with references to variables that are gone.
        QObject::connect(&frmMessage::notifier(), &frmMessageNotifier::shown, &script, [&] {
            enabledWhileAsking = form->isEnabled();
            stateWhileAsking = form->Session().playState();
        });

        form->QueryForCloseProc();

        EXPECT_EQ(script.shown(), QStringList({"40"}));
        EXPECT_EQ(enabledWhileAsking, false);
        EXPECT_NE(stateWhileAsking, PlayState::Running); // a running game waits while the learner answers
        EXPECT_TRUE(form->isEnabled());
        EXPECT_EQ(form->Session().playState(), c.stateAfter);
        EXPECT_EQ(form->tmrFallControl->isActive(), c.stateAfter == PlayState::Running);
        // Button 10 is enabled with or without a course, the others only with one. Without a
        // course, button 3 is expected disabled and button 10 enabled.
        for (int i = 0; i <= 10; ++i)
            EXPECT_EQ(form->picMenus[i]->isEnabled(), c.course || i == 10) << "button " << i;
    }
}

TEST_F(TimersTest, ConfirmingTheExitClosesEveryWindow) {
    for (Game game : {Game::Running, Game::Paused, Game::Idle}) {
        SCOPED_TRACE(static_cast<int>(game));
        // The previous pass ended with the main window deleted, which made `form` null, so a new
        // one is built here for the next play state.
        if (!form) {
            const CourseChooserCloser closer;
            form = &frmMain::instance();
        }
        startIn(*form, game);
        // A side window the learner left open.
        form->ShowGeneralFormProc("Caption", "OTHER", "", "words");
        // The QPointer turns null when the window is deleted, so the check after the ending can
        // accept either a deleted or a hidden window without touching freed memory.
        const QPointer<frmGeneralForm> other(&frmGeneralForm::instance());
        ASSERT_TRUE(other->isVisible());
        testsupport::MessageBoxScript script;
        script.answer("40", "OK");

        form->QueryForCloseProc();

        EXPECT_EQ(script.shown(), QStringList({"40"}));
        EXPECT_TRUE(platform::programEnding());
        // The event loop returns, which ends the ending: the windows closed are deleted then.
        platform::clearQuit();
        EXPECT_TRUE(platform::pumpUntil([&] { return form.isNull() && !frmMessage::exists(); }, 5000));
        EXPECT_TRUE(other.isNull() || !other->isVisible());
        EXPECT_EQ(mdlCommon::MainForm(), nullptr);
    }
}

TEST_F(TimersTest, WindowManagerCloseAsksInstead) {
    testsupport::MessageBoxScript script;
    script.answer("40", "CANCEL");
    QCloseEvent close;
    // Sets the flag that marks an event as coming from the window system, which tells a close by
    // the window manager from one the program requests.
    QSpontaneKeyEvent::setSpontaneous(&close);

    // As the window system delivers it (sending an event marks it as the program's own).
    QApplication::instance()->notify(form, &close);

    // The close is refused before the learner has answered; the question may appear only once the
    // event loop runs, hence the wait that follows.
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(platform::pumpUntil(
        [&] { return script.shown() == QStringList({"40"}) && !frmMessage::exists(); }, 5000));
    EXPECT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isEnabled());
}

// The learner presses a key with the main window active, as the window system reports it.
void press(frmMain& form, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
    // The event goes to the native window, not to a widget, so the toolkit itself picks the
    // shortcut or focused widget. The main window must therefore be active first.
    qt_handleKeyEvent(form.windowHandle(), QEvent::KeyPress, key, modifiers, text);
    qt_handleKeyEvent(form.windowHandle(), QEvent::KeyRelease, key, modifiers, text);
}

// Activation is granted by the window system some time after the request, so it is awaited. A
// failed ASSERT leaves only this helper; the calling test carries on.
void activate(frmMain& form) {
    form.activateWindow();
    ASSERT_TRUE(platform::pumpUntil([&] { return QApplication::activeWindow() == &form; }, 5000));
}

// Ctrl+X is also the usual key for cutting text. Each half selects all the text first, so that a
// cut would visibly empty the box if the shortcut lost.
TEST_F(TimersTest, ExitShortcutWinsOverTheTextBoxAndThePage) {
    {
        SCOPED_TRACE("answer box");
        form->SetRightAreaStyle(true, true);
        activate(*form);
        form->txtInput->setText("a few words");
        form->txtInput->selectAll();
        form->txtInput->setFocus();
        testsupport::MessageBoxScript script;
        script.answer("40", "CANCEL");

        press(*form, Qt::Key_X, Qt::ControlModifier);

        EXPECT_EQ(script.shown(), QStringList({"40"}));
        EXPECT_EQ(form->txtInput->text(), "a few words");
        // The box keeps its other keys: Ctrl+C copies the selection, Tab moves on from it.
        activate(*form);
        form->txtInput->setFocus();
        form->txtInput->selectAll();
        // A known other value, so that finding "a few words" afterwards proves that Ctrl+C copied
        // it and that it was not there already.
        QGuiApplication::clipboard()->setText("before");
        press(*form, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "a few words");
        EXPECT_EQ(form->txtInput->text(), "a few words");
        // Still a single "40": the copy key raised no second exit question.
        EXPECT_EQ(script.shown(), QStringList({"40"}));
        press(*form, Qt::Key_Tab, Qt::NoModifier);
        EXPECT_FALSE(form->txtInput->hasFocus());
        EXPECT_EQ(script.shown(), QStringList({"40"}));
    }
    {
        SCOPED_TRACE("page view");
        form->SetRightAreaStyle(false, true);
        activate(*form);
        bool written = false;
        QObject::connect(form->webMain, &platform::BrowserView::DocumentComplete, form,
                         [&written](bool) { written = true; });
        // The document loads asynchronously, so DocumentComplete is connected beforehand and
        // awaited before any script looks for the box.
        form->webMain->WriteDocument("<input id='box' value='a few words'>");
        ASSERT_TRUE(platform::pumpUntil([&] { return written; }, 10000));
        form->webMain->setFocus();
        // The view's widget focus and the page's own focus are separate, so both are set. The
        // script can say `box` because browsers expose an element's id as a global name.
        testsupport::runScript(form->webMain, "box.focus(); box.select()");
        const QWidget* focus = QApplication::focusWidget();
        // The view hands focus to a widget inside it, and isAncestorOf() is false for the view
        // itself. Without this focus the key would not test the page.
        ASSERT_TRUE(focus && form->webMain->isAncestorOf(focus));
        testsupport::MessageBoxScript script;
        script.answer("40", "CANCEL");

        press(*form, Qt::Key_X, Qt::ControlModifier);

        EXPECT_EQ(script.shown(), QStringList({"40"}));
        EXPECT_EQ(testsupport::runScript(form->webMain, "box.value").toString(), "a few words");
        // The page keeps its other keys: a letter typed replaces the selection.
        activate(*form);
        form->webMain->setFocus();
        press(*form, Qt::Key_A, Qt::NoModifier, "a");
        // The page handles the key asynchronously, so its value is polled. With the selection
        // intact "a" replaces everything; had it been lost, the letter would be added to "a few
        // words".
        EXPECT_TRUE(platform::pumpUntil(
            [&] { return testsupport::runScript(form->webMain, "box.value").toString() == "a"; }, 5000));
        EXPECT_EQ(script.shown(), QStringList({"40"}));
    }
}

} // namespace
