#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace platform {

struct UnpackResult {
    // True only when every entry of the archive was written.
    bool complete = false;
    QString error;
    // The disk had no room for a write (it is full, or the learner's quota is used up).
    bool diskFull = false;
};

// Unpacks a zip or 7z archive into folder (created when missing), also when a program stub precedes
// the archive as in a self-extracting package. Window events run between entries. Nothing is ever
// written outside folder: an entry with an absolute name or a ".." part, a link whose target leads
// out of the folder, a write through a link on disk, and device or pipe entries are refused and end
// the unpacking as incomplete; what was unpacked before the refusal stays.
UnpackResult unpackArchive(const QString& archivePath, const QString& folder);
// The same for an archive held in memory, such as a package whose signature was checked on these bytes.
UnpackResult unpackArchiveData(const QByteArray& archiveBytes, const QString& folder);

// All or nothing: the archive is unpacked into a staging folder inside folder, and its entries are
// moved into folder (replacing files of the same names, keeping the others) only when it unpacked
// whole, in one step that puts everything back when any entry cannot be moved and never leaves an
// entry missing; however the process ends, settling its staging folder leaves the old entries whole
// or the new ones (moveIntoPlace, settleReplacement). A refused or broken archive, or a disk that
// fills up, leaves folder as it was. beforeMove, when given, runs on the staging folder once the
// archive has unpacked whole: it may change what is to be moved, and false from it fails the
// unpacking with nothing moved. Staging folders that earlier unpackings into folder left when they
// were killed are settled and removed first.
UnpackResult unpackArchiveDataWhole(const QByteArray& archiveBytes, const QString& folder,
                                    const std::function<bool(const QString& staged)>& beforeMove = {});

} // namespace platform
