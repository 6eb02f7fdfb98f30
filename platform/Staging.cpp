#include "Staging.h"

#include "MoveIntoPlace.h"
#include "RemoveTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <sys/file.h>

namespace platform {

namespace {

const QString kPreparedMark = QStringLiteral(".preparing-");
const QString kUnpackingMark = QStringLiteral(".unpacking-");
// QTemporaryFile and QTemporaryDir put random characters in the place of these.
const QString kRandomPart = QStringLiteral("XXXXXX");

const QRegularExpression& preparedName() {
    static const QRegularExpression pattern(QStringLiteral("^.+%1[A-Za-z0-9]{%2}$")
                                                .arg(QRegularExpression::escape(kPreparedMark))
                                                .arg(kRandomPart.size()));
    return pattern;
}

const QRegularExpression& unpackingName() {
    static const QRegularExpression pattern(QStringLiteral("^%1[A-Za-z0-9]{%2}$")
                                                .arg(QRegularExpression::escape(kUnpackingMark))
                                                .arg(kRandomPart.size()));
    return pattern;
}

bool takeLock(const FolderHandle& folder) {
    return ::flock(folder.fd(), LOCK_EX | LOCK_NB) == 0;
}

QFileInfoList entriesOf(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

QString preparedFileTemplate(const QString& path) {
    return path + kPreparedMark + kRandomPart;
}

UnpackingFolder::UnpackingFolder(const QString& folder)
    : m_parent(folder), m_folder(folder + '/' + kUnpackingMark + kRandomPart) {
    m_folder.setAutoRemove(false);
    if (!m_folder.isValid())
        return;
    m_lock = FolderHandle(folder).below(QFileInfo(m_folder.path()).fileName());
    // Held by another process: one that took it for a leftover in the moment since it was made. A
    // disk without locks lets the unpacking go on; no leftover is then ever taken from it.
    if (m_lock.isValid() && !takeLock(m_lock) && errno == EWOULDBLOCK)
        m_lock = FolderHandle();
}

UnpackingFolder::~UnpackingFolder() {
    // Removed while still held, so that nobody else starts on it meanwhile; kept, originals and
    // all, when a replacement from it could not be put back, for the next start to try again.
    if (m_folder.isValid() && settleReplacement(m_folder.path(), m_parent))
        removeTree(m_folder.path());
}

void UnpackingFolder::removeLeftovers(const QString& folder) {
    const FolderHandle parent(folder);
    for (const QFileInfo& entry : entriesOf(folder)) {
        if (!unpackingName().match(entry.fileName()).hasMatch())
            continue;
        // A folder of its own, never a link. Held for as long as the process that unpacks there
        // runs. What a dead one left half replaced is made whole before its staging goes.
        const FolderHandle lock = parent.below(entry.fileName());
        if (lock.isValid() && takeLock(lock) && settleReplacement(entry.filePath(), folder))
            removeTree(entry.filePath());
    }
}

void removeStagingLeftovers(const QString& folder) {
    UnpackingFolder::removeLeftovers(folder);
    for (const QFileInfo& entry : entriesOf(folder))
        if (preparedName().match(entry.fileName()).hasMatch() && !entry.isSymLink() && entry.isFile())
            QFile::remove(entry.filePath());
}

} // namespace platform
