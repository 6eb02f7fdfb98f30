/*
 * Reads a file's version as dotted text and orders such texts by number.
 */
#include "mdlFileVersion.h"

#include "FileVersion.h"

#include <QStringList>

namespace mdlFileVersion {

QString GetFileVersion(const QString& path) {
    const std::optional<platform::FileVersion> version = platform::readFileVersion(path);
    if (!version)
        return {};
    QStringList parts;
    for (const quint32 part : *version)
        parts.append(QString::number(part));
    return parts.join('.');
}

int CompareFileVersions(const QString& a, const QString& b) {
    // Two empty versions give 0; an empty a against a filled b gives 0 - 1 = -1.
    if (a.isEmpty() || b.isEmpty())
        return int(!a.isEmpty()) - int(!b.isEmpty());
    const QStringList left = a.split('.');
    const QStringList right = b.split('.');
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        // Missing or non-numeric parts read as 0, so "3.1" equals "3.1.0".
        const qulonglong x = left.value(i).toULongLong();
        const qulonglong y = right.value(i).toULongLong();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace mdlFileVersion
