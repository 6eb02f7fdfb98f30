#include "InstallRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace InstallRemoval {

namespace {

// What an installation lays into its folder; an update may leave a newer updater beside it as
// updater0 until the trainer has put it in place.
const char* const kProgramFiles[] = {"Frasewell", "updater", "updater0", "uninstall", "frasewell.conf"};
const char* const kProgramFolders[] = {"giz", "ui"};

// The value of a desktop entry's string key with its escapes (\s \n \t \r \\) undone.
QString Unescaped(const QString& value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) != '\\' || i + 1 == value.size()) {
            text += value.at(i);
            continue;
        }
        const QChar next = value.at(++i);
        text += next == 's'   ? QChar(' ')
                : next == 'n' ? QChar('\n')
                : next == 't' ? QChar('\t')
                : next == 'r' ? QChar('\r')
                              : next;
    }
    return text;
}

// Whether the desktop entry starts the program of this install folder: its TryExec names it.
bool IsEntryOf(const QString& entryPath, const QString& installFolder) {
    QFile entry(entryPath);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    const QString program = QFileInfo(installFolder + "/Frasewell").canonicalFilePath();
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (line.startsWith("TryExec="))
            return !program.isEmpty() &&
                   QFileInfo(Unescaped(QString::fromUtf8(line.mid(8).trimmed()))).canonicalFilePath() ==
                       program;
    }
    return false;
}

// A file, or a folder with all it holds; a symbolic link is removed itself, never what it leads to.
// False when something is left.
bool RemovePath(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace

QString DataHome() {
    const QString named = qEnvironmentVariable("XDG_DATA_HOME");
    return named.isEmpty() || QDir::isRelativePath(named) ? QDir::homePath() + "/.local/share" : named;
}

QString DesktopEntryPath(const QString& dataHome) {
    return dataHome + "/applications/frasewell.desktop";
}

QString IconPath(const QString& dataHome) {
    return dataHome + "/icons/hicolor/scalable/apps/frasewell.svg";
}

QStringList Remove(const QString& installFolder, const QString& dataHome) {
    const QDir folder(installFolder);
    const QFileInfo program(folder.filePath("Frasewell"));
    if (!program.isFile())
        return {installFolder + ": no installation of Frasewell here, nothing was removed"};

    // Told before the program file goes, while the entry's path still leads to it.
    const bool ownEntry = IsEntryOf(DesktopEntryPath(dataHome), installFolder);

    QStringList failed;
    const auto remove = [&failed](const QString& path) {
        if (!RemovePath(path))
            failed << path + ": could not be removed";
    };
    // A folder under a program file's name is not the program's.
    for (const char* name : kProgramFiles)
        if (!QFileInfo(folder.filePath(name)).isDir())
            remove(folder.filePath(name));
    for (const char* name : kProgramFolders)
        remove(folder.filePath(name));
    // Only an empty folder goes: what the learner put there stays, and the folder with it.
    if (folder.isEmpty() && !QDir().rmdir(folder.absolutePath()))
        failed << installFolder + ": could not be removed";

    if (ownEntry) {
        remove(DesktopEntryPath(dataHome));
        remove(IconPath(dataHome));
    }
    return failed;
}

} // namespace InstallRemoval
