/*
 * Finds the data folder and the program's own folder, each from an environment override first and
 * a default otherwise, and tests whether a folder is writable.
 */
#include "DataRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace platform {

namespace {

QString defaultDataRoot() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value counts as unset, as the XDG rules require.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + "/.local/share";
    return base + "/frasewell";
}

} // namespace

QString dataRoot() {
    QString root = qEnvironmentVariable("FRASEWELL_DATA_ROOT");
    if (root.isEmpty())
        root = defaultDataRoot();
    root = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    // Only a folder missing until now gets owner-only permissions; an existing one keeps its own.
    if (!QFileInfo::exists(root) && QDir().mkpath(root))
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return root;
}

bool isWritableFolder(const QString& path) {
    // Creating entries in a folder takes search permission (X_OK) besides write.
    return QFileInfo(path).isDir() && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

QString appPath() {
    const QString overridden = qEnvironmentVariable("FRASEWELL_APP_PATH");
    if (!overridden.isEmpty())
        return QDir::cleanPath(QFileInfo(overridden).absoluteFilePath());
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object, resolving this link yields the executable's folder.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace platform
