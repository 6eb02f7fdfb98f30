/*
 * Finds courses on disk by their schedule files, brings the names that belong to a course to one
 * spelling, and checks that its databases can be used. The listing matches names in any case and
 * changes nothing, while the normalizing functions rename, merge and replace entries. The database
 * check builds its paths from the exact names, so on a file system that tells case apart it needs
 * normalized names first. No state is kept between calls: each one reads the folders again.
 */
#include "InstalledCourses.h"

#include "Database.h"
#include "mdlCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace InstalledCourses {

namespace {

const QString kScheduleSuffix = QStringLiteral(".wox");
const QStringList kDatabases = {QStringLiteral("frasewell.mdb"), QStringLiteral("userData.mdb")};
// Hidden and system entries count too: one left unseen in a source folder would make the final
// rmdir in moveOver fail.
constexpr QDir::Filters kAnyEntry = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// The code of a schedule file: its name upper-cased, every ".WOX" removed.
QString codeOf(const QString& scheduleFileName) {
    // Upper-casing comes first so that the case-sensitive remove finds the suffix in any spelling:
    // "a1.Wox" becomes "A1.WOX", then "A1".
    return scheduleFileName.toUpper().remove(kScheduleSuffix.toUpper());
}

QFileInfoList scheduleFiles(const QString& root) {
    return QDir(root).entryInfoList({"*" + kScheduleSuffix}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// A code that passes names one entry directly inside the root, which matters because callers move,
// replace and open what it names.
bool isPlainCode(const QString& code) {
    return !code.isEmpty() && code != "." && code != ".." && !code.contains('/') && !code.contains('\\');
}

// Entries of folder whose names equal name in another case, by name.
QStringList otherCaseEntries(const QString& folder, const QString& name, QDir::Filters filters) {
    QStringList found;
    for (const QString& entry :
         QDir(folder).entryList(filters | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        if (entry != name && entry.compare(name, Qt::CaseInsensitive) == 0)
            found << entry;
    return found;
}

// A link to a folder does not count, so it is removed or renamed as a link and the folder it
// points to keeps its contents.
bool isRealFolder(const QFileInfo& info) {
    return info.isDir() && !info.isSymLink();
}

bool removeEntry(const QString& path) {
    const QFileInfo info(path);
    if (isRealFolder(info))
        return QDir(path).removeRecursively();
    // exists() follows links and is false for one whose target is gone; the second test lets such
    // a link still be removed. A path with nothing there counts as success.
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(path);
}

// Puts source in target's place: a file or link replaces target; a folder goes into an existing
// folder entry by entry, its entries replacing those of the same name.
bool moveOver(const QString& source, const QString& target) {
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (isRealFolder(from) && isRealFolder(to)) {
        bool ok = true;
        // The move stands before "&& ok" so that one failed entry does not stop the others from
        // being moved.
        for (const QString& entry : QDir(source).entryList(kAnyEntry))
            ok = moveOver(source + '/' + entry, target + '/' + entry) && ok;
        return ok && QDir().rmdir(source);
    }
    // The target has to go first, because QFile::rename does not overwrite an existing file.
    return removeEntry(target) && QFile::rename(source, target);
}

} // namespace

QString findEntry(const QString& folder, const QString& name) {
    if (QFileInfo::exists(folder + '/' + name))
        return name;
    return otherCaseEntries(folder, name, kAnyEntry).value(0);
}

QList<Course> list(const QString& root) {
    QList<Course> courses;
    QSet<QString> listed;
    for (const QFileInfo& schedule : scheduleFiles(root)) {
        const QString code = codeOf(schedule.fileName());
        // A code is recorded only once its course is accepted, so a schedule without a folder or
        // database does not block a later spelling of the same code.
        if (listed.contains(code))
            continue;
        // The folder is named as the code is made: every ".wox" removed.
        const QString stem = schedule.fileName().remove(kScheduleSuffix, Qt::CaseInsensitive);
        const QString folderName = findEntry(root, stem);
        const QString folder = root + '/' + folderName;
        if (folderName.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        const QString database = findEntry(folder, kDatabases.first());
        if (database.isEmpty() || !QFileInfo(folder + '/' + database).isFile())
            continue;
        const std::optional<QStringList> lines = mdlCommon::ReadTextLines(schedule.filePath());
        // value(1) gives "" for a file of fewer than two lines; a schedule that cannot be read
        // also leaves the title empty, and the course is still listed.
        courses.append({code, lines ? lines->value(1) : QString()});
        listed.insert(code);
    }
    return courses;
}

bool normalizeNames(const QString& root, const QString& code) {
    if (!isPlainCode(code))
        return false;
    bool ok = true;
    const QString schedule = code + kScheduleSuffix;
    // With several other spellings the last by name wins: for code "AB", "Ab.wox" is moved first
    // and "aB.wox" then replaces it.
    for (const QString& entry : otherCaseEntries(root, schedule, QDir::Files))
        ok = moveOver(root + '/' + entry, root + '/' + schedule) && ok;
    for (const QString& entry : otherCaseEntries(root, code, QDir::Dirs))
        ok = moveOver(root + '/' + entry, root + '/' + code) && ok;
    // The databases come after the folders, since merging a folder can bring in further spellings
    // of their names.
    const QString folder = root + '/' + code;
    for (const QString& database : kDatabases)
        for (const QString& entry : otherCaseEntries(folder, database, QDir::Files))
            ok = moveOver(folder + '/' + entry, folder + '/' + database) && ok;
    return ok;
}

void normalizeAll(const QString& root) {
    // The list is complete before the first rename, so the moves do not disturb the loop. Two
    // spellings of one code only repeat a finished job, and a failure does not keep the remaining
    // courses from their turn.
    for (const QFileInfo& schedule : scheduleFiles(root))
        normalizeNames(root, codeOf(schedule.fileName()));
}

namespace {

bool databaseUsable(const QString& path, const QStringList& tables) {
    const std::unique_ptr<platform::Database> db = platform::Database::openFile(path);
    if (!db)
        return false;
    // Opening alone proves little, as SQLite reads pages only when needed; quick_check goes
    // through the file and answers with the single row "ok" when it finds no damage.
    platform::Recordset check(*db, QStringLiteral("PRAGMA quick_check"));
    if (!check.isOpen() || check.eof() || check.field(0) != QLatin1String("ok"))
        return false;
    QSet<QString> present;
    for (platform::Recordset rs(*db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
         rs.isOpen() && !rs.eof(); rs.moveNext())
        present.insert(rs.field(0).toLower());
    // Both sides are lower-cased because SQLite ignores case in table names.
    return std::all_of(tables.begin(), tables.end(),
                       [&present](const QString& table) { return present.contains(table.toLower()); });
}

} // namespace

bool databasesUsable(const QString& root, const QString& code) {
    static const QStringList courseTables = {"unittree",  "recompos", "recostru", "recohint",
                                             "recocheck", "bswqcont", "errpoint", "errmain"};
    const QString folder = root + '/' + code + '/';
    // The plain-name test comes first, so no file is opened for a code that fails it.
    return isPlainCode(code) && databaseUsable(folder + kDatabases[0], courseTables) &&
           userDatabaseUsable(folder + kDatabases[1]);
}

bool userDatabaseUsable(const QString& path) {
    static const QStringList userTables = {"mistakes", "errsentence", "UserSntn"};
    return databaseUsable(path, userTables);
}

} // namespace InstalledCourses
