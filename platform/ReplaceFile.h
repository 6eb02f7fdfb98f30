#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Gives the file exactly these bytes, through a temporary file renamed over it: nobody reads half a
// file, and a failed write leaves the old one. A file that holds these bytes already is left as it
// is, unwritten. False when the file could not be written.
bool replaceFile(const QString& path, const QByteArray& bytes);

// A file's new bytes, written whole and flushed to the disk beside it under a temporary name, for
// a replacement that must wait for something else (a database commit): until putInPlace renames
// them over the file, the old file stays as it is. Dropped without being put in place, the
// temporary file is removed.
class PreparedFile {
public:
    PreparedFile(const QString& path, const QByteArray& bytes);
    ~PreparedFile();
    PreparedFile(const PreparedFile&) = delete;
    PreparedFile& operator=(const PreparedFile&) = delete;

    // The bytes are written and wait to be put in place.
    bool isReady() const { return !m_temporary.isEmpty(); }
    // Renames the bytes over the file; false when they were not ready or the rename failed (the
    // temporary file is then removed and the old file stays).
    bool putInPlace();

private:
    void drop();
    QString m_path;
    QString m_temporary;
};

} // namespace platform
