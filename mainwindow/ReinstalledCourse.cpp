#include "ReinstalledCourse.h"

#include "Database.h"
#include "InstalledCourses.h"
#include "ScheduleFile.h"
#include "mdlCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPair>

namespace ReinstalledCourse {

namespace {

const QString kCourseDatabase = QStringLiteral("frasewell.mdb");
const QString kUserDatabase = QStringLiteral("userData.mdb");

// Exercises are the rows that are no unit, compared trimmed as the course tree reads them.
const QString kExerciseRows = QStringLiteral("COALESCE(TRIM(EXERCISE), '') <> 'F'");

// The path of the entry of folder named name in any case, "" when there is none.
QString entryPath(const QString& folder, const QString& name) {
    const QString found = InstalledCourses::findEntry(folder, name);
    return found.isEmpty() ? QString() : folder + '/' + found;
}

// Ids compare trimmed and without case, as the course database compares them.
QString idKey(const QString& trimmedId) {
    return trimmedId.toCaseFolded();
}

// The installed course's marks by id; none when its database cannot be read whole.
QHash<QString, QString> progressMarks(const QString& courseDatabase) {
    QHash<QString, QString> marks;
    const std::unique_ptr<platform::Database> db = platform::Database::openFile(courseDatabase);
    if (!db)
        return marks;
    platform::Recordset rs(*db, "SELECT TRIM(UNITID), TRIM(VISITED) FROM unittree WHERE " + kExerciseRows +
                                    " AND TRIM(VISITED) IN ('2', '3')");
    for (; rs.isOpen() && !rs.eof(); rs.moveNext())
        marks.insert(idKey(rs.field(0)), rs.field(1));
    if (!rs.isOpen())
        marks.clear();
    return marks;
}

bool carryProgressMarks(const QString& installedDatabase, const QString& stagedDatabase) {
    const QHash<QString, QString> marks = progressMarks(installedDatabase);
    if (marks.isEmpty())
        return true;
    const std::unique_ptr<platform::Database> db = platform::Database::openFile(stagedDatabase);
    if (!db)
        return false;
    // The new course's exercises, each by the id as it is stored, with the mark the learner had.
    QList<QPair<QString, QString>> changes;
    platform::Recordset rs(*db,
                           "SELECT UNITID, TRIM(UNITID), TRIM(VISITED) FROM unittree WHERE " + kExerciseRows);
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
        const auto mark = marks.constFind(idKey(rs.field(1)));
        if (mark != marks.constEnd() && *mark != rs.field(2))
            changes.append({rs.field(0), *mark});
    }
    if (!rs.isOpen())
        return false;
    platform::Transaction transaction(*db);
    if (!transaction.isActive())
        return false;
    for (const auto& [unitId, mark] : changes)
        if (!db->exec(QStringLiteral("UPDATE unittree SET VISITED = ? WHERE UNITID = ?"), {mark, unitId}))
            return false;
    return transaction.commit();
}

// Six short lines: anything longer is no schedule file.
constexpr qint64 kMaxScheduleBytes = 64 * 1024;

// The learner's schedule as the installed file holds it; nothing when it cannot be read whole. Only
// a regular file is read, so that a pipe or a link in its place cannot hold up or lead the install.
std::optional<ScheduleFile::CourseSchedule> learnersSchedule(const QString& installedSchedule) {
    const QFileInfo file(installedSchedule);
    if (installedSchedule.isEmpty() || file.isSymLink() || !file.isFile() || file.size() > kMaxScheduleBytes)
        return std::nullopt;
    return ScheduleFile::read(installedSchedule);
}

// The package's schedule file takes the learner's plan (its name, days, first and last day) and
// keeps the course's root id and title; it stays as the package has it when the learner's cannot
// be read.
bool keepSchedule(const QString& installedSchedule, const QString& stagedSchedule) {
    std::optional<ScheduleFile::CourseSchedule> kept = learnersSchedule(installedSchedule);
    if (!kept)
        return true;
    const std::optional<QStringList> package = mdlCommon::ReadTextLines(stagedSchedule);
    if (!package)
        return false;
    kept->rootId = package->value(0);
    kept->title = package->value(1);
    return ScheduleFile::write(stagedSchedule, *kept);
}

// Leaves the package's user database out, in whatever case it is spelled.
bool leaveOutUserDatabase(const QString& stagedFolder) {
    for (QString found = entryPath(stagedFolder, kUserDatabase); !found.isEmpty();
         found = entryPath(stagedFolder, kUserDatabase))
        if (!QFile::remove(found))
            return false;
    return true;
}

} // namespace

bool KeepLearnerRecords(const QString& staged, const QString& root) {
    const QFileInfoList schedules = QDir(staged).entryInfoList({"*.wox"}, QDir::Files);
    for (const QFileInfo& schedule : schedules) {
        const QString name = schedule.completeBaseName();
        const QString stagedFolder = entryPath(staged, name);
        const QString installedFolder = entryPath(root, name);
        if (stagedFolder.isEmpty() || installedFolder.isEmpty() || !QFileInfo(stagedFolder).isDir() ||
            !QFileInfo(installedFolder).isDir())
            continue;
        if (!keepSchedule(entryPath(root, schedule.fileName()), schedule.filePath()))
            return false;
        const QString installedUser = entryPath(installedFolder, kUserDatabase);
        if (!installedUser.isEmpty() && InstalledCourses::userDatabaseUsable(installedUser) &&
            !leaveOutUserDatabase(stagedFolder))
            return false;
        const QString installedCourse = entryPath(installedFolder, kCourseDatabase);
        const QString stagedCourse = entryPath(stagedFolder, kCourseDatabase);
        if (!installedCourse.isEmpty() && !stagedCourse.isEmpty() &&
            !carryProgressMarks(installedCourse, stagedCourse))
            return false;
    }
    return true;
}

} // namespace ReinstalledCourse
