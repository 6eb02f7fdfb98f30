#include "PumpUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <thread>

namespace platform {

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                          : QDeadlineTimer(timeoutMs));
    // A condition may change without an event of its own (a file another process writes): a slow
    // heartbeat makes sure it is looked at again.
    QTimer heartbeat;
    heartbeat.start(50);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Blocks until some event arrives; the heartbeat guarantees one within 50 ms.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    return true;
}

void pumpPending() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void runWhilePainting(const std::function<void()>& work) {
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app) {
        work();
        return;
    }
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
        // Wakes the loop below, which sleeps until some event arrives.
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    worker.join();
}

} // namespace platform
