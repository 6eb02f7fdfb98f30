#include "PumpUntil.h"
#include "SingleForm.h"
#include "TimeAllowance.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// What the press handler saw of its own window after each of its waits.
struct Sightings {
    bool afterPump = false;
    bool afterModalLoop = false;
};

Sightings& seen() {
    static Sightings sightings;
    return sightings;
}

// A window whose press handler lets events through while it runs, as the function buttons do to
// paint their looks at once, and then waits in a modal loop of the toolkit's own, as a message box
// does; its release closes it.
class PumpingForm : public SingleForm<PumpingForm> {
public:
    void Form_Load() {}

protected:
    void mousePressEvent(QMouseEvent*) override {
        const QPointer<PumpingForm> self(this);
        platform::pumpPending();
        seen().afterPump = !self.isNull();
        {
            const platform::PumpScope modalLoop;
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
        }
        seen().afterModalLoop = !self.isNull();
    }

    void mouseReleaseEvent(QMouseEvent*) override { close(); }
};

// A quick click as the window system delivers it: the release is already waiting when the press
// comes.
void quickClick(QWidget* window) {
    const QPointF at(5, 5);
    QCoreApplication::postEvent(window,
                                new QMouseEvent(QEvent::MouseButtonRelease, at, window->mapToGlobal(at),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QMouseEvent press(QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
}

TEST(SingleFormTest, AWindowClosedByAnEventItsOwnHandlerLetsThroughOutlivesThatHandler) {
    seen() = {};
    PumpingForm::instance().show();
    const QPointer<PumpingForm> window(&PumpingForm::instance());
    quickClick(window);

    EXPECT_FALSE(PumpingForm::exists());
    EXPECT_TRUE(seen().afterPump) << "deleted within its own press handler's pump";
    EXPECT_TRUE(seen().afterModalLoop) << "deleted within its own press handler's modal loop";
    // Back at the top, where nothing of the window runs any more.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "kept once nothing of it runs any more";
}

TEST(SingleFormTest, AWindowClosedBeforeAPumpIsGoneWithinIt) {
    PumpingForm::instance().show();
    const QPointer<PumpingForm> window(&PumpingForm::instance());
    PumpingForm::unload();
    EXPECT_TRUE(platform::pumpUntil([&] { return window.isNull(); }, testsupport::allowMs(2000)));
}

} // namespace
