#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace platform {
class PreparedFile;
}

// What the clearing of records writes. Each clear is one transaction: it changes everything it
// names or, on any failure, nothing; only the schedule file follows the transaction's commit.
class RecordClearing {
public:
    struct Schedule {
        QDateTime start;
        QDateTime end;
    };

    // A schedule started again today: today at 00:00:00 to the day `days` days later at 23:59:59.
    static Schedule restartedSchedule(const QDate& today, qint16 days);

    enum class Outcome {
        Cleared,      // the records and the schedule
        Unchanged,    // nothing
        ScheduleKept, // the records, but the old schedule file stayed
    };

    // Every unit of the course back to not done ('1') and every error count deleted, over both
    // databases in one transaction; once it is committed, the restarted schedule, prepared beside
    // the schedule file, is put in place. A kill or a failure before the commit (no schedule
    // prepared, a statement, the commit itself) leaves the records and the schedule file as they
    // were.
    static Outcome clearLearningRecords(const QString& courseConnection, const QString& userConnection,
                                        platform::PreparedFile* schedule);

    // Every error count deleted.
    static bool clearErrorRecords(const QString& userConnection);

    // Every stored sentence deleted: those with a mistake and the correct ones.
    static bool clearSentences(const QString& userConnection);
};
