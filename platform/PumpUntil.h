#pragma once

#include <functional>

namespace platform {

// Lets window events and timers run until the condition holds. Handlers that run meanwhile may
// change any shared state, so callers read what they need again afterwards. Sleeps while no event
// is pending, never spins. Returns false only when the time limit (milliseconds, < 0: none) ran out.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = -1);

// Lets pending window events through once, so that a change of looks is painted at once.
void pumpPending();

// Runs work on a thread of its own and returns once it is done. Meanwhile the windows keep painting
// and timers keep running here, but the learner's input waits until the work is done, as it would
// while this thread did the work itself. Without an application object the work runs right here.
void runWhilePainting(const std::function<void()>& work);

} // namespace platform
