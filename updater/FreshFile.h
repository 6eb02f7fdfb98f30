#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Files of this run's own in the data root: the name followed by a random ending, created here and
// only here (exclusively), so that nothing placed there beforehand can pass for them.
namespace FreshFile {

// An empty file; "" when there is no name or the file cannot be made.
QString Reserve(const QString& name);

// A file that holds exactly the bytes, with the permissions given; "" (and no file) when there is
// no name or it cannot be written whole.
QString Write(const QString& name, const QByteArray& bytes, QFileDevice::Permissions permissions);

} // namespace FreshFile
