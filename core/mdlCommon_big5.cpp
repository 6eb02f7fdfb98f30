/*
 * Converts whole files between CP950 bytes and text; writing puts no two-byte prefix in front, so
 * ReadBig5File would drop the first two bytes of a file written here.
 */
#include "Cp950.h"
#include "mdlCommon.h"

#include <QFile>
#include <QSaveFile>

namespace mdlCommon {

std::optional<QString> ReadBig5File(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so only error() reveals a partial read.
    if (file.error() != QFile::NoError)
        return std::nullopt;
    // The qMin keeps the slice inside a file shorter than two bytes, which gives empty text.
    return platform::cp950Decode(QByteArrayView(bytes).sliced(qMin<qsizetype>(2, bytes.size())));
}

std::optional<QString> ReadBig5FileIfExists(const QString& path) {
    if (!FileExists(path))
        return QString();
    return ReadBig5File(path);
}

bool WriteBig5File(const QString& path, const QString& text) {
    QSaveFile file(path);
    const QByteArray bytes = platform::cp950Encode(text);
    // The old file is replaced only at commit, which is reached only after a full write.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace mdlCommon
