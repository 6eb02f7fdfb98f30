#include "ReplaceFile.h"

#include "Staging.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace platform {

bool replaceFile(const QString& path, const QByteArray& bytes) {
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.size() == bytes.size() && current.readAll() == bytes)
        return true;
    // A short write shows only when the buffer is flushed: flushing before the commit keeps a
    // failed write from replacing the old file.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
           file.commit();
}

PreparedFile::PreparedFile(const QString& path, const QByteArray& bytes) : m_path(path) {
    QTemporaryFile file(preparedFileTemplate(path));
    file.setAutoRemove(false);
    if (!file.open())
        return;
    const QString name = file.fileName();
    // The file keeps the access it had; the bytes are on the disk before anything relies on them.
    const bool written = (!QFile::exists(path) || file.setPermissions(QFile::permissions(path))) &&
                         file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (written && file.error() == QFileDevice::NoError)
        m_temporary = name;
    else
        QFile::remove(name);
}

PreparedFile::~PreparedFile() {
    drop();
}

bool PreparedFile::putInPlace() {
    if (!isReady())
        return false;
    // rename() replaces the old file in one step, as QFile::rename would not.
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0) {
        drop();
        return false;
    }
    m_temporary.clear();
    return true;
}

void PreparedFile::drop() {
    if (isReady())
        QFile::remove(m_temporary);
    m_temporary.clear();
}

} // namespace platform
