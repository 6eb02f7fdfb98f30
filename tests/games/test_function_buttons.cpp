// The function buttons: what each press does to the game, the answer and explanation windows they
// open, the voice they play, and their looks under the mouse.
#include "ButtonBarLayout.h"
#include "ExerciseWindowTest.h"
#include "Twips.h"
#include "frmMediaPlayer.h"
#include "frmSearch.h"
#include "frmSetup.h"

#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

using mdlCommon::State;
using testsupport::FakeMediaPlayer;

using PlayState = ExerciseSession::PlayState;
using enum ButtonBarLayout::Button;

namespace {

// Presses the main window's function buttons and checks the play state, the windows that open, the
// voice files played and the buttons' pictures. The first tests bring an exercise to a known
// state, press through picMenus_Click, and close what was opened before the tree is used again.
// The later ones compare backgrounds and the places of icons and captions, first through direct
// handler calls and events sent to a control, then through pointer events given to the window
// itself. State and the list of played files are shared, so tests set or empty them before relying
// on them.
class FunctionButtonTest : public ExerciseWindowTest {
protected:
    // The exercise E1 chosen anew and left waiting, running or paused.
    void prepare(PlayState state) {
        // Clicking the node already in play leaves a running or paused game as it is, so E2 is
        // clicked first to make the click on E1 a new choice.
        click("QUIZ_E2");
        click("QUIZ_E1");
        if (state != PlayState::None)
            form->picMenus_Click(StartButton);
        if (state == PlayState::Paused)
            form->picMenus_Click(StartButton);
        ASSERT_EQ(form->Session().playState(), state);
    }

    // Closes a window a button opened as the learner does, and waits for its end.
    template <class Form> void closeWindow() {
        // The button pressed may have opened no window of this kind; returning early lets a caller
        // try one kind after another.
        if (!Form::exists())
            return;
        Form::instance().imgClose_Click();
        // The click begins the closing, and the form is gone only after the event loop has run on.
        // Without the wait the next press could meet the old window.
        ASSERT_TRUE(platform::pumpUntil([] { return !Form::exists(); }, kWaitMs));
    }
    void closeGeneralForm() { closeWindow<frmGeneralForm>(); }

    static QVariant js(platform::BrowserView* view, const QString& script) {
        return testsupport::runScript(view, script, kWaitMs);
    }

    // The HTML inside the window's text block, once the page is there.
    static QString shownBody(platform::BrowserView* view) {
        // The script gives # while the page has no div yet. An empty string would not do as that
        // mark, because an explanation without lines is rightly empty. If the wait runs out, the
        // last value read is returned and the caller's comparison fails.
        QString body;
        platform::pumpUntil(
            [&] {
                body =
                    js(view, "document.querySelector('div') ? document.querySelector('div').innerHTML : '#'")
                        .toString();
                return body != "#";
            },
            kWaitMs);
        return body;
    }

    QList<bool> usable() const {
        QList<bool> enabled;
        // isEnabledTo leaves the bar and everything above it out of account, so a button is judged
        // by its own setting even while the whole window is disabled. The list has 11 entries,
        // indexed as picMenus is.
        for (int i = 0; i <= 10; ++i)
            enabled << form->picMenus[i]->isEnabledTo(form->picMenu);
        return enabled;
    }
};

TEST_F(FunctionButtonTest, PlayStateAfterEachButton) {
    // The exit row asks a question; the cancel scripted here keeps the window for the presses that
    // follow.
    script.answer("40", "CANCEL");
    constexpr PlayState None = PlayState::None, Running = PlayState::Running, Paused = PlayState::Paused;
    const struct {
        ButtonBarLayout::Button button;
        PlayState after[3]; // from none, from running, from paused
    } cases[] = {
        {SettingsButton, {None, Paused, Paused}},
        {ProgressButton, {None, Paused, Paused}},
        {ErrorRecordButton, {None, Paused, Paused}},
        {SearchButton, {None, None, None}},
        {RedoButton, {None, None, None}},
        {StartButton, {Running, Paused, Running}},
        {ReadAloudButton, {None, Running, Paused}},
        {AnswerButton, {None, Running, Paused}},
        {ExplainButton, {None, Paused, Paused}},
        {UncaptionedButton, {None, Running, Paused}},
        // The exit's question, cancelled, lets a game that had not ended run.
        {ExitButton, {None, Running, Running}},
    };
    // k picks the starting state here and the expected one in after, so 11 buttons give 33
    // presses.
    const PlayState before[] = {None, Running, Paused};
    for (const auto& c : cases) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message()
                         << "button " << c.button << " from " << static_cast<int>(before[k]));
            prepare(before[k]);
            form->picMenus_Click(c.button);
            // Read before the opened windows are closed, so that it is the effect of the button
            // and not of the closing.
            EXPECT_EQ(form->Session().playState(), c.after[k]);
            EXPECT_EQ(form->tmrFallControl->isActive(), c.after[k] == Running);
            // An open answer disables the main window and an open explanation its tree, so
            // whatever was opened is closed before prepare clicks nodes again.
            closeGeneralForm();
            closeWindow<frmSetup>();
            closeWindow<frmSearch>();
        }
    }
}

TEST_F(FunctionButtonTest, StartBuildsOnceThenPausesAndResumesAndReadsAloudWhenAsked) {
    for (const bool autoSound : {false, true}) {
        SCOPED_TRACE(autoSound);
        State.Settings.AutoSound = autoSound;
        prepare(PlayState::None);
        // The list outlives a pass of the loop, so it is emptied after prepare and then holds just
        // what the presses below add.
        FakeMediaPlayer::played().clear();

        form->picMenus_Click(StartButton);
        EXPECT_EQ(form->Session().playState(), PlayState::Running);
        EXPECT_FALSE(form->webGameTypeDesc->isVisibleTo(form));
        emit block("I")->Click();
        form->picMenus_Click(StartButton);
        EXPECT_EQ(form->Session().playState(), PlayState::Paused);
        form->picMenus_Click(StartButton);
        EXPECT_EQ(form->Session().playState(), PlayState::Running);

        // Not built again: the word chosen stays chosen.
        EXPECT_EQ(form->txtInput->text(), " I");
        EXPECT_EQ(form->Session().exercise().AnswerPos, 2);
        // One file for three presses: pausing and resuming do not read the sentence again.
        EXPECT_EQ(FakeMediaPlayer::played(), autoSound ? QStringList{voice("e1voice")} : QStringList());
    }
}

TEST_F(FunctionButtonTest, TheAnswerIsTextOverTheRunningGame) {
    // The sentence is bound as a parameter, so its quotes need no escaping. It is stored before E2
    // is chosen, so that the exercise is read with the new text.
    testsupport::queryValue(courseDb, "UPDATE recompos SET SENTENCE = ? WHERE UNITID = 'E2'",
                            {" Tom & Jerry <b>run</b> 'fast' \"now\" "});
    form->Session().SetMode(ExerciseGame::FallingWords);
    click("QUIZ_E2");
    form->picMenus_Click(StartButton);

    form->picMenus_Click(AnswerButton);

    ASSERT_TRUE(frmGeneralForm::exists());
    frmGeneralForm& window = frmGeneralForm::instance();
    EXPECT_EQ(window.lblCaption->text(), QString::fromUtf8("本題解答"));
    // The blanks at both ends are gone. The bold marks come back as entities, where innerHTML
    // would give a real element its tags, so the sentence went in as text. innerHTML leaves quotes
    // in text as they are.
    EXPECT_EQ(shownBody(window.webMain), "Tom &amp; Jerry &lt;b&gt;run&lt;/b&gt; 'fast' \"now\"");
    EXPECT_EQ(js(window.webMain, "document.querySelector('div').style.fontSize").toString(), "18px");
    EXPECT_TRUE(State.GeneralFormOpen);
    EXPECT_FALSE(form->isEnabled());
    // The window as a whole is disabled, and this shows that its 11 buttons are switched off in
    // themselves as well.
    EXPECT_EQ(usable(), QList<bool>(11, false));
    // The game goes on behind the answer.
    EXPECT_EQ(form->Session().playState(), PlayState::Running);
    EXPECT_TRUE(form->tmrFallControl->isActive());
    closeGeneralForm();
    EXPECT_TRUE(form->isEnabled());

    // A unit has no sentence to show: nothing opens.
    click("P1.htm");
    form->picMenus_Click(AnswerButton);
    EXPECT_FALSE(frmGeneralForm::exists());
    EXPECT_FALSE(State.GeneralFormOpen);
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(FunctionButtonTest, TheExplanationPausesTheGameAndLeavesStartAsTheWayOn) {
    prepare(PlayState::Running);

    form->picMenus_Click(ExplainButton);

    ASSERT_TRUE(frmGeneralForm::exists());
    frmGeneralForm& window = frmGeneralForm::instance();
    EXPECT_EQ(window.lblCaption->text(), QString::fromUtf8("本題解說"));
    // Two hint rows, each followed by a line break. Unlike the answer, the explanation keeps its
    // markup, so the bold word is a real element.
    EXPECT_EQ(shownBody(window.webMain), "First <b>line</b><br>Second line<br>");
    EXPECT_EQ(js(window.webMain, "document.querySelector('div').style.fontSize").toString(), "15px");
    EXPECT_EQ(form->Session().playState(), PlayState::Paused);
    // The answer disables the whole window; the explanation switches off its parts one by one,
    // which is what lets Start stay usable.
    EXPECT_TRUE(form->isEnabled());
    QList<bool> onlyStart(11, false);
    onlyStart[StartButton] = true;
    EXPECT_EQ(usable(), onlyStart);
    EXPECT_FALSE(form->treMain->isEnabled());
    // One enabled menu is enough to fail this. A paused game by itself would have its menus on, so
    // it is the open explanation that keeps them off.
    EXPECT_FALSE(form->mnuFile->isEnabled() || form->mnuSetup->isEnabled() || form->mnuHelp->isEnabled());

    // Start resumes the game and closes the explanation, which gives back the tree and the buttons.
    form->picMenus_Click(StartButton);
    EXPECT_EQ(form->Session().playState(), PlayState::Running);
    // A negative step shows the window already closing while it still exists. The reference must
    // not be used once the wait below has ended.
    EXPECT_LT(window.step(), 0);
    ASSERT_TRUE(platform::pumpUntil([] { return !frmGeneralForm::exists(); }, kWaitMs));
    EXPECT_FALSE(State.GeneralFormOpen);
    EXPECT_EQ(usable(), QList<bool>(11, true));
    EXPECT_TRUE(form->treMain->isEnabled());
    // Closing the explanation gives the tree and the buttons back but leaves the menus to the play
    // state: off here, on at the end of the test where no game runs.
    EXPECT_FALSE(form->mnuFile->isEnabled()) << "the game runs";

    // An exercise without explanation lines: an empty page.
    click("QUIZ_E3");
    form->picMenus_Click(ExplainButton);
    // Empty and not #, so the page did load its div.
    EXPECT_EQ(shownBody(frmGeneralForm::instance().webMain), "");
    closeGeneralForm();
    EXPECT_TRUE(form->mnuFile->isEnabled()) << "no game runs";
}

TEST_F(FunctionButtonTest, AnExerciseChosenOpensItsExplanationWhenTheLearnerWantsIt) {
    // Set before the click, since choosing the node is what opens the window.
    State.Settings.AutoExplain = true;
    click("QUIZ_E2");
    ASSERT_TRUE(frmGeneralForm::exists());
    EXPECT_EQ(frmGeneralForm::instance().lblCaption->text(), QString::fromUtf8("本題解說"));
    EXPECT_EQ(shownBody(frmGeneralForm::instance().webMain), "Only line<br>");
    EXPECT_FALSE(form->treMain->isEnabled());
    closeGeneralForm();

    click("P1.htm");
    EXPECT_FALSE(frmGeneralForm::exists()) << "a unit has none";
}

TEST_F(FunctionButtonTest, ReadAloudPlaysTheExercisesVoiceFile) {
    click("QUIZ_E1");
    form->picMenus_Click(ReadAloudButton);
    form->picMenus_Click(ReadAloudButton);
    // A second press plays the file again, and the state below stays None: reading aloud does not
    // start the game.
    EXPECT_EQ(FakeMediaPlayer::played(), QStringList({voice("e1voice"), voice("e1voice")}));
    EXPECT_EQ(form->Session().playState(), PlayState::None);

    // A code that would lead out of the voice folder, and a unit node: nothing is played.
    testsupport::queryValue(courseDb, "UPDATE recompos SET SOUNDCODE = '../../secret' WHERE UNITID = 'E2'");
    click("QUIZ_E2");
    form->picMenus_Click(ReadAloudButton);
    click("P1.htm");
    form->picMenus_Click(ReadAloudButton);
    EXPECT_EQ(FakeMediaPlayer::played().size(), 2);
}

// VoiceFilePath is static, so no window is needed. A good code is trimmed and put between the
// course's voice folder and .mp3: "  B1Q0101 " gives /root/B1/voice/B1Q0101.mp3. The path is empty
// for a blank code and for the codes here with a slash, a backslash, a colon or two dots in a row;
// a single dot, as in a.b, is accepted.
TEST(VoiceFile, StaysInTheCoursesVoiceFolder) {
    const struct {
        const char* code;
        const char* path;
    } cases[] = {
        {"B1Q0101", "/root/B1/voice/B1Q0101.mp3"},
        {"  B1Q0101 ", "/root/B1/voice/B1Q0101.mp3"},
        {"a.b", "/root/B1/voice/a.b.mp3"},
        {"聲音", "/root/B1/voice/聲音.mp3"},
        {"", ""},
        {"   ", ""},
        {"../x", ""},
        {"..", ""},
        {"a..b", ""},
        {"a/b", ""},
        {"a\\b", ""},
        {"C:x", ""},
        {"/etc/passwd", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmMediaPlayer::VoiceFilePath("/root", "B1", QString::fromUtf8(c.code)),
                  QString::fromUtf8(c.path))
            << c.code;
}

// ---- Looks ---------------------------------------------------------------------------------------

class ButtonLooksTest : public ExerciseWindowTest {
protected:
    QPointF iconAt(int i) const { return TwipsGeometry(form->imgMenus[i]).topLeft(); }
    QPointF captionAt(int i) const { return TwipsGeometry(form->lblMenus[i]).topLeft(); }
    // Mode 1 has its own set of backgrounds, and the other modes share the small ones.
    const QPixmap* backgrounds() const {
        return form->ButtonImageMode == 1 ? form->imgMenusBtn : form->imgMenusSmallBtn;
    }
    // The state is an index into the backgrounds: 0 at rest, 1 pressed, 2 under the pointer.
    bool looks(int i, int state) const {
        return samePicture(form->picMenus[i]->pixmap(), backgrounds()[state]);
    }

    static void send(QWidget* control, QEvent::Type type, Qt::MouseButton button, bool posted = false) {
        const QPointF at = QRectF(control->rect()).center();
        // Qt reports the buttons held after the event, so a press counts its own button and a
        // release no longer does.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        // A posted event waits in the queue and is deleted by Qt after delivery, so it must come
        // from new. A sent one is handled before sendEvent returns and can live on the stack.
        if (posted) {
            QCoreApplication::postEvent(
                control, new QMouseEvent(type, at, control->mapToGlobal(at), button, held, Qt::NoModifier));
            return;
        }
        QMouseEvent event(type, at, control->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(control, &event);
    }
};

TEST_F(ButtonLooksTest, PressedIconAndCaptionMoveAndComeBackInEachMode) {
    // icon and caption are shifts from the resting place while pressed, in twips. In mode 1 the
    // icon goes 20 right and 10 down, the caption 20 right and 20 down.
    const struct {
        qint16 mode;
        QPointF icon;
        QPointF caption;
    } modes[] = {{1, {20, 10}, {20, 20}}, {2, {20, 0}, {10, 0}}, {3, {10, 0}, {10, 0}}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        form->ButtonImageMode = m.mode;
        form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
        // Taken after the bar was laid out for this mode, because the resting places are what the
        // shifts are measured from.
        const QPointF icon = iconAt(6);
        const QPointF caption = captionAt(6);

        form->picMenus_MouseDown(ButtonBarLayout::ReadAloudButton);
        EXPECT_TRUE(looks(6, 1));
        EXPECT_EQ(iconAt(6), icon + m.icon);
        EXPECT_EQ(captionAt(6), caption + m.caption);

        form->lblMenus_MouseUp(ButtonBarLayout::ReadAloudButton); // the caption acts as the button
        // After the release the button takes the hover look, not the resting one.
        EXPECT_TRUE(looks(6, 2));
        EXPECT_EQ(iconAt(6), icon);
        EXPECT_EQ(captionAt(6), caption);
    }
}

TEST_F(ButtonLooksTest, AQuickClickLeavesTheFaceAtRestAndOnlyTheLeftButtonActs) {
    // An exercise must be chosen, or there would be no voice to play and so nothing to count the
    // clicks by.
    click("QUIZ_E1");
    form->ButtonImageMode = 2;
    form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
    const QPointF caption = captionAt(6);

    // Press and release arrive together, as a quick click's do.
    send(form->picMenus[ButtonBarLayout::ReadAloudButton], QEvent::MouseButtonPress, Qt::LeftButton, true);
    send(form->picMenus[ButtonBarLayout::ReadAloudButton], QEvent::MouseButtonRelease, Qt::LeftButton, true);
    platform::pumpUntil([] { return !FakeMediaPlayer::played().isEmpty(); }, kWaitMs);
    // The voice may be played before the queue is empty, so the remaining events are run before
    // the caption's place is compared.
    platform::pumpPending();
    EXPECT_EQ(captionAt(6), caption);
    EXPECT_EQ(FakeMediaPlayer::played().size(), 1);

    // The right button: the pressed look, then the resting one, and no press.
    send(form->lblMenus[ButtonBarLayout::ReadAloudButton], QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_TRUE(looks(6, 1));
    EXPECT_EQ(captionAt(6), caption + QPointF(10, 0));
    send(form->lblMenus[ButtonBarLayout::ReadAloudButton], QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_TRUE(looks(6, 2));
    EXPECT_EQ(captionAt(6), caption);
    EXPECT_EQ(FakeMediaPlayer::played().size(), 1);
}

TEST_F(ButtonLooksTest, OneButtonAtATimeShowsTheHoverLook) {
    form->ButtonImageMode = 1;
    form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
    // Starts with no hovered button, so that the first move has none to put back.
    form->HoverMenuIndex = ButtonBarLayout::NoButton;
    form->picMenus_MouseMove(ButtonBarLayout::SearchButton);
    EXPECT_TRUE(looks(3, 2));
    EXPECT_EQ(form->HoverMenuIndex, ButtonBarLayout::SearchButton);

    // Moving on, here over a caption, returns the old button to rest and gives HoverMenuIndex to
    // the new one: button 3 goes to look 0 and button 4 to look 2.
    form->lblMenus_MouseMove(ButtonBarLayout::RedoButton);
    EXPECT_TRUE(looks(3, 0));
    EXPECT_TRUE(looks(4, 2));
    EXPECT_EQ(form->HoverMenuIndex, ButtonBarLayout::RedoButton);

    // A greyed button takes no hover look and leaves the hovered one as it is.
    form->SetMenuButtons(ButtonBarLayout::AnswerButton, ButtonBarLayout::GreyedLook);
    form->picMenus_MouseMove(ButtonBarLayout::AnswerButton);
    EXPECT_TRUE(looks(7, 0));
    EXPECT_TRUE(looks(4, 2));
    EXPECT_EQ(form->HoverMenuIndex, ButtonBarLayout::RedoButton);

    // The bar's background puts it back.
    form->picMenu_MouseMove();
    EXPECT_TRUE(looks(4, 0));
    EXPECT_EQ(form->HoverMenuIndex, ButtonBarLayout::NoButton);
}

// The pointer as the window system moves it over the main window: the window finds the control
// under it and tells the controls it leaves, after the release when a button is held.
class PointerTest : public ButtonLooksTest {
protected:
    void pointer(QEvent::Type type, QWidget* over, Qt::MouseButtons held,
                 Qt::MouseButton button = Qt::NoButton) {
        // The event goes to the native window with a point in the window's own coordinates, the
        // middle of over. Qt then finds the control there and makes the enter and leave events,
        // which an event sent straight to a control would not bring.
        const QPointF at = over->mapTo(form, QRectF(over->rect()).center());
        QMouseEvent event(type, at, at, form->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(form->windowHandle(), &event);
        platform::pumpPending();
    }
    void moveTo(QWidget* over, Qt::MouseButtons held = Qt::NoButton) {
        pointer(QEvent::MouseMove, over, held);
    }
};

TEST_F(PointerTest, AButtonThePointerHasLeftShowsItsRestLook) {
    click("QUIZ_E1");
    form->ButtonImageMode = 1;
    form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
    // Puts the pointer on the bar first, so that the next move really enters a button.
    moveTo(form->picMenu);

    // Straight from a function button up to the menu bar.
    moveTo(form->picMenus[ButtonBarLayout::SearchButton]);
    ASSERT_TRUE(looks(3, 2));
    // On this way the bar gets no move, so picMenu_MouseMove cannot put the button back; the rest
    // look has to come from the button being left.
    moveTo(form->menuBar());
    EXPECT_TRUE(looks(3, 0));
    EXPECT_EQ(form->HoverMenuIndex, ButtonBarLayout::NoButton);

    // Pressed on a button, released outside it: no click, and the rest look.
    const QPointF caption = captionAt(6);
    moveTo(form->picMenus[ButtonBarLayout::ReadAloudButton]);
    pointer(QEvent::MouseButtonPress, form->picMenus[ButtonBarLayout::ReadAloudButton], Qt::LeftButton,
            Qt::LeftButton);
    ASSERT_TRUE(looks(6, 1));
    // While the mouse button is held, Qt goes on giving the moves to the control that was pressed,
    // and that control is told of the leaving after the release below.
    moveTo(form->menuBar(), Qt::LeftButton);
    pointer(QEvent::MouseButtonRelease, form->menuBar(), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(looks(6, 0));
    EXPECT_EQ(captionAt(6), caption);
    EXPECT_EQ(form->HoverMenuIndex, ButtonBarLayout::NoButton);
    EXPECT_TRUE(FakeMediaPlayer::played().isEmpty());

    // A game-mode button that is not the chosen one (the bar reaches beyond this small screen).
    ASSERT_EQ(form->Session().mode(), ExerciseGame::FallingWords);
    // The handler is called directly and the leave event is made by hand, because pointer events
    // may not reach a button beyond the screen. Its picture goes from over to off, not to the look
    // of a chosen mode.
    form->picGameType_MouseMove(1);
    ASSERT_TRUE(samePicture(form->picGameType[1]->pixmap(), form->imgGameTypeOver[1]));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->picGameType[1], &leave);
    EXPECT_TRUE(samePicture(form->picGameType[1]->pixmap(), form->imgGameTypeOff[1]));
}

} // namespace
