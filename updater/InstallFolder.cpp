#include "InstallFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace InstallFolder {

namespace {

// The folder named by line 1 of the file, as the operating system spells paths; "" when there is
// none to read.
QString FirstLine(const QString& setupFile) {
    QFile file(setupFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray line = file.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QFile::decodeName(line);
}

bool IsUsable(const QString& folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;
    const QFileInfo info(folder);
    return info.isDir() && info.canonicalFilePath() != "/";
}

} // namespace

std::optional<QString> Find(const QString& setupFile, const QString& ownFolder) {
    const QString named = QDir::cleanPath(FirstLine(setupFile));
    if (IsUsable(named))
        return named;
    const QString own = QDir::cleanPath(ownFolder);
    if (IsUsable(own) && QFileInfo(own + "/Frasewell").isFile())
        return own;
    return std::nullopt;
}

} // namespace InstallFolder
