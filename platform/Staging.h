#pragma once

#include "FolderHandle.h"

#include <QString>
#include <QTemporaryDir>

// Files and folders in which new content waits until it takes its place. A process killed meanwhile
// leaves them behind; their names, made here and only here, tell them from anything else.
namespace platform {

// The template (for QTemporaryFile) of the name under which a file's new bytes wait beside it:
// "<path>.preparing-" and six random characters.
QString preparedFileTemplate(const QString& path);

// A folder of its own inside `folder` in which an archive unpacks before its entries move into
// place: ".unpacking-" and six random characters. While the object lives, an flock(2) on the folder
// tells every other process that it is in use; the kernel drops it however the process ends (a
// folder on a disk without locks is never taken for a leftover). When the object ends, a replacement
// from it left midway is settled (settleReplacement) and the folder is removed with everything in it;
// a folder that cannot be settled stays, originals and all.
class UnpackingFolder {
public:
    explicit UnpackingFolder(const QString& folder);
    ~UnpackingFolder();
    UnpackingFolder(const UnpackingFolder&) = delete;
    UnpackingFolder& operator=(const UnpackingFolder&) = delete;

    bool isValid() const { return m_lock.isValid(); }
    QString path() const { return m_folder.path(); }

    // Removes the unpacking folders inside folder that no running process holds, each once what
    // its replacement of folder's entries left midway is settled: a folder of such a name that is a
    // link, or whose replacement cannot be settled, stays as it is. The trainer's and the updater's
    // start call this on the install folder, so that an update killed midway is whole again, old or
    // new, before anything is copied or run from there.
    static void removeLeftovers(const QString& folder);

private:
    QString m_parent;
    QTemporaryDir m_folder;
    FolderHandle m_lock;
};

// Removes from folder what staging left there when its process ended before it was done: the
// unpacking folders that no running process holds (their replacements settled first), and the
// prepared files. Prepared files are made only by the program's single running copy: it calls this
// at its start, before it makes any. Nothing but a folder or a file of exactly such a name is
// touched.
void removeStagingLeftovers(const QString& folder);

} // namespace platform
