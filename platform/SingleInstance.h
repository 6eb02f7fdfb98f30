#pragma once

namespace platform {

// The program runs once per data root. Takes the lock file "frasewell.lock" in the data root and
// holds it for the rest of the process's life; a process that holds it already keeps it. False only
// when another running process holds the lock: that process is the running instance, and nothing
// has been written. A lock left behind by a process that ended is taken over. When the lock cannot
// be written at all (a read-only data root), the program is let run.
bool claimSingleInstance();

// Gives the lock back before the process ends, so that a program it starts on its way out (the
// updater, which starts the new version) is not taken for a second instance.
void releaseSingleInstance();

} // namespace platform
