#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

// What an earlier run left on disk may be damaged or hostile: a link in it must not lead the program
// elsewhere, and a pipe or a device must not hold it up. Entries there are reached through open
// folders, one name at a time, never through a link.
namespace platform {

// A path of plain names below a folder: relative, its parts neither empty, "." nor "..", and with
// no backslash or NUL in it, so that it names the same entry however it is read.
bool isPlainPath(const QString& path);

// An open folder (a file descriptor, closed with the object).
class FolderHandle {
public:
    FolderHandle() = default;
    // The folder at path; links in path itself are followed (it is the caller's own folder).
    explicit FolderHandle(const QString& path);
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;

    bool isValid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // The folder at the plain path below this one ("" for this one itself), each of its parts a
    // folder and not a link; an invalid handle when any part is missing or anything else.
    FolderHandle below(const QString& path) const;

private:
    explicit FolderHandle(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

// What tells an entry apart from every other on the system: a rename keeps it, a copy does not.
struct EntryIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const EntryIdentity&) const = default;
};

// The identity of the entry name in the folder (of a link itself, not of what it leads to); none
// when nothing stands there.
std::optional<EntryIdentity> identityOf(const FolderHandle& folder, const QString& name);

// How many names (hard links) the entry name in the folder has; 0 when nothing stands there.
nlink_t namesOf(const FolderHandle& folder, const QString& name);

// The bytes of the file name in the folder when it is a regular file of at most maxSize bytes;
// none when it is missing, a link, a pipe, a device or anything else, larger, or unreadable. Never
// waits for a writer.
std::optional<QByteArray> readRegularFile(const FolderHandle& folder, const QString& name, qint64 maxSize);

} // namespace platform
