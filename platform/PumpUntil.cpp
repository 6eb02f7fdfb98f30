#include "PumpUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Each thread pumps its own events, so each keeps its own count and its own held objects.
thread_local int t_pumpDepth = 0;
// Set by a quit, cleared once the event loop has returned.
thread_local bool t_quitting = false;

struct HeldObject {
    QPointer<QObject> object;
    bool deletionPosted = false;
};

std::vector<HeldObject>& heldObjects() {
    thread_local std::vector<HeldObject> objects;
    return objects;
}

} // namespace

PumpScope::PumpScope() {
    ++t_pumpDepth;
}

PumpScope::~PumpScope() {
    if (--t_pumpDepth > 0)
        return;
    // Every handler that let events through has returned. The deletions are posted from here, so
    // the toolkit runs them only once the code that called the outermost pump is done as well.
    std::vector<HeldObject>& held = heldObjects();
    std::erase_if(held, [](const HeldObject& entry) { return entry.object.isNull(); });
    for (HeldObject& entry : held)
        if (!std::exchange(entry.deletionPosted, true))
            entry.object->deleteLater();
}

void deleteOutsidePumps(QObject* object) {
    if (t_pumpDepth == 0) {
        object->deleteLater();
        return;
    }
    std::vector<HeldObject>& held = heldObjects();
    if (std::none_of(held.begin(), held.end(),
                     [object](const HeldObject& entry) { return entry.object == object; }))
        held.push_back({object});
}

bool holdDeletionWhilePumping(QObject* object) {
    std::vector<HeldObject>& held = heldObjects();
    const auto entry =
        std::find_if(held.begin(), held.end(), [object](const HeldObject& e) { return e.object == object; });
    if (entry == held.end())
        return false;
    if (t_pumpDepth == 0) {
        held.erase(entry);
        return false;
    }
    entry->deletionPosted = false;
    return true;
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const PumpScope pumping;
    QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                          : QDeadlineTimer(timeoutMs));
    // A condition may change without an event of its own (a file another process writes): a slow
    // heartbeat makes sure it is looked at again.
    QTimer heartbeat;
    heartbeat.start(50);
    for (;;) {
        if (t_quitting)
            return false;
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        // Blocks until some event arrives; the heartbeat guarantees one within 50 ms.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
}

void quitProgram() {
    // Even outside every pump: the handler that asked may pump again before it returns.
    t_quitting = true;
    if (QCoreApplication* const app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &clearQuit, Qt::SingleShotConnection);
    QCoreApplication::quit();
}

bool programEnding() {
    return t_quitting;
}

void clearQuit() {
    t_quitting = false;
}

bool pumpPending() {
    if (t_quitting)
        return false;
    const PumpScope pumping;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !t_quitting;
}

void runWhilePainting(const std::function<void()>& work) {
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app || t_quitting) {
        work();
        return;
    }
    const PumpScope pumping;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
        // Wakes the loop below, which sleeps until some event arrives.
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
    });
    // A timer's handler may quit meanwhile: from then on nothing more runs here.
    while (!done && !t_quitting)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    worker.join();
}

} // namespace platform
