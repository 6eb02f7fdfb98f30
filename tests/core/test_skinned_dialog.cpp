/*
 * Tests the shared behaviour of skinned dialogs on a window that has nothing else: its shape,
 * hover picture, fades, open flag and modal wait. The fade is a timer that changes the alpha by a
 * step, and most tests call its handler by hand so that ticks can be counted. Closing by the image
 * or the window manager only turns the step negative; the window is unloaded when the alpha
 * reaches 0. The options and the end-step count are static and must be set before the window is
 * created.
 */
#include "Artwork.h"
#include "Controls.h"
#include "Sandbox.h"
#include "SkinnedDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

using mdlCommon::State;

namespace {

// A dialog with the chrome only; its end steps are counted.
class frmChrome : public SkinnedDialog<frmChrome> {
public:
    // The options are read when the window is constructed, so a test has to change them before the
    // first instance() or open().
    frmChrome() : SkinnedDialog(options) {}
    void Form_Load() { LoadSkin(); }

    static inline Options options{"class_select_bg"};
    static inline int endSteps = 0;

protected:
    // Counts, then passes on to the base, so the window still ends as any skinned dialog does.
    void FadeOutEnded() override {
        ++endSteps;
        SkinnedDialog::FadeOutEnded();
    }
};

// The statics of frmChrome outlive each test, so they are put back here and the window is removed
// afterwards.
class SkinnedDialogTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        frmChrome::options = {"class_select_bg"};
        frmChrome::endSteps = 0;
    }
    void TearDown() override {
        frmChrome::unload();
        platform::pumpPending();
    }

    // Loads and shows the window. No events run meanwhile, so its fade goes on only by the ticks
    // that the test gives.
    static frmChrome& open() {
        frmChrome& form = frmChrome::instance();
        form.show();
        return form;
    }

    // Ticks until the fade stops or the window is gone; the number of ticks.
    static int tickUntilDone(frmChrome& form) {
        // A tick may end the window, so this guarded pointer is asked first in the loop condition,
        // before the form is touched again. The limit of 100 stops a fade that would not end.
        const QPointer<frmChrome> alive(&form);
        int ticks = 0;
        do {
            form.tmrTransparentForm_Timer();
            ++ticks;
        } while (alive && frmChrome::exists() && form.tmrTransparentForm->isActive() && ticks < 100);
        return ticks;
    }

    static void moveMouseOver(QWidget* control) {
        // The event is sent straight to the control, so the test does not depend on where the real
        // pointer is.
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), control->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(control, &move);
    }

    static bool shows(const EventLabel* label, const char* artwork) {
        // Compares the pictures by their pixels, since the label does not tell which artwork it
        // was given.
        return label->pixmap().toImage() == Artwork(artwork).toImage();
    }
};

// These start values fix the length of the fade-in: from 0 to 240 in steps of 30 is 8 ticks, about
// 80 ms at 10 ms each.
TEST_F(SkinnedDialogTest, LoadTakesTheBackgroundsSizeAndStartsFullyTransparent) {
    frmChrome& form = frmChrome::instance();
    EXPECT_EQ(form.size(), QSize(450, 300));
    EXPECT_EQ(form.picBG->pos(), QPoint(0, 0));
    EXPECT_EQ(form.alpha(), 0);
    EXPECT_EQ(form.step(), 30);
    EXPECT_EQ(form.target(), 240);
    EXPECT_EQ(form.windowOpacity(), 0.0);
    EXPECT_TRUE(form.tmrTransparentForm->isActive());
    EXPECT_EQ(form.tmrTransparentForm->interval(), 10);
    EXPECT_FALSE(form.mask().contains(QPoint(0, 0))) << "magenta corner is see-through";
    // The middle of the 450 by 300 background, which must belong to the window.
    EXPECT_TRUE(form.mask().contains(QPoint(225, 150)));
    EXPECT_EQ(form.imgClose->toolTip(), QString::fromUtf8("關閉"));
    EXPECT_EQ(form.imgClose->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnTopHint);
}

// Fading out goes by 20: from 240 that is 12 ticks. After 3 ticks of fading in the alpha is 90,
// then 70, 50, 30, 10, and the fifth tick ends it.
TEST_F(SkinnedDialogTest, FadesInToTargetAndOutToItsEndStep) {
    const struct {
        const char* name;
        int fadeInTicks; // ticks given before the close image is clicked
        qint16 alphaAtClose;
        int fadeOutTicks;
    } cases[] = {
        {"after the whole fade-in", 8, 240, 12},
        {"during the fade-in", 3, 90, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmChrome::endSteps = 0;
        frmChrome& form = open();
        for (int i = 0; i < c.fadeInTicks; ++i)
            form.tmrTransparentForm_Timer();
        EXPECT_EQ(form.alpha(), c.alphaAtClose);
        if (c.fadeInTicks == 8) {
            EXPECT_FALSE(form.tmrTransparentForm->isActive()) << "fading in stops at 240";
            // The tolerance is about half of one 1/255 step, so it forgives rounding but not a
            // wrong alpha.
            EXPECT_NEAR(form.windowOpacity(), 240 / 255.0, 0.002);
            EXPECT_EQ(frmChrome::endSteps, 0);
        }

        const QPointer<frmChrome> alive(&form);
        // The click only reverses the fade; during the fade-in it must also work from the alpha
        // reached so far.
        form.imgClose_Click();
        EXPECT_EQ(form.step(), -20);
        EXPECT_TRUE(form.tmrTransparentForm->isActive());
        EXPECT_EQ(tickUntilDone(form), c.fadeOutTicks);
        EXPECT_EQ(frmChrome::endSteps, 1);
        EXPECT_FALSE(frmChrome::exists()) << "unloaded at alpha 0";
        // exists() is false right after the last tick, but the object's deletion may still be
        // queued, so it is checked after a pump.
        platform::pumpPending();
        EXPECT_TRUE(alive.isNull());
    }
}

TEST_F(SkinnedDialogTest, FadeInTakesEightTicks) {
    EXPECT_EQ(tickUntilDone(open()), 8);
    EXPECT_EQ(frmChrome::instance().alpha(), 240);
}

TEST_F(SkinnedDialogTest, CloseImageShowsItsHoverPictureUntilTheMouseLeavesForTheBackground) {
    frmChrome& form = open();
    EXPECT_TRUE(shows(form.imgClose, "close_normal"));
    // Both layers behind the image must restore it, as the mouse can leave onto either one.
    for (QWidget* away : {static_cast<QWidget*>(form.imgBackground), static_cast<QWidget*>(form.picBG)}) {
        moveMouseOver(form.imgClose);
        EXPECT_TRUE(shows(form.imgClose, "close_hover"));
        moveMouseOver(away);
        EXPECT_TRUE(shows(form.imgClose, "close_normal")) << away->objectName().toStdString();
    }
}

TEST_F(SkinnedDialogTest, WindowManagerCloseFadesOutAsTheCloseImageDoes) {
    frmChrome& form = open();
    tickUntilDone(form);
    QCloseEvent close;
    // Marks the event as coming from the window system, which is how the dialog tells it from the
    // program's own close. notify() is called directly because sendEvent() would clear the mark.
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(&form, &close);

    // The close is refused for now: accepting it would take the window away before the fade.
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(frmChrome::exists()) << "still there while it fades out";
    EXPECT_EQ(form.step(), -20);
    EXPECT_EQ(tickUntilDone(form), 12);
    EXPECT_EQ(frmChrome::endSteps, 1);
    EXPECT_FALSE(frmChrome::exists());
}

// An unload by the program skips both the fade and the end step, so code that must run on it
// cannot live in FadeOutEnded.
TEST_F(SkinnedDialogTest, ProgramsOwnUnloadClosesAtOnce) {
    open();
    frmChrome::unload();
    EXPECT_FALSE(frmChrome::exists());
    EXPECT_EQ(frmChrome::endSteps, 0);
}

// A flag in State tells others that the window is open, and its life differs by window. In one
// kind the window sets it at load and the close click clears it; in the other it stays set through
// the whole fade-out.
TEST_F(SkinnedDialogTest, OpenFlagsLiveAsTheWindowSays) {
    using Life = SkinnedDialogBase::OpenFlagLife;
    const struct {
        const char* name;
        Life life;
        bool afterLoad;
        bool afterCloseClick;
    } cases[] = {
        {"set at load, cleared by the close image", Life::LoadToCloseImage, true, false},
        {"set by the opener, cleared at the end step", Life::OpenerToEndStep, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmChrome::options = {"class_select_bg", true, &mdlCommon::SharedState::SearchFormOpen, c.life};
        // In the second case the test plays the opener and sets the flag itself before the window
        // loads.
        State.SearchFormOpen = c.life == Life::OpenerToEndStep;
        frmChrome& form = open();
        EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(State.SearchFormOpen, c.afterLoad);
        form.imgClose_Click();
        EXPECT_EQ(State.SearchFormOpen, c.afterCloseClick);
        tickUntilDone(form);
        EXPECT_FALSE(frmChrome::exists());
        // Whichever way it lives, the flag is down once the window is gone.
        EXPECT_FALSE(State.SearchFormOpen);
    }
}

TEST_F(SkinnedDialogTest, ShowModalReturnsOnceTheWindowIsHiddenOrGone) {
    // Set up before ShowModal, which blocks. 300 ms is well beyond the fade-in of about 80 ms, so
    // the alpha should be at its target when the window hides.
    QTimer::singleShot(300, [] { frmChrome::instance().hide(); });
    frmChrome::ShowModal();
    ASSERT_TRUE(frmChrome::exists()) << "hiding keeps the window loaded";
    EXPECT_EQ(frmChrome::instance().alpha(), 240);

    // Shown again: back at once at the alpha it had, without a new fade-in.
    bool fadingAgain = true;
    qint16 alphaShown = 0;
    // 50 ms is shorter than a whole fade-in, so a fade started anew would still be running when
    // this looks.
    QTimer::singleShot(50, [&] {
        frmChrome& form = frmChrome::instance();
        fadingAgain = form.tmrTransparentForm->isActive();
        alphaShown = form.alpha();
        // Ends the second wait: without this click ShowModal would not return.
        form.imgClose_Click();
    });
    frmChrome::ShowModal();
    EXPECT_FALSE(fadingAgain);
    EXPECT_EQ(alphaShown, 240);
    EXPECT_FALSE(frmChrome::exists()) << "the close image's fade-out unloads it";
}

} // namespace
