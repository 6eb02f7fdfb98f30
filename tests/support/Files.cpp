/*
 * Gives tests whole-file reads and writes and sorted listings of a folder. filesWithDigests gets
 * each file's bytes through readFile, so a file that cannot be read still has an entry in the
 * list.
 */
#include "Files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testsupport {

std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QStringList filesWithDigests(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // folder must come without a trailing slash, because the + 1 skips the separator: with
        // "/tmp/a" the file "/tmp/a/b/c.txt" is listed as "b/c.txt".
        files << path.mid(folder.size() + 1) + ' ' +
                     QCryptographicHash::hash(readFile(path).value_or("<unreadable>"),
                                              QCryptographicHash::Sha256)
                         .toHex();
    }
    // QDirIterator promises no order, so unsorted lists of equal folders could differ.
    files.sort();
    return files;
}

QStringList entryNames(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace testsupport
