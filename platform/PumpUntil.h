#pragma once

#include <functional>

class QObject;

namespace platform {

// Lets window events and timers run until the condition holds. Handlers that run meanwhile may
// change any shared state, so callers read what they need again afterwards. Sleeps while no event
// is pending, never spins. Returns false when the time limit (milliseconds, < 0: none) ran out or
// the program is ending (quitProgram): the caller then leaves without showing anything more.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = -1);

// Ends the program: its event loop ends once control is back in it. From this call until that loop
// has returned the program is ending: every pump on this thread's stack returns false at once, as
// does every later one, and lets no event through. So no handler goes on after the quit, however
// many of its pumps are still to come: each leaves when a pump says the program is ending.
void quitProgram();

// Whether the program is ending (quitProgram). A window asks this before it shows, and a handler
// whose pumps lie in what it calls asks it when the call returns: neither goes on when so.
bool programEnding();

// Ends the ending as the event loop's return does. A test program runs its cases in one process,
// without that loop: it calls this between them.
void clearQuit();

// Lets pending window events through once, so that a change of looks is painted at once. Returns
// false, and lets nothing through, when the program is ending.
bool pumpPending();

// Runs work on a thread of its own and returns once it is done. Meanwhile the windows keep painting
// and timers keep running here, but the learner's input waits until the work is done, as it would
// while this thread did the work itself. Without an application object, or while the program is
// ending, the work runs right here.
void runWhilePainting(const std::function<void()>& work);

// Makes a handler that lets events through act once per press. Made on a flag of the handler's
// own (or one that several handlers share) before the handler's first pump: the first press sets
// it and clears it when its handling returns; a press that a pump lets through meanwhile finds it
// set and does nothing.
//   const platform::PressGuard press(m_handling);
//   if (!press.acts())
//       return;
class PressGuard {
public:
    explicit PressGuard(bool& handling) : m_handling(handling), m_acts(!handling) { m_handling = true; }
    ~PressGuard() {
        if (m_acts)
            m_handling = false;
    }
    PressGuard(const PressGuard&) = delete;
    PressGuard& operator=(const PressGuard&) = delete;

    bool acts() const { return m_acts; }

private:
    bool& m_handling;
    bool m_acts;
};

// A stretch in which events run below code that is still on this thread's stack: each pump above
// holds one, and so must a modal loop of the toolkit's own (a dialog's exec) run from a handler.
class PumpScope {
public:
    PumpScope();
    ~PumpScope();
    PumpScope(const PumpScope&) = delete;
    PumpScope& operator=(const PumpScope&) = delete;
};

// Deletes a window that is closing, as deleteLater does, except when an event let through by a
// pump closed it: a handler of that very window may be waiting for the pump to return, and the
// rest of its event may still be on its way. Such a window lives on until the outermost pump has
// returned, and is deleted once control is back in the event loop.
void deleteOutsidePumps(QObject* object);

// For a deferred delete as it arrives: true while a pump runs and the object was closed within
// one, so the deletion is to be skipped now; it is posted again when the outermost pump returns.
bool holdDeletionWhilePumping(QObject* object);

} // namespace platform
