#pragma once

#include "ErrorRecordString.h"
#include "ProgressReply.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the record sync writes: the service's progress into the course database and its error counts
// into the user database, both in one transaction, so that a failure leaves both as they were.
class RecordSync {
public:
    // The unit ids of one update statement and the progress code it sets.
    struct Batch {
        QChar code;
        QStringList unitIds;
        bool operator==(const Batch&) const = default;
    };

    // The update statements in the order they run. Ids of code '2' and '3' gather in a pending
    // batch per code; its measure starts at 39 and grows by 15 plus the id's length per id, and a
    // batch whose measure passes 240 is written at once. The batches still pending at the end
    // follow, '2' before '3'. Other codes leave their unit not done.
    static QList<Batch> planBatches(const QList<ProgressReply::Item>& items);

    // Every unit of the course back to not done ('1'), then the batches; the error counts replaced by
    // the error items, but for the counts the error upload leaves out (ErrorRecordString::carries,
    // and the counts that do not read as they are stored, which stay as stored), which stay unless
    // an item names their code. False when the databases could not be changed;
    // they are then as they were.
    static bool Apply(const QString& courseConnection, const QString& userConnection,
                      const QList<ProgressReply::Item>& progress,
                      const QList<ErrorRecordString::Item>& errors);
};
