/*
 * Deletes a path depth first, emptying each folder before removing it and going on past entries
 * that fail.
 */
#include "RemoveTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

bool removeTree(const QString& path) {
    const QFileInfo info(path);
    // Links are tested first, since exists() follows them and reports a dangling one as absent.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(path);
    if (!info.exists())
        return true;
    QFile::setPermissions(path, info.permissions() | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    bool removed = true;
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // The recursive call stands left of &&, so an earlier failure does not skip the remaining
    // entries.
    for (const QFileInfo& entry : QDir(path).entryInfoList(all))
        removed = removeTree(entry.filePath()) && removed;
    return QDir().rmdir(path) && removed;
}

} // namespace platform
