#pragma once

#include <functional>

namespace platform {

// Lets window events and timers run until the condition holds. Handlers that run meanwhile may
// change any shared state, so callers read what they need again afterwards. Sleeps while no event
// is pending, never spins. Returns false only when the time limit (milliseconds, < 0: none) ran out.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = -1);

// Lets pending window events through once, so that a change of looks is painted at once.
void pumpPending();

} // namespace platform
