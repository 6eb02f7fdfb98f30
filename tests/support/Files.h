#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace testsupport {

// The file's bytes, or nullopt when it cannot be read.
std::optional<QByteArray> readFile(const QString& path);

// Writes the bytes over the file, making its folder; a test failure is recorded when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace testsupport
