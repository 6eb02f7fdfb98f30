#include "PumpUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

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

} // namespace platform
