/*
 * Drives the splash window through its fade-in, fade-out and an early click, and compares the
 * opacity seen at each timer tick with an exact sequence. An application-wide event filter records
 * the values while the real timer runs, so the tests depend on the steps and not on the clock.
 * Show runs the fade-in before it returns, so whether the filter is installed before or after that
 * call decides which fade is recorded.
 */
#include "Controls.h"
#include "PumpUntil.h"
#include "frmSplash.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Watches the splash's fade timer: the opacity before each tick, and an action on a chosen tick.
class FadeTicks : public QObject {
public:
    // A filter on the application sees an event before its receiver does, so the recorded value is
    // the one the tick is about to change.
    FadeTicks() { qApp->installEventFilter(this); }
    ~FadeTicks() override { qApp->removeEventFilter(this); }

    QList<qint16> alphas;
    int actOnTick = 0;
    std::function<void()> action;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer && frmSplash::exists() &&
            watched == frmSplash::instance().tmrTransparentForm) {
            alphas << frmSplash::instance().alpha();
            // The list grows by one each tick, so the sizes match once and the action runs at most
            // once.
            if (alphas.size() == actOnTick && action)
                action();
        }
        // Returning false passes the tick on; otherwise the fade would stand still.
        return false;
    }
};

// Both ends are included when the step lands on them: steps(0, 210, 30) gives eight values and
// steps(240, 20, -20) gives twelve. The step must not be 0.
QList<qint16> steps(int from, int to, int by) {
    QList<qint16> values;
    for (int alpha = from; by > 0 ? alpha <= to : alpha >= to; alpha += by)
        values << static_cast<qint16>(alpha);
    return values;
}

void clickOnPicture() {
    QWidget* picture = frmSplash::instance().picBG;
    const QPointF inside(40, 40);
    // Both events are sent directly, so the picture has handled the whole click when this function
    // returns.
    QMouseEvent press(QEvent::MouseButtonPress, inside, picture->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, picture->mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &press);
    QCoreApplication::sendEvent(picture, &release);
}

class SplashTest : public ::testing::Test {
protected:
    void TearDown() override {
        frmSplash::unload();
        // No event loop runs between tests, so a pending deletion is carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(SplashTest, FadesInFullyBeforeTheLoadReturnsAndShowsTheVersion) {
    FadeTicks ticks;
    frmSplash::Show();

    ASSERT_TRUE(frmSplash::exists());
    frmSplash& splash = frmSplash::instance();
    EXPECT_EQ(ticks.alphas, steps(0, 210, 30)) << "eight ticks of 30, the last one held at 240";
    EXPECT_EQ(splash.alpha(), 240);
    EXPECT_NEAR(splash.windowOpacity(), 240 / 255.0, 0.01);
    EXPECT_FALSE(splash.tmrTransparentForm->isActive());
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.size(), QSize(410, 300));
    // The picture's magenta corners are cut away; the picture itself is not.
    EXPECT_FALSE(splash.mask().contains(QPoint(0, 0)));
    // For a size of 410 by 300 this is the bottom right pixel.
    EXPECT_FALSE(splash.mask().contains(QPoint(409, 299)));
    EXPECT_TRUE(splash.mask().contains(QPoint(205, 150)));
    EXPECT_EQ(splash.lblVersion->text(), QString::fromUtf8("軟體版本 : 2.3903.201"));
    EXPECT_EQ(splash.lblVersion->pos(), QPoint(20, 26));
    EXPECT_EQ(splash.lblVersion->font().family(), "Arial");
    EXPECT_DOUBLE_EQ(splash.lblVersion->font().pointSizeF(), 9.75);
    EXPECT_FALSE(splash.tmrHide->isActive()) << "only the main window arms the hide timer";
    EXPECT_EQ(splash.tmrHide->interval(), 2500);

    // Shown again while open: no second window and no second fade-in.
    frmSplash::Show();
    EXPECT_EQ(&frmSplash::instance(), &splash);
    EXPECT_EQ(ticks.alphas.size(), 8);
}

TEST_F(SplashTest, TheFadeOutTakesTwelveTicksAndUnloadsAlsoWhenTheHideTimerFiresAgain) {
    for (const bool hideFiresAgain : {false, true}) {
        SCOPED_TRACE(hideFiresAgain ? "hide timer firing during the fade-out" : "one close");
        frmSplash::Show();
        // Created after Show, so that only the fade-out is recorded.
        FadeTicks ticks;
        frmSplash& splash = frmSplash::instance();
        if (hideFiresAgain) {
            // A 15 ms interval in place of 2500 lets the timer fire again while the fade-out is
            // still running.
            splash.tmrHide->setInterval(15);
            splash.tmrHide->start();
        } else {
            splash.closeForm();
        }
        ASSERT_TRUE(platform::pumpUntil([] { return !frmSplash::exists(); }, 5000));
        EXPECT_EQ(ticks.alphas, steps(240, 20, -20));
    }
}

TEST_F(SplashTest, AClickDuringTheFadeInFadesOutFromThereAndEndsTheLoadsWait) {
    FadeTicks ticks;
    ticks.actOnTick = 3;
    // The click lands between the third and the fourth tick.
    ticks.action = [] { QTimer::singleShot(0, clickOnPicture); };
    frmSplash::Show();

    EXPECT_FALSE(frmSplash::exists());
    // The third tick sees 60 and raises it to 90, and then the queued click turns the fade round.
    // The fourth tick therefore sees 90, and the following ones go down by 20.
    EXPECT_EQ(ticks.alphas, (QList<qint16>{0, 30, 60, 90, 70, 50, 30, 10}));
}

} // namespace
