#include "Cp950.h"
#include "ReplaceFile.h"
#include "mdlCommon.h"

#include <QFile>
#include <QRegularExpression>

namespace mdlCommon {

namespace {

// Big5 text is read and written only where this system converts it: text made of nothing or of
// replacement characters would pass for the file's content. A file longer than maxBytes (< 0: no
// limit) cannot be read; it is never loaded whole.
std::optional<QByteArray> readBytes(const QString& path, qint64 maxBytes = -1) {
    if (!platform::cp950Available())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the limit tells a file that is too long, also where the size is not known ahead.
    const QByteArray bytes = maxBytes < 0 ? file.readAll() : file.read(maxBytes + 1);
    if (file.error() != QFile::NoError || (maxBytes >= 0 && bytes.size() > maxBytes))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QString> ReadBig5File(const QString& path) {
    const std::optional<QByteArray> bytes = readBytes(path, kMaxBig5FileBytes);
    if (!bytes)
        return std::nullopt;
    return platform::cp950Decode(QByteArrayView(*bytes).sliced(qMin<qsizetype>(2, bytes->size())));
}

std::optional<QString> ReadBig5FileIfExists(const QString& path) {
    if (!FileExists(path))
        return QString();
    return ReadBig5File(path);
}

bool WriteBig5File(const QString& path, const QString& text) {
    return platform::cp950Available() && platform::replaceFile(path, platform::cp950Encode(text));
}

std::optional<QStringList> ReadTextLines(const QString& path) {
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = platform::cp950Decode(*bytes).split(lineEnd);
    // Text after the last line end is a line; the empty text after a final line end is not.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<QByteArray> TextLinesBytes(const QStringList& lines) {
    if (!platform::cp950Available())
        return std::nullopt;
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += platform::cp950Encode(line) + "\r\n";
    return bytes;
}

bool WriteTextLines(const QString& path, const QStringList& lines) {
    const std::optional<QByteArray> bytes = TextLinesBytes(lines);
    return bytes && platform::replaceFile(path, *bytes);
}

} // namespace mdlCommon
