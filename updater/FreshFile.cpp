/*
 * Both functions let QTemporaryFile pick and create the name, and differ in when the file becomes
 * permanent.
 */
#include "FreshFile.h"

#include <QTemporaryFile>

namespace FreshFile {

QString Reserve(const QString& name) {
    if (name.isEmpty())
        return {};
    QTemporaryFile file(name + ".XXXXXX");
    // The file must outlive this object, since only its name is returned.
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

QString Write(const QString& name, const QByteArray& bytes, QFileDevice::Permissions permissions) {
    if (name.isEmpty())
        return {};
    // Removed again unless it was written whole.
    QTemporaryFile file(name + ".XXXXXX");
    // Flushing brings out buffered write errors while auto-removal can still delete the file.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.setPermissions(permissions))
        return {};
    file.close();
    file.setAutoRemove(false);
    return file.fileName();
}

} // namespace FreshFile
