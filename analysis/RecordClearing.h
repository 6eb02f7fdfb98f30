#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

// What the clearing of records writes. Each clear is one transaction: it changes everything it
// names or, on any failure, nothing.
class RecordClearing {
public:
    struct Schedule {
        QDateTime start;
        QDateTime end;
    };

    // A schedule started again today: today at 00:00:00 to the day `days` days later at 23:59:59.
    static Schedule restartedSchedule(const QDate& today, qint16 days);

    // Every unit of the course back to not done ('1') and every error count deleted, over both
    // databases in one transaction. `beforeCommit` runs inside it after the statements (the caller
    // writes the schedule file there); when it returns false, nothing is changed.
    static bool clearLearningRecords(const QString& courseConnection, const QString& userConnection,
                                     const std::function<bool()>& beforeCommit);

    // Every error count deleted.
    static bool clearErrorRecords(const QString& userConnection);

    // Every stored sentence deleted: those with a mistake and the correct ones.
    static bool clearSentences(const QString& userConnection);
};
