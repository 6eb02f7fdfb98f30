/*
 * Resets stored learning data with SQL statements run inside a transaction. Clearing the learning
 * records touches two databases through one connection, and the prepared schedule file follows
 * only after the commit. The other clears need the user database alone.
 */
#include "RecordClearing.h"

#include "CourseWithUserData.h"
#include "Database.h"
#include "ReplaceFile.h"

#include <initializer_list>
#include <memory>

namespace {

// Runs the statements on one database in one transaction.
bool execAll(const QString& connection, std::initializer_list<const char*> statements) {
    const std::unique_ptr<platform::Database> db = platform::Database::open(connection);
    if (!db)
        return false;
    // Declared after db, so it is destroyed first, while the connection still exists.
    platform::Transaction transaction(*db);
    if (!transaction.isActive())
        return false;
    for (const char* sql : statements)
        if (!db->exec(QString::fromLatin1(sql)))
            return false;
    return transaction.commit();
}

} // namespace

RecordClearing::Schedule RecordClearing::restartedSchedule(const QDate& today, qint16 days) {
    // With 30 days from 5 March 2012 the end is 4 April 2012 at 23:59:59.
    return {QDateTime(today, QTime(0, 0, 0)), QDateTime(today.addDays(days), QTime(23, 59, 59))};
}

RecordClearing::Outcome RecordClearing::clearLearningRecords(const QString& courseConnection,
                                                             const QString& userConnection,
                                                             platform::PreparedFile* schedule) {
    // Checked before the databases are opened, so no record is cleared without a schedule ready to
    // follow.
    if (!schedule || !schedule->isReady())
        return Outcome::Unchanged;
    const std::unique_ptr<platform::Database> db = OpenCourseWithUserData(courseConnection, userConnection);
    if (!db)
        return Outcome::Unchanged;
    platform::Transaction transaction(*db);
    // The chain stops at the first failing step, so the commit is reached only when both
    // statements succeeded.
    if (!transaction.isActive() || !db->exec(QStringLiteral("UPDATE unittree SET VISITED = '1'")) ||
        !db->exec(QStringLiteral("DELETE FROM userdata.mistakes")) || !transaction.commit())
        return Outcome::Unchanged;
    // The records are already committed here, so a failed replacement needs an outcome of its own.
    return schedule->putInPlace() ? Outcome::Cleared : Outcome::ScheduleKept;
}

bool RecordClearing::clearErrorRecords(const QString& userConnection) {
    return execAll(userConnection, {"DELETE FROM mistakes"});
}

bool RecordClearing::clearSentences(const QString& userConnection) {
    return execAll(userConnection, {"DELETE FROM errsentence", "DELETE FROM UserSntn"});
}
