/*
 * Checks the helpers for waiting, painting during work, ending the program, random numbers, the
 * clock and rounding. The waiting tests put timers on the main thread's event loop and judge a
 * pump by which of them have run and how long it took. The random source and the clock are
 * replaced for the whole process, so the tests that do so hand in an empty value afterwards to get
 * the real ones back.
 */
#include "Clock.h"
#include "PumpUntil.h"
#include "Random.h"
#include "Rounding.h"
#include "Sandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <thread>

using testsupport::SandboxTest;

namespace {

class WaitAndChanceTest : public SandboxTest {};

TEST_F(WaitAndChanceTest, PumpUntilRunsTimersUntilTheConditionHolds) {
    bool fired = false;
    QTimer::singleShot(30, [&] { fired = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(platform::pumpUntil([&] { return fired; }));
    // The bound lies 5 ms below the timer's 30 ms, which leaves room for small differences between
    // the timer and the clock that measures it.
    EXPECT_GE(elapsed.elapsed(), 25);
}

TEST_F(WaitAndChanceTest, PumpUntilGivesUpAtItsLimitAndDoesNotSpin) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Fewer than 50 looks in 200 ms means more than 4 ms between looks on average, so the pump has
    // to sleep between them.
    int looks = 0;
    EXPECT_FALSE(platform::pumpUntil(
        [&] {
            ++looks;
            return false;
        },
        200));
    EXPECT_GE(elapsed.elapsed(), 200);
    EXPECT_LT(looks, 50); // a busy loop would look thousands of times
}

// A window whose content changes every few milliseconds, as an animation's does.
class Animated : public QWidget {
public:
    Animated() {
        QObject::connect(&m_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        m_tick.start(20);
    }
    // Atomic because the worker thread reads the count while paintEvent raises it on the main
    // thread.
    std::atomic<int> paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }

private:
    QTimer m_tick;
};

TEST_F(WaitAndChanceTest, WorkRunsAsideWhileTheWindowsKeepPainting) {
    Animated window;
    window.resize(50, 50);
    window.show();
    // The count starts only once the window has been painted, so the time it takes to appear does
    // not eat into the measured 500 ms.
    ASSERT_TRUE(platform::pumpUntil([&] { return window.paints > 0; }, 5000));
    std::thread::id worker;
    int paintedMeanwhile = 0;

    platform::runWhilePainting([&] {
        worker = std::this_thread::get_id();
        const int before = window.paints;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // A tick every 20 ms allows about 25 paints in 500 ms; the test asks for 5, so a slow
        // machine still passes.
        paintedMeanwhile = window.paints - before;
    });

    // Both results are read without a lock, which relies on runWhilePainting returning only after
    // the work has ended.
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_GE(paintedMeanwhile, 5);
}

// A handler that pumps three times, and a quit that comes in its first pump: from then on no pump
// lets an event through and each says the program is ending, until the event loop has returned
// (with code 0).
TEST_F(WaitAndChanceTest, AQuitInAHandlersPumpHoldsUntilTheEventLoopHasReturned) {
    QList<bool> pumped;
    bool laterEventRan = false;
    QTimer::singleShot(0, [&] {
        // The quit is queued rather than called here, so it happens inside the first
        // pumpPending().
        QTimer::singleShot(0, [] { platform::quitProgram(); });
        pumped << platform::pumpPending();
        // Queued after the quit and due at once: if either of the next two pumps let events
        // through, the flag would be set.
        QTimer::singleShot(0, [&] { laterEventRan = true; });
        pumped << platform::pumpPending() << platform::pumpUntil([] { return false; }, 2000);
    });
    // A loop that never ends fails the test instead of keeping it waiting.
    QTimer endless;
    endless.callOnTimeout([] { QCoreApplication::exit(1); });
    endless.start(5000);

    EXPECT_EQ(QCoreApplication::exec(), 0);

    EXPECT_EQ(pumped, QList<bool>({false, false, false}));
    EXPECT_FALSE(laterEventRan);
    EXPECT_FALSE(platform::programEnding());
    // The held-back timer is not lost: it runs in the first pump after the loop has returned. It
    // must also run before the test ends, since it refers to a local variable.
    EXPECT_TRUE(platform::pumpUntil([&] { return laterEventRan; }, 5000));
}

TEST_F(WaitAndChanceTest, RandomDrawsAreInTheUnitIntervalAndReplaceable) {
    for (int i = 0; i < 1000; ++i) {
        const double r = platform::Random::next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
    platform::Random::replace([] { return 0.25; });
    EXPECT_EQ(platform::Random::next(), 0.25);
    platform::Random::replace({});
    // Two equal draws in a row are next to impossible from a real source but certain while the
    // fixed 0.25 is in place, so this shows that the replacement is gone.
    EXPECT_NE(platform::Random::next(), platform::Random::next());
}

TEST_F(WaitAndChanceTest, ClockCanBeFixed) {
    const QDateTime at(QDate(2020, 2, 29), QTime(23, 59, 59));
    platform::Clock::fix(at);
    EXPECT_EQ(platform::Clock::now(), at);
    // An invalid date and time sets the clock free again.
    platform::Clock::fix(QDateTime());
    // The two readings are taken one after the other and may fall on either side of a full second,
    // hence the tolerance of 1.
    EXPECT_LE(qAbs(platform::Clock::now().secsTo(QDateTime::currentDateTime())), 1);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    // Only exact halves go to the even side: 24.5 gives 24 where rounding away from zero would
    // give 25, while 2.4999 and 2.5001 go to their nearest whole number. Negative halves follow
    // the same rule, so -0.5 gives 0 and -1.5 gives -2.
    const std::pair<double, long long> cases[] = {{24.5, 24}, {31.5, 32},  {0.5, 0},
                                                  {1.5, 2},   {2.4999, 2}, {2.5001, 3},
                                                  {-0.5, 0},  {-1.5, -2},  {99997.5, 99998}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(platform::roundHalfEven(value), expected) << value;
}

} // namespace
