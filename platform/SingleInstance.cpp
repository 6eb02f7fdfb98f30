#include "SingleInstance.h"

#include "DataRoot.h"

#include <QFile>
#include <QLockFile>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::unique_ptr<QLockFile>& heldLock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

enum class LeftLock { Held, Gone, Stuck };

// QLockFile keeps an flock(2) on its file for as long as its owner runs, and the kernel drops it
// however the owner ends. So a lock file that can be flocked belongs to no running copy, whatever
// it holds (nothing, zeros, the number of a process that is now another program). It is removed
// while flocked, and only while the name still leads to it, so that a copy starting at the same
// moment cannot lose the lock that replaces it.
LeftLock removeIfLeftBehind(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? LeftLock::Gone : LeftLock::Stuck;
    LeftLock result = LeftLock::Stuck;
    struct stat opened = {};
    struct stat named = {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        result = errno == EWOULDBLOCK ? LeftLock::Held : LeftLock::Stuck;
    else if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        result = LeftLock::Stuck;
    else if (::lstat(name.constData(), &named) != 0 || named.st_dev != opened.st_dev ||
             named.st_ino != opened.st_ino)
        result = LeftLock::Gone; // replaced meanwhile: the next try tells whose it is
    else
        result = ::unlink(name.constData()) == 0 ? LeftLock::Gone : LeftLock::Stuck;
    ::close(fd);
    return result;
}

} // namespace

InstanceClaim claimSingleInstance() {
    std::unique_ptr<QLockFile>& held = heldLock();
    const QString path = dataRoot() + "/frasewell.lock";
    if (held && held->fileName() == path)
        return InstanceClaim::Claimed;
    auto lock = std::make_unique<QLockFile>(path);
    // The running instance holds its lock for hours: only a holder that no longer runs makes the
    // lock stale, never its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError)
            return InstanceClaim::LockNotWritable;
        switch (removeIfLeftBehind(path)) {
        case LeftLock::Held:
            return InstanceClaim::AnotherCopyRuns;
        case LeftLock::Stuck:
            return InstanceClaim::LockNotWritable;
        case LeftLock::Gone:
            // Whoever takes it first runs.
            if (!lock->tryLock(0))
                return lock->error() == QLockFile::LockFailedError ? InstanceClaim::AnotherCopyRuns
                                                                   : InstanceClaim::LockNotWritable;
        }
    }
    held = std::move(lock);
    return InstanceClaim::Claimed;
}

void releaseSingleInstance() {
    heldLock().reset();
}

} // namespace platform
