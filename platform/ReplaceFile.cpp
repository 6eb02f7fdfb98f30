#include "ReplaceFile.h"

#include <QFile>
#include <QSaveFile>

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

} // namespace platform
