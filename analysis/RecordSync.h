#pragma once

#include "ErrorRecordString.h"
#include "ProgressReply.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the record sync writes: the service's progress into the course database and its error counts
// into the user database, both in one transaction, so that a failure leaves both as they were. A
// sync adds and never takes away: what the learner did on this computer and never reached the
// service stays.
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
    // follow, '2' before '3'. Other codes change nothing.
    static QList<Batch> planBatches(const QList<ProgressReply::Item>& items);

    // Each unit's mark rises to the service's where it is lower ('3' over '2' over '1'; a unit
    // listed with both ends at '3', whatever the order); each error code's count rises to the
    // service's where it is lower, and a code only one side counts is kept. A count that does not
    // read as it is stored stays as stored, unless the service counts its code. False when the
    // databases could not be changed; they are then as they were.
    static bool Apply(const QString& courseConnection, const QString& userConnection,
                      const QList<ProgressReply::Item>& progress,
                      const QList<ErrorRecordString::Item>& errors);
};
