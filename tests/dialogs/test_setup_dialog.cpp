/*
 * Checks the settings dialog over a main window that has not run its start-up: how stored settings
 * appear in its controls, what saving and cancelling do, and how it shares focus with the colour
 * picker. Settings live in the shared state, which each test fills before opening the dialog.
 * Saving writes them back there and to a file, and adjusts the game's timer according to the mode.
 * The dialog fades out before it is deleted, so tests wait for that before opening another.
 */
#include "Controls.h"
#include "Deletion.h"
#include "KeyPress.h"
#include "MessageBoxScript.h"
#include "PumpUntil.h"
#include "Sandbox.h"
#include "SharedState.h"
#include "TimeAllowance.h"
#include "Twips.h"
#include "frmColorPicker.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "frmSetup.h"
#include "mdlCommon.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

using mdlCommon::State;

using PlayState = ExerciseSession::PlayState;

namespace {

constexpr qint32 kDefaultColor = 22074;
constexpr qint32 kNewColor = 0x0000C0; // red 192

// A main window that stays out of its start-up, with the stored settings in the shared state; the
// settings dialog opens over it as the menu opens it.
class SetupDialogTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        mdlCommon::InitGlobals();
        QDir().mkpath(mdlCommon::CourseRoot());
        // Has to be set before the first instance call, which creates the main window.
        State.StartupBusy = true;
        form = &frmMain::instance();
        State.Settings = {kDefaultColor, 80, true, true, true, true, true, true};
        form->Session().SetMode(ExerciseGame::FallingWords);
        // Matches the stored fall speed of 80.
        form->tmrFallControl->setInterval(80);
    }

    void TearDown() override {
        // The windows on top go first and the main window last. The guarded pointer is taken
        // before the unload, because the plain one is left dangling by the deletion.
        frmColorPicker::unload();
        frmSetup::unload();
        frmMessage::unload();
        const QPointer<frmMain> window = form;
        frmMain::unload();
        testsupport::waitForDeletion(window, 5000);
    }

    frmSetup& open() {
        form->mnuSysSetup->trigger();
        return frmSetup::instance();
    }

    // Closes the dialog with a button and waits for the end of its fade-out.
    static void press(int button) {
        const QPointer<frmSetup> setup(&frmSetup::instance());
        setup->cmdButtons[button]->click();
        ASSERT_TRUE(testsupport::waitForDeletion(setup, 5000));
    }

    QStringList fileLines() const {
        // A file that cannot be read gives a marker line, so a failed comparison shows that it was
        // missing rather than empty.
        return mdlCommon::ReadTextLines(mdlCommon::CourseRoot() + "/setup.set")
            .value_or(QStringList{"(none)"});
    }

    frmMain* form = nullptr;
};

// The second box of a pair shows its stored value only while the first is on. In the second row
// the dynamic hint is stored as on but translation is off, so its box is unchecked and disabled.
// In the third row translation is on and the dynamic hint is stored as off, so its box is
// unchecked but enabled. Speeds 10, 30, 80 and 800 are list rows 0, 1, 2 and 4; 100 is not listed,
// so nothing is selected.
TEST_F(SetupDialogTest, ShowsTheStoredSettingsWithTheHintPairing) {
    const struct {
        const char* what;
        qint16 fallSpeed;
        bool showTranslation, dynamicOrder, showHint, hintFlash;
        int speedRow;
        bool upper1Checked, upper1Enabled, lower1Checked, lower1Enabled;
    } cases[] = {
        {"all on, the default speed", 80, 1, 1, 1, 1, 2, true, true, true, true},
        {"translation off keeps its dynamic hint off", 800, 0, 1, 1, 0, 4, false, false, false, true},
        {"hints off", 10, 1, 0, 0, 1, 0, false, true, false, false},
        {"a speed the list does not offer", 100, 1, 1, 1, 1, -1, true, true, true, true},
        {"translation off, a faster speed", 30, 0, 1, 1, 1, 1, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        State.Settings.FallSpeed = c.fallSpeed;
        State.Settings.ShowTranslation = c.showTranslation;
        State.Settings.DynamicOrderHint = c.dynamicOrder;
        State.Settings.ShowHint = c.showHint;
        State.Settings.HintFlash = c.hintFlash;
        frmSetup& setup = open();
        EXPECT_EQ(setup.cboFallSpeed->currentIndex(), c.speedRow);
        EXPECT_EQ(setup.chkHintU[1]->isChecked(), c.upper1Checked);
        EXPECT_EQ(setup.chkHintU[1]->isEnabled(), c.upper1Enabled);
        EXPECT_EQ(setup.chkHintD[1]->isChecked(), c.lower1Checked);
        EXPECT_EQ(setup.chkHintD[1]->isEnabled(), c.lower1Enabled);
        EXPECT_EQ(setup.SwatchColor(), kDefaultColor);
        EXPECT_EQ(setup.lblCaption->text(), QString::fromUtf8("系統設定"));
        // Cancelling keeps the stored values and removes the dialog, so the next row opens a new
        // one that reads its own settings.
        press(1);
    }
}

TEST_F(SetupDialogTest, EveryChangeOfTheFirstBoxOfAPairRulesTheSecond) {
    frmSetup& setup = open();
    // The copied lists hold pointers to the same check boxes, so clicks here act on the dialog.
    for (const QVector<QCheckBox*>& pair : {setup.chkHintU, setup.chkHintD}) {
        pair[0]->click();
        EXPECT_FALSE(pair[1]->isChecked());
        EXPECT_FALSE(pair[1]->isEnabled());
        pair[0]->click();
        EXPECT_FALSE(pair[1]->isChecked()) << "checked again, the second box stays off";
        EXPECT_TRUE(pair[1]->isEnabled());
        // Turns the second box on again, so that the change made in code has something to clear.
        pair[1]->click();
        // A change made in code follows the rule too.
        pair[0]->setChecked(false);
        EXPECT_FALSE(pair[1]->isChecked());
        EXPECT_FALSE(pair[1]->isEnabled());
    }
    press(0);
    // Both pairs end switched off, which gives the four zeros after the colour and the speed.
    EXPECT_EQ(fileLines(), QStringList({"22074", "80", "0", "0", "0", "0", "1", "1"}));
}

// In mode A the chosen speed becomes the timer interval and the time left stays at 7. In modes B
// and C the timer ticks every 1000 ms and the time left is worked out anew from word count and
// speed: with 4 words, speed 800 gives 40, or 10 a word, and speed 10 gives 8, or 2 a word.
TEST_F(SetupDialogTest, SaveAppliesTheSpeedByGameModeAndWritesTheFile) {
    const struct {
        const char* what;
        ExerciseGame::Mode gameType;
        qint16 stored;
        int chosenRow; // -1: nothing chosen
        qint16 fallSpeed;
        int interval;
        qint16 timeLeft; // of 4 words
    } cases[] = {
        {"mode A: the tick only", ExerciseGame::FallingWords, 250, 2, 80, 80, 7},
        {"mode B: the time limit starts again", ExerciseGame::ReshuffledWords, 80, 4, 800, 1000, 40},
        {"mode C: the time limit starts again", ExerciseGame::HiddenBlocks, 80, 0, 10, 1000, 8},
        {"nothing chosen keeps a speed the list does not offer", ExerciseGame::FallingWords, 100, -1, 100,
         100, 7},
    };
    form->Session().exercise().WordCount = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form->Session().SetMode(c.gameType);
        State.Settings.FallSpeed = c.stored;
        // A value that neither recalculation produces, so a kept time and a restarted one can be
        // told apart.
        form->Session().exercise().TimeLeft = 7;
        form->tmrFallControl->setInterval(c.stored);
        frmSetup& setup = open();
        setup.cboFallSpeed->setCurrentIndex(c.chosenRow);
        setup.chkAutoSound->click();
        press(0);

        EXPECT_EQ(State.Settings.FallSpeed, c.fallSpeed);
        EXPECT_EQ(form->tmrFallControl->interval(), c.interval);
        EXPECT_EQ(form->Session().exercise().TimeLeft, c.timeLeft);
        EXPECT_FALSE(State.Settings.AutoSound);
        EXPECT_EQ(fileLines(),
                  QStringList({"22074", QString::number(c.fallSpeed), "1", "1", "1", "1", "0", "1"}));
        EXPECT_TRUE(form->isEnabled());
        // The click above toggles the box, so the setting must be on again for the next row to
        // switch it off.
        State.Settings.AutoSound = true;
    }
}

// The game is in a mode where saving would start the time limit again, so an unchanged 5 shows
// that nothing was applied.
TEST_F(SetupDialogTest, CancelTheCloseImageAndEscChangeNothing) {
    form->Session().SetMode(ExerciseGame::ReshuffledWords);
    form->Session().exercise().TimeLeft = 5;
    for (const char* way : {"cancel", "close image", "Esc"}) {
        SCOPED_TRACE(way);
        frmSetup& setup = open();
        EXPECT_FALSE(form->isEnabled());
        EXPECT_TRUE(setup.isEnabled()) << "a window of its own, not disabled with the main window";
        // A colour, a list choice and a check box are all changed first, so each kind of pending
        // edit has to be dropped.
        setup.SetSwatchColor(kNewColor);
        setup.cboFallSpeed->setCurrentIndex(4);
        setup.chkHintU[0]->click();
        const QPointer<frmSetup> closing(&setup);
        // Compared as strings, because comparing two char pointers would compare addresses.
        if (way == std::string("close image"))
            setup.imgClose_Click();
        else if (way == std::string("cancel"))
            setup.cmdButtons[1]->click();
        else
            testsupport::pressKey(&setup, Qt::Key_Escape);
        ASSERT_TRUE(testsupport::waitForDeletion(closing, 5000));

        EXPECT_EQ(State.Settings.BlockColor, kDefaultColor);
        EXPECT_EQ(State.Settings.FallSpeed, 80);
        EXPECT_TRUE(State.Settings.ShowTranslation);
        EXPECT_EQ(form->Session().exercise().TimeLeft, 5);
        EXPECT_FALSE(mdlCommon::FileExists(mdlCommon::CourseRoot() + "/setup.set"));
        EXPECT_TRUE(form->isEnabled());
    }
}

TEST_F(SetupDialogTest, ASettingsFileThatCannotBeWrittenIsToldAndTheDialogStillCloses) {
    // A directory with the file's name makes opening it for writing fail.
    QDir().mkpath(mdlCommon::CourseRoot() + "/setup.set");
    testsupport::MessageBoxScript script;
    frmSetup& setup = open();
    // Row 3 stands for speed 250, which reaches the shared state even though the file is not
    // written.
    setup.cboFallSpeed->setCurrentIndex(3);
    press(0);

    EXPECT_EQ(script.shown(), QStringList({"2998"}));
    EXPECT_EQ(State.Settings.FallSpeed, 250) << "the settings hold for this run";
    EXPECT_FALSE(frmSetup::exists());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(SetupDialogTest, TheMenuItemAndButtonZeroStopTheGameAndOpenTheDialog) {
    for (const bool button : {false, true}) {
        SCOPED_TRACE(button ? "function button 0" : "menu item");
        // Both the play state and the timer are set going, since opening the dialog has to stop
        // both.
        form->Session().SetPlayState(PlayState::Running);
        form->tmrFallControl->start();
        if (button)
            form->picMenus_Click(ButtonBarLayout::SettingsButton);
        else
            form->mnuSysSetup->trigger();

        EXPECT_EQ(form->Session().playState(), PlayState::Paused);
        EXPECT_FALSE(form->tmrFallControl->isActive());
        ASSERT_TRUE(frmSetup::exists());
        EXPECT_TRUE(frmSetup::instance().isVisible());
        EXPECT_FALSE(form->isEnabled());
        press(1);
        EXPECT_TRUE(form->isEnabled());
    }
}

TEST_F(SetupDialogTest, TheDialogClosesAnOpenPickerAndAPickerNeverOpensTheDialog) {
    frmSetup& setup = open();
    setup.picColorSelect_Click();
    ASSERT_TRUE(frmColorPicker::exists());
    // The picker starts from the colour in the dialog's swatch.
    EXPECT_EQ(frmColorPicker::instance().SelectedColor(), kDefaultColor);
    press(1);
    // The helper waited only for the dialog; the picker's own deletion may still be queued.
    platform::pumpPending();
    EXPECT_FALSE(frmColorPicker::exists());

    // A picker left over (opened without the dialog) writes nowhere when the dialog is gone.
    frmColorPicker::instance().Command1_Click();
    platform::pumpPending();
    EXPECT_FALSE(frmSetup::exists());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(SetupDialogTest, TheDialogAndThePickerStayAboveTheMainWindowAndGetTheKeyboardBack) {
    frmSetup& setup = open();
    // The result is not checked, so a slow activation does not fail here; the focus assertions
    // come after the main window has been activated.
    platform::pumpUntil([&] { return setup.isActiveWindow(); }, testsupport::allowMs(2000));
    // A dialog of the main window's, which a window manager keeps above it.
    EXPECT_EQ(setup.windowType(), Qt::Dialog);
    EXPECT_EQ(setup.windowHandle()->transientParent(), form->windowHandle());

    // A click on the disabled main window activates it; the keyboard goes back to the dialog.
    form->activateWindow();
    // The condition is never true, so this runs for the full 300 ms. Stopping as soon as the
    // dialog is active could end the wait before the main window's activation had even arrived.
    platform::pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(setup.isActiveWindow());
    EXPECT_FALSE(form->isEnabled());

    setup.picColorSelect_Click();
    frmColorPicker& picker = frmColorPicker::instance();
    EXPECT_EQ(picker.windowType(), Qt::Dialog);
    // The picker belongs to the dialog, not to the main window, so the three windows form a chain.
    EXPECT_EQ(picker.windowHandle()->transientParent(), setup.windowHandle());
    platform::pumpUntil([&] { return picker.isActiveWindow(); }, testsupport::allowMs(2000));
    form->activateWindow();
    platform::pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(picker.isActiveWindow()) << "the last one opened";

    // Keys work there again.
    testsupport::pressKey(&picker, Qt::Key_Escape);
    platform::pumpPending();
    EXPECT_FALSE(frmColorPicker::exists());
    testsupport::pressKey(&setup, Qt::Key_Escape);
    EXPECT_TRUE(platform::pumpUntil([] { return !frmSetup::exists(); }, 5000));
    EXPECT_TRUE(form->isEnabled());
}

} // namespace
