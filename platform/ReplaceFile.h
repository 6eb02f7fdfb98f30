#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Gives the file exactly these bytes, through a temporary file renamed over it: nobody reads half a
// file, and a failed write leaves the old one. A file that holds these bytes already is left as it
// is, unwritten. False when the file could not be written.
bool replaceFile(const QString& path, const QByteArray& bytes);

} // namespace platform
