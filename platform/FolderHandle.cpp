/*
 * Reaches folders and files through open folder descriptors instead of full paths. A FolderHandle
 * owns one descriptor, or holds -1 when opening failed, and below() walks down from it one folder
 * at a time without following links. The functions that take a folder and a name look at the entry
 * itself, so a link is never replaced by its target.
 */
#include "FolderHandle.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The bytes up to the end of the file; none when they are more than maxSize or a read fails.
std::optional<QByteArray> readAtMost(int fd, qint64 maxSize) {
    QByteArray bytes;
    char block[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got == 0)
            return bytes;
        if (got < 0 && errno == EINTR)
            continue;
        // Tested before the block is added, so bytes never grows past maxSize; a file of exactly
        // maxSize still passes.
        if (got < 0 || bytes.size() + got > maxSize)
            return std::nullopt;
        bytes.append(block, got);
    }
}

// The entry itself, a link too, not what it leads to.
std::optional<struct stat> statusOf(const FolderHandle& folder, const QString& name) {
    struct stat status;
    if (::fstatat(folder.fd(), QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return status;
}

} // namespace

// The empty path, "a//b" and "a/" are refused too, since splitting them yields an empty part.
bool isPlainPath(const QString& path) {
    if (path.startsWith('/') || path.contains('\\') || path.contains(QChar(0)))
        return false;
    for (const QString& part : path.split('/'))
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    return true;
}

FolderHandle::FolderHandle(const QString& path)
    : m_fd(::open(QFile::encodeName(path).constData(), kFolderFlags)) {}

FolderHandle::~FolderHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : m_fd(other.m_fd) {
    // Leaves the descriptor with one owner, so that it is closed once.
    other.m_fd = -1;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FolderHandle FolderHandle::below(const QString& path) const {
    if (m_fd < 0 || (!path.isEmpty() && !isPlainPath(path)))
        return {};
    // Opens the folder anew, so the result has its own descriptor and can be closed apart from
    // this one.
    FolderHandle folder(::openat(m_fd, ".", kFolderFlags));
    if (path.isEmpty())
        return folder;
    for (const QString& part : path.split('/')) {
        if (!folder.isValid())
            break;
        // O_NOFOLLOW covers just the last part of a path, hence one call per part. The parent
        // stays open until the assignment, which closes it.
        folder = FolderHandle(
            ::openat(folder.m_fd, QFile::encodeName(part).constData(), kFolderFlags | O_NOFOLLOW));
    }
    return folder;
}

std::optional<EntryIdentity> identityOf(const FolderHandle& folder, const QString& name) {
    const std::optional<struct stat> status = statusOf(folder, name);
    if (!status)
        return std::nullopt;
    // Inode numbers are unique only within one device, so both are needed.
    return EntryIdentity{status->st_dev, status->st_ino};
}

// The count of hard links, or 0 when the entry cannot be examined.
nlink_t namesOf(const FolderHandle& folder, const QString& name) {
    const std::optional<struct stat> status = statusOf(folder, name);
    return status ? status->st_nlink : 0;
}

std::optional<QByteArray> readRegularFile(const FolderHandle& folder, const QString& name, qint64 maxSize) {
    // O_NONBLOCK keeps the open from waiting on a named pipe without a writer. The type is then
    // checked on the descriptor, so the file tested is the file read.
    const int fd = ::openat(folder.fd(), QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        bytes = readAtMost(fd, maxSize);
    ::close(fd);
    return bytes;
}

} // namespace platform
