#pragma once

#include <functional>

namespace platform {

// For the start-up benchmark: prints "FRASEWELL_IDLE" on standard output the first time the event
// loop is about to wait for events while ready() holds, then ends the program once its standard
// input closes, so that the benchmark can read the program's memory as it stands idle.
void reportIdleWhen(std::function<bool()> ready);

} // namespace platform
