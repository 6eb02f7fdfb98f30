// The answer and explanation window and the error window: their pages, what they take from the
// main window and give back, and their ends.
#include "AnalysisWindowTest.h"
#include "KeyPress.h"
#include "SideWindows.h"
#include "frmErrSentence.h"
#include "frmErrorForm.h"
#include "frmGeneralForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QtTest/qtestspontaneevent.h>

using mdlCommon::State;

namespace {

// The expected page takes its head and foot from GetHtmlFrame, so only the division between them
// is spelled out. Style "1" gives bold 18px text whichever plain size is passed; "" and "0" give
// the plain size of the window, 15px for the general one and 13px for the error one.
TEST(ExplanationPage, HeadStyledBodyAndFoot) {
    const QString head = mdlCommon::GetHtmlFrame("HEADER", "#FFFFFF");
    const QString foot = mdlCommon::GetHtmlFrame("FOOTER", "");
    const QString bold =
        "<div style='font-family: Arial; font-weight: bold; font-size: 18px; color: #0052CC; "
        "line-height:200%;'>";
    const struct {
        const char* style;
        int plain;
        QString division;
    } cases[] = {
        {"1", frmGeneralForm::kPlainPixels, bold},
        {"1", frmErrorForm::kPlainPixels, bold},
        {"", frmGeneralForm::kPlainPixels,
         "<div style='font-family: Arial; font-size: 15px; color: #0052CC; line-height:200%;'>"},
        {"0", frmErrorForm::kPlainPixels,
         "<div style='font-family: Arial; font-size: 13px; color: #0052CC; line-height:200%;'>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExplanationWindow::Page(c.style, "<b>x</b>", c.plain),
                  head + c.division + "<b>x</b></div>" + foot)
            << c.style << " " << c.plain;
    // The head stands on both sides of the comparison above, so a lost background colour would
    // show only here.
    EXPECT_TRUE(head.contains("background-color: #FFFFFF;"));
}

class ExplanationWindowTest : public AnalysisWindowTest {
protected:
    void SetUp() override {
        AnalysisWindowTest::SetUp();
        // Exercise nodes open no explanation of their own here.
        State.Settings.AutoExplain = false;
    }

    // Asks each of the eleven buttons for its state relative to the button bar. A plain
    // isEnabled() would be false for all of them whenever the main window is disabled, and would
    // hide which buttons were switched off themselves.
    QList<bool> usable() const {
        QList<bool> enabled;
        for (int i = 0; i <= 10; ++i)
            enabled << form->picMenus[i]->isEnabledTo(form->picMenu);
        return enabled;
    }

    // The menus' own state, whatever the main window's.
    bool menusEnabled() const {
        return form->mnuFile->isEnabledTo(form) && form->mnuSetup->isEnabledTo(form) &&
               form->mnuHelp->isEnabledTo(form);
    }

    // The window's close image, then its fade-out to the end.
    template <class Form> void closeByImage() {
        // The click only starts the fade-out, so the event loop has to run until the instance is
        // gone.
        Form::instance().imgClose_Click();
        ASSERT_TRUE(platform::pumpUntil([] { return !Form::exists(); }, kWaitMs));
    }
};

// Opens the general window in each mode, checks what the main window lost, then closes it and
// checks what came back. Every round ends with all buttons usable, so the next one starts from the
// same state.
TEST_F(ExplanationWindowTest, EachModeTakesWhatItSaysAndTheEndGivesEverythingBack) {
    QList<bool> onlyStart(11, false);
    onlyStart[5] = true;
    QList<bool> asBefore(11, true);
    asBefore[7] = false;
    // ALL_DISABLE switches off the main window as a whole, so the menus and the tree still count
    // as enabled in themselves. START_ENABLE leaves the window on and switches off its parts,
    // except button 5. OTHER takes nothing: only button 7, greyed by the loop beforehand, is off.
    const struct {
        const char* mode;
        bool mainEnabled;
        QList<bool> buttons;
        bool menus;
        bool tree;
    } cases[] = {
        {"ALL_DISABLE", false, QList<bool>(11, false), true, true},
        {"START_ENABLE", true, onlyStart, false, false},
        {"OTHER", true, asBefore, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        click("QUIZ_E12");
        form->SetMenuButtons(ButtonBarLayout::AnswerButton,
                             ButtonBarLayout::GreyedLook); // greyed before: given back all the same

        form->ShowGeneralFormProc("Caption", c.mode, "", "<i>body</i>");

        ASSERT_TRUE(frmGeneralForm::exists());
        EXPECT_TRUE(State.GeneralFormOpen);
        EXPECT_EQ(frmGeneralForm::instance().lblCaption->text(), "Caption");
        EXPECT_TRUE(showsText(frmGeneralForm::instance().webMain, "body"));
        EXPECT_EQ(form->isEnabled(), c.mainEnabled);
        EXPECT_EQ(usable(), c.buttons);
        EXPECT_EQ(menusEnabled(), c.menus);
        EXPECT_EQ(form->treMain->isEnabledTo(form), c.tree);

        closeByImage<frmGeneralForm>();
        EXPECT_FALSE(State.GeneralFormOpen);
        EXPECT_TRUE(form->isEnabled());
        EXPECT_TRUE(form->treMain->isEnabled());
        // Closing does not restore the earlier state: button 7 was greyed before the window
        // opened, yet all eleven are usable now.
        EXPECT_EQ(usable(), QList<bool>(11, true));
        EXPECT_TRUE(menusEnabled()) << "no game runs";
    }

    // Without a tree only the exit comes back.
    form->ShowGeneralFormProc("Caption", "ALL_DISABLE", "1", "x");
    // The tree is emptied while the window is open, so the result depends on the tree as it is at
    // closing. Button 10 is then the only one usable.
    form->treMain->clear();
    closeByImage<frmGeneralForm>();
    QList<bool> onlyExit(11, false);
    onlyExit[10] = true;
    EXPECT_EQ(usable(), onlyExit);
}

TEST_F(ExplanationWindowTest, TheErrorWindowsWaitEndsWithItsFadeOutAndGivesTheButtonsBack) {
    form->treMain->clear(); // all eleven come back whatever the tree holds
    bool seenWhileOpen = false;
    // ShowErrorFormProc returns only after the error window has ended, so the open state has to be
    // looked at from this callback, set up before the call. The findings go into one flag that is
    // checked afterwards.
    const ErrorWindowCloser closer([&] {
        seenWhileOpen = State.ErrorFormOpen && !form->isEnabled() && usable() == QList<bool>(11, false) &&
                        frmErrorForm::instance().lblCaption->text() == "Wrong" &&
                        showsText(frmErrorForm::instance().webMain, "why");
    });

    form->ShowErrorFormProc("Wrong", "", "why");

    EXPECT_TRUE(seenWhileOpen);
    EXPECT_FALSE(State.ErrorFormOpen);
    EXPECT_FALSE(frmErrorForm::exists());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(usable(), QList<bool>(11, true));
}

// A close request from the window system must take the same path as the image: the window refuses
// to close at once, fades out, and gives the main window back at the end.
TEST_F(ExplanationWindowTest, TheWindowManagersCloseDoesWhatTheCloseImageDoes) {
    form->ShowGeneralFormProc("Caption", "ALL_DISABLE", "", "x");
    QCloseEvent close;
    // Marks the event as coming from the window system. It goes through notify() because
    // sendEvent() would clear the mark.
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(&frmGeneralForm::instance(), &close);
    EXPECT_FALSE(close.isAccepted());
    // A negative step means the fade-out has begun; the window itself still exists until the event
    // loop has run it to the end.
    EXPECT_LT(frmGeneralForm::instance().step(), 0);
    ASSERT_TRUE(platform::pumpUntil([] { return !frmGeneralForm::exists(); }, kWaitMs));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(State.GeneralFormOpen);

    // The second argument replaces the way of closing, here with the same spontaneous event. It
    // has to be sent from within the wait of ShowErrorFormProc, which would otherwise not return.
    const ErrorWindowCloser byManager({}, [](frmErrorForm& window) {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QApplication::instance()->notify(&window, &close);
    });
    form->ShowErrorFormProc("Wrong", "", "why");
    EXPECT_EQ(byManager.closed(), 1);
    EXPECT_FALSE(State.ErrorFormOpen);
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(ExplanationWindowTest, EscDoesWhatTheCloseImageDoesInEachSideWindow) {
    // The learner's Esc reaches the page view, which has the focus and leaves the key to its window.
    form->ShowGeneralFormProc("Caption", "ALL_DISABLE", "", "x");
    ASSERT_TRUE(showsText(frmGeneralForm::instance().webMain, "x"));
    testsupport::pressKey(&frmGeneralForm::instance(), Qt::Key_Escape);
    ASSERT_TRUE(platform::pumpUntil([] { return !frmGeneralForm::exists(); }, kWaitMs));
    EXPECT_FALSE(State.GeneralFormOpen);
    EXPECT_TRUE(form->isEnabled());

    // The error window as its opener leaves it.
    State.ErrorFormOpen = true;
    // ShowPage returns while the window is open, unlike ShowErrorFormProc, so the test can send
    // the key itself and needs no closer. The open flag was set by hand because the usual opener
    // is bypassed.
    frmErrorForm::instance().ShowPage("Wrong",
                                      ExplanationWindow::Page("0", "why", frmErrorForm::kPlainPixels));
    ASSERT_TRUE(showsText(frmErrorForm::instance().webMain, "why"));
    testsupport::pressKey(&frmErrorForm::instance(), Qt::Key_Escape);
    ASSERT_TRUE(platform::pumpUntil([] { return !frmErrorForm::exists(); }, kWaitMs));
    EXPECT_FALSE(State.ErrorFormOpen);

    // This window sets its own open flag, which is checked before the key so that the later false
    // means something.
    frmErrSentence::instance().ShowErrSentence("1302");
    ASSERT_TRUE(State.ErrSentenceFormOpen);
    testsupport::pressKey(&frmErrSentence::instance(), Qt::Key_Escape);
    ASSERT_TRUE(platform::pumpUntil([] { return !frmErrSentence::exists(); }, kWaitMs));
    EXPECT_FALSE(State.ErrSentenceFormOpen);
}

TEST_F(ExplanationWindowTest, ThePageGoesNowhereElse) {
    form->ShowGeneralFormProc("Caption", "OTHER", "", "<a id='away' href='http://127.0.0.1:9/x'>away</a>");
    platform::BrowserView* view = frmGeneralForm::instance().webMain;
    ASSERT_TRUE(showsText(view, "away"));
    js(view, "document.getElementById('away').click()");
    // That nothing happens cannot be waited for, so the condition is never true and the loop
    // simply runs for 300 ms, time in which a navigation would show.
    platform::pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(showsText(view, "away"));
    // The page was written straight into the view, so its address stays about:blank unless the
    // link was followed.
    EXPECT_EQ(view->LocationURL(), "about:blank");
}

} // namespace
