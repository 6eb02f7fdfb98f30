#include "SingleInstance.h"

#include "DataRoot.h"

#include <QLockFile>
#include <memory>

namespace platform {

namespace {

std::unique_ptr<QLockFile>& heldLock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

} // namespace

bool claimSingleInstance() {
    std::unique_ptr<QLockFile>& held = heldLock();
    const QString path = dataRoot() + "/frasewell.lock";
    if (held && held->fileName() == path)
        return true;
    auto lock = std::make_unique<QLockFile>(path);
    // The running instance holds its lock for hours: only a holder that no longer runs makes the
    // lock stale, never its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return lock->error() != QLockFile::LockFailedError;
    held = std::move(lock);
    return true;
}

void releaseSingleInstance() {
    heldLock().reset();
}

} // namespace platform
