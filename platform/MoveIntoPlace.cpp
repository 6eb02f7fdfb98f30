#include "MoveIntoPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSaveFile>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr QDir::Filters kEveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

const QString kPlanName = QStringLiteral("plan");
const QString kReplacedName = QStringLiteral("replaced");

// One entry to move: its path below the unpacked part and below `to`, the same on both sides.
struct Move {
    QString path;
    bool replaces = false; // something stands at the target and waits aside meanwhile
};

struct Places {
    QString staging;
    QString to;

    QString source(const Move& move) const { return unpackedPart(staging) + '/' + move.path; }
    QString target(const Move& move) const { return to + '/' + move.path; }
    // By the entry's place in the plan, so that no name of the package decides it.
    QString aside(qsizetype index) const {
        return staging + '/' + kReplacedName + '/' + QString::number(index);
    }
};

bool isRealFolder(const QFileInfo& info) {
    return info.isDir() && !info.isSymLink();
}

// Whether anything, a dangling link too, stands at path.
bool present(const QString& path) {
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool renameEntry(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool syncFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// By name, so that the order, and with it the point of any failure, does not depend on the disk.
bool plan(const QString& from, const QString& to, const QString& below, QList<Move>& moves, QString& error) {
    for (const QFileInfo& entry : QDir(from).entryInfoList(kEveryEntry, QDir::Name)) {
        const QString path = below + entry.fileName();
        const QFileInfo there(to + '/' + entry.fileName());
        if (isRealFolder(entry) && isRealFolder(there)) {
            if (!plan(entry.filePath(), there.filePath(), path + '/', moves, error))
                return false;
            continue;
        }
        const bool taken = there.exists() || there.isSymLink();
        if (taken && isRealFolder(entry) != isRealFolder(there)) {
            error = "a file and a folder of the same name: " + there.filePath();
            return false;
        }
        moves.append({path, taken});
    }
    return true;
}

// Written whole (a temporary file flushed to the disk, renamed into place) before anything moves.
bool writePlan(const QString& staging, const QList<Move>& moves) {
    QJsonArray entries;
    for (const Move& move : moves)
        entries.append(QJsonObject{{"path", move.path}, {"replaces", move.replaces}});
    QSaveFile file(staging + '/' + kPlanName);
    const QByteArray bytes = QJsonDocument(entries).toJson(QJsonDocument::Compact);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit() &&
           syncFolder(staging);
}

// A path of the plan names an entry below the folder, never the folder itself or anything outside it.
bool insideTheFolder(const QString& path) {
    if (path.isEmpty() || path.startsWith('/'))
        return false;
    for (const QString& part : path.split('/'))
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    return true;
}

// The plan of the staging folder; an empty one when there is none; nothing when it cannot be read.
std::optional<QList<Move>> readPlan(const QString& staging) {
    QFile file(staging + '/' + kPlanName);
    if (!present(file.fileName()))
        return QList<Move>();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray())
        return std::nullopt;
    QList<Move> moves;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject entry = value.toObject();
        const QString path = entry.value("path").toString();
        if (!insideTheFolder(path) || !entry.value("replaces").isBool())
            return std::nullopt;
        moves.append({path, entry.value("replaces").toBool()});
    }
    return moves;
}

// A rename is whole or not done, so the disk tells how far each entry came: its new entry has left
// the unpacked part once it is in place, and its original is aside from its first rename until it
// is back. Taken back the last first, each entry in the reverse order of its renames, so that a
// process ended in the middle of this leaves a state that this reads the same way again.
bool putBack(const Places& places, const QList<Move>& moves) {
    bool whole = true;
    for (qsizetype i = moves.size() - 1; i >= 0; --i) {
        const Move& move = moves[i];
        if (!present(places.source(move)) && !renameEntry(places.target(move), places.source(move))) {
            whole = false;
            continue;
        }
        if (move.replaces && present(places.aside(i)) && !renameEntry(places.aside(i), places.target(move)))
            whole = false;
    }
    return whole;
}

bool everyEntryInPlace(const Places& places, const QList<Move>& moves) {
    for (const Move& move : moves)
        if (present(places.source(move)))
            return false;
    return true;
}

} // namespace

QString unpackedPart(const QString& staging) {
    return staging + QStringLiteral("/unpacked");
}

bool moveIntoPlace(const QString& staging, const QString& to, QString* error) {
    const Places places{staging, to};
    QList<Move> moves;
    QString reason;
    if (!plan(unpackedPart(staging), to, {}, moves, reason)) {
        if (error)
            *error = reason;
        return false;
    }
    if (!QDir().mkpath(staging + '/' + kReplacedName) || !writePlan(staging, moves)) {
        if (error)
            *error = "cannot write the plan of the move into " + staging;
        return false;
    }
    for (qsizetype i = 0; i < moves.size(); ++i) {
        const Move& move = moves[i];
        if (move.replaces && !renameEntry(places.target(move), places.aside(i))) {
            reason = "cannot move aside " + places.target(move);
            break;
        }
        if (!renameEntry(places.source(move), places.target(move))) {
            reason = "cannot move into place " + places.target(move);
            break;
        }
    }
    if (reason.isEmpty())
        return true;
    if (!putBack(places, moves))
        reason += " (and not everything could be put back)";
    if (error)
        *error = reason;
    return false;
}

bool settleReplacement(const QString& staging, const QString& to) {
    const std::optional<QList<Move>> moves = readPlan(staging);
    if (!moves) {
        qWarning("The plan of an unfinished replacement in %s cannot be read; it stays", qPrintable(staging));
        return false;
    }
    const Places places{staging, to};
    return everyEntryInPlace(places, *moves) || putBack(places, *moves);
}

} // namespace platform
