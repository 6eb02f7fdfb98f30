#include "MoveIntoPlace.h"

#include "FolderHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSaveFile>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace platform {

namespace {

constexpr QDir::Filters kEveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

const QString kPlanName = QStringLiteral("plan");
const QString kReplacedName = QStringLiteral("replaced");
const QString kUnpackedName = QStringLiteral("unpacked");
// Far more than the plan of the largest package; a plan beyond it is no plan of this program.
constexpr qint64 kLargestPlan = 64 * 1024 * 1024;

// One entry to move: its path below the unpacked part and below `to`, the same on both sides, and
// the identities by which the disk tells where it stands: a rename keeps an entry's identity.
struct Move {
    QString path;
    bool replaces = false;  // something stands at the target: its original
    EntryIdentity fresh;    // the new entry
    EntryIdentity original; // kept aside under a second name while the new one takes its place
};

// The staging folder and its parts, each opened without following a link, and the folder its
// entries move into.
struct Folders {
    FolderHandle staging;
    FolderHandle unpacked;
    FolderHandle replaced;
    FolderHandle to;

    Folders(const QString& stagingPath, const QString& toPath)
        : staging(FolderHandle(QFileInfo(stagingPath).path()).below(QFileInfo(stagingPath).fileName())),
          unpacked(staging.below(kUnpackedName)), replaced(staging.below(kReplacedName)), to(toPath) {}
};

// Where an entry stands below a folder: the folder that holds it, reached through folders only.
struct Place {
    FolderHandle folder;
    QString name;
};

std::optional<Place> placeOf(const FolderHandle& below, const QString& path) {
    const qsizetype slash = path.lastIndexOf('/');
    FolderHandle folder = below.below(slash < 0 ? QString() : path.left(slash));
    if (!folder.isValid())
        return std::nullopt;
    return Place{std::move(folder), path.mid(slash + 1)};
}

// By the entry's place in the plan, so that no name of the package decides it.
QString asideName(qsizetype index) {
    return QString::number(index);
}

// A new entry that replaced nothing is taken out of the way into the staging folder itself.
QString withdrawnName(qsizetype index) {
    return QStringLiteral("withdrawn-") + QString::number(index);
}

bool renameEntry(const FolderHandle& fromFolder, const QString& from, const FolderHandle& toFolder,
                 const QString& to) {
    return ::renameat(fromFolder.fd(), QFile::encodeName(from).constData(), toFolder.fd(),
                      QFile::encodeName(to).constData()) == 0;
}

bool isRealFolder(const QFileInfo& info) {
    return info.isDir() && !info.isSymLink();
}

// By name, so that the order, and with it the point of any failure, does not depend on the disk.
// Folders on both sides merge entry by entry, so that whatever is replaced is a file or a link.
bool plan(const QString& from, const QString& to, const QString& below, QList<Move>& moves, QString& error) {
    for (const QFileInfo& entry : QDir(from).entryInfoList(kEveryEntry, QDir::Name)) {
        const QString path = below + entry.fileName();
        if (!isPlainPath(path)) {
            error = "a name that cannot be moved safely: " + path;
            return false;
        }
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
        moves.append({path, taken, {}, {}});
    }
    return true;
}

// Each original gets a second name in the staging folder (a hard link, of a link itself where the
// original is one) while it still stands in place; the identities of what is to move come with it.
bool keepOriginalsAside(const Folders& folders, QList<Move>& moves, QString& error) {
    for (qsizetype i = 0; i < moves.size(); ++i) {
        Move& move = moves[i];
        const std::optional<Place> from = placeOf(folders.unpacked, move.path);
        const std::optional<EntryIdentity> fresh = from ? identityOf(from->folder, from->name) : std::nullopt;
        if (!fresh) {
            error = "cannot find the unpacked " + move.path;
            return false;
        }
        move.fresh = *fresh;
        if (!move.replaces)
            continue;
        const std::optional<Place> into = placeOf(folders.to, move.path);
        const bool linked =
            into && ::linkat(into->folder.fd(), QFile::encodeName(into->name).constData(),
                             folders.replaced.fd(), QFile::encodeName(asideName(i)).constData(), 0) == 0;
        const std::optional<EntryIdentity> original =
            linked ? identityOf(folders.replaced, asideName(i)) : std::nullopt;
        if (!original) {
            error = "cannot keep aside " + move.path;
            return false;
        }
        move.original = *original;
    }
    if (::fsync(folders.replaced.fd()) == 0)
        return true;
    error = "cannot keep the originals aside";
    return false;
}

QString identityText(const EntryIdentity& identity) {
    return QStringLiteral("%1:%2").arg(identity.device).arg(identity.inode);
}

// The device number of a disk may change from one start to the next (at a reboot, or when the disk
// is attached again); its inode numbers do not. Every entry of one replacement lies on the staging
// folder's own disk, since they move there by renames and hard links: an identity of the plan is read
// as its inode on the disk that the staging folder is on now. The device number written beside it is
// passed over; it stays in the plan for earlier versions of the program, which settle by it.
std::optional<EntryIdentity> identityFromText(const QString& text, dev_t disk) {
    const QStringList parts = text.split(':');
    bool deviceRead = false;
    bool inodeRead = false;
    parts.value(0).toULongLong(&deviceRead);
    const EntryIdentity identity{disk, static_cast<ino_t>(parts.value(1).toULongLong(&inodeRead))};
    if (parts.size() != 2 || !deviceRead || !inodeRead)
        return std::nullopt;
    return identity;
}

// Written whole (flushed to the disk, then put in place in one step) before anything moves.
bool writePlan(const QString& staging, const Folders& folders, const QList<Move>& moves) {
    QJsonArray entries;
    for (const Move& move : moves) {
        QJsonObject entry{{"path", move.path}, {"new", identityText(move.fresh)}};
        if (move.replaces)
            entry.insert("old", identityText(move.original));
        entries.append(entry);
    }
    QSaveFile file(staging + '/' + kPlanName);
    const QByteArray bytes = QJsonDocument(entries).toJson(QJsonDocument::Compact);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit() &&
           ::fsync(folders.staging.fd()) == 0;
}

// The plan of the staging folder: read only from a regular file of a bounded size, every path in it
// plain and every identity whole. Nothing when it cannot be read so.
std::optional<QList<Move>> readPlan(const FolderHandle& staging) {
    const std::optional<QByteArray> bytes = readRegularFile(staging, kPlanName, kLargestPlan);
    const std::optional<EntryIdentity> disk = identityOf(staging, QStringLiteral("."));
    if (!bytes || !disk)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isArray())
        return std::nullopt;
    QList<Move> moves;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject entry = value.toObject();
        const QString path = entry.value("path").toString();
        const std::optional<EntryIdentity> fresh =
            identityFromText(entry.value("new").toString(), disk->device);
        const std::optional<EntryIdentity> original =
            identityFromText(entry.value("old").toString(), disk->device);
        if (!isPlainPath(path) || !fresh || (entry.contains("old") && !original))
            return std::nullopt;
        moves.append({path, original.has_value(), *fresh, original.value_or(EntryIdentity{})});
    }
    return moves;
}

// Takes one entry back to where it was. What stands at its target tells how far it came: its new
// entry, its original (never moved, or put back already), or, where something else stands there
// or the original is not where it was kept, nothing that may be moved. A new entry is replaced by
// its original in one rename, so that something stands at the target at every instant.
bool putBackEntry(const Folders& folders, qsizetype index, const Move& move) {
    const std::optional<Place> target = placeOf(folders.to, move.path);
    if (!target)
        return false;
    const std::optional<EntryIdentity> there = identityOf(target->folder, target->name);
    if (!move.replaces)
        return there != move.fresh ||
               renameEntry(target->folder, target->name, folders.staging, withdrawnName(index));
    if (there == move.original)
        return true;
    if ((there && there != move.fresh) || identityOf(folders.replaced, asideName(index)) != move.original)
        return false;
    return renameEntry(folders.replaced, asideName(index), target->folder, target->name);
}

// The last first, in the reverse order of the moves. Each step is one rename that the disk shows,
// so a process ended in the middle of this leaves a state that this reads the same way again.
bool putBack(const Folders& folders, const QList<Move>& moves) {
    bool whole = true;
    for (qsizetype i = moves.size() - 1; i >= 0; --i)
        whole = putBackEntry(folders, i, moves[i]) && whole;
    return whole;
}

bool everyEntryInPlace(const Folders& folders, const QList<Move>& moves) {
    for (const Move& move : moves) {
        const std::optional<Place> target = placeOf(folders.to, move.path);
        if (!target || identityOf(target->folder, target->name) != move.fresh)
            return false;
    }
    return true;
}

// A part of the staging folder is a folder of its own, or absent: never a link or anything else.
bool partsAreTheirOwn(const Folders& folders) {
    return (folders.unpacked.isValid() || !identityOf(folders.staging, kUnpackedName)) &&
           (folders.replaced.isValid() || !identityOf(folders.staging, kReplacedName));
}

// Before the plan is written nothing has moved: every original kept aside still stands in its place
// as well. An entry aside that has no other name is an original that only the staging folder holds.
bool onlySecondNamesAside(const QString& staging, const Folders& folders) {
    for (const QString& name : QDir(staging + '/' + kReplacedName).entryList(kEveryEntry))
        if (namesOf(folders.replaced, name) < 2)
            return false;
    return true;
}

bool leftAsItIs(const QString& staging, const char* why) {
    qWarning("An unfinished replacement in %s stays as it is: %s", qPrintable(staging), why);
    return false;
}

bool failed(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

} // namespace

QString unpackedPart(const QString& staging) {
    return staging + '/' + kUnpackedName;
}

bool moveIntoPlace(const QString& staging, const QString& to, QString* error) {
    QList<Move> moves;
    QString reason;
    if (!plan(unpackedPart(staging), to, {}, moves, reason))
        return failed(error, reason);
    if (!QDir().mkpath(staging + '/' + kReplacedName))
        return failed(error, "cannot make a folder for the originals in " + staging);
    const Folders folders(staging, to);
    if (!folders.unpacked.isValid() || !folders.replaced.isValid() || !folders.to.isValid())
        return failed(error, "cannot open the folders of the move into " + to);
    if (!keepOriginalsAside(folders, moves, reason))
        return failed(error, reason);
    if (!writePlan(staging, folders, moves))
        return failed(error, "cannot write the plan of the move into " + staging);
    for (const Move& move : moves) {
        const std::optional<Place> from = placeOf(folders.unpacked, move.path);
        const std::optional<Place> into = placeOf(folders.to, move.path);
        if (!from || !into || !renameEntry(from->folder, from->name, into->folder, into->name)) {
            reason = "cannot move into place " + to + '/' + move.path;
            break;
        }
    }
    if (reason.isEmpty())
        return true;
    if (!putBack(folders, moves))
        reason += " (and not everything could be put back)";
    return failed(error, reason);
}

bool settleReplacement(const QString& staging, const QString& to) {
    const Folders folders(staging, to);
    if (!folders.staging.isValid() || !folders.to.isValid())
        return leftAsItIs(staging, "it cannot be opened as a folder");
    if (!partsAreTheirOwn(folders))
        return leftAsItIs(staging, "a part of it is a link or not a folder");
    if (!identityOf(folders.staging, kPlanName))
        return onlySecondNamesAside(staging, folders) ||
               leftAsItIs(staging, "it holds originals aside without a plan");
    const std::optional<QList<Move>> moves = readPlan(folders.staging);
    if (!moves)
        return leftAsItIs(staging, "its plan cannot be read as one");
    for (const Move& move : *moves)
        if (!placeOf(folders.to, move.path))
            return leftAsItIs(staging, "a path of its plan leads through a link or a missing folder");
    if (everyEntryInPlace(folders, *moves))
        return true;
    return putBack(folders, *moves) || leftAsItIs(staging, "an original cannot be put back");
}

} // namespace platform
