#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace testsupport {

// The file's bytes, or nullopt when it cannot be read.
std::optional<QByteArray> readFile(const QString& path);

// Writes the bytes over the file, making its folder; a test failure is recorded when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);

// Every file under the folder, hidden ones too, each with a digest of its bytes, sorted: two
// listings are equal when the folder holds the same files byte for byte.
QStringList filesWithDigests(const QString& folder);

// The names of the folder's own entries (files, folders, links), hidden ones too, sorted.
QStringList entryNames(const QString& folder);

} // namespace testsupport
