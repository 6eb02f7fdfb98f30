#pragma once

namespace platform {

enum class InstanceClaim {
    Claimed,         // this process runs on the data root
    AnotherCopyRuns, // a running copy holds the lock: nothing has been written
    LockNotWritable, // the lock can neither be taken nor be known held (a full disk, a folder in its way)
};

// The program runs once per data root. Takes the lock file "frasewell.lock" in the data root and
// holds it for the rest of the process's life; a process that holds it already keeps it. A lock
// that no running process holds (left by a crash, whatever it holds) is taken over.
InstanceClaim claimSingleInstance();

// Gives the lock back before the process ends, so that a program it starts on its way out (the
// updater, which starts the new version) is not taken for a second instance.
void releaseSingleInstance();

} // namespace platform
