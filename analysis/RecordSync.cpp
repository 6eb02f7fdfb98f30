/*
 * Merges the service's progress and error counts into the local databases. planBatches groups unit
 * ids by code into updates of limited size; Apply runs those, then a delete and an insert per
 * error item, in one transaction. Conditions in the SQL itself keep local values that are already
 * as high.
 */
#include "RecordSync.h"

#include "CourseWithUserData.h"
#include "Database.h"
#include "Mistakes.h"

#include <memory>

namespace {

constexpr int kBatchStart = 39; // "update unittree set VISITED = '2' where"
constexpr int kPerId = 15;      // " UNITID = '", the id, "' or"
constexpr int kBatchLimit = 240;

struct PendingBatch {
    RecordSync::Batch batch;
    int measure = kBatchStart;
};

// The marks at or above code, as the course tree reads a mark (without blanks).
QString marksFrom(QChar code) {
    return code == QLatin1Char('3') ? QStringLiteral("'3'") : QStringLiteral("'2', '3'");
}

} // namespace

QList<RecordSync::Batch> RecordSync::planBatches(const QList<ProgressReply::Item>& items) {
    QList<Batch> written;
    PendingBatch attempted{{QLatin1Char('2'), {}}};
    PendingBatch completed{{QLatin1Char('3'), {}}};
    for (const ProgressReply::Item& item : items) {
        PendingBatch* pending = item.code == QLatin1Char('2')   ? &attempted
                                : item.code == QLatin1Char('3') ? &completed
                                                                : nullptr;
        if (!pending)
            continue;
        pending->batch.unitIds << item.unitId;
        pending->measure += kPerId + static_cast<int>(item.unitId.size());
        // The id that passes the limit still belongs to the batch. Ids of 7 characters add 22
        // each: nine give 39 + 198 = 237, the tenth gives 259, so ten ids are written together.
        if (pending->measure > kBatchLimit) {
            // A full '3' batch can thus come before a '2' batch naming the same unit; the
            // condition on VISITED in Apply keeps that unit at '3'.
            written << pending->batch;
            pending->batch.unitIds.clear();
            pending->measure = kBatchStart;
        }
    }
    for (const PendingBatch* pending : {&attempted, &completed})
        if (!pending->batch.unitIds.isEmpty())
            written << pending->batch;
    return written;
}

bool RecordSync::Apply(const QString& courseConnection, const QString& userConnection,
                       const QList<ProgressReply::Item>& progress,
                       const QList<ErrorRecordString::Item>& errors) {
    const std::unique_ptr<platform::Database> db = OpenCourseWithUserData(courseConnection, userConnection);
    if (!db)
        return false;
    platform::Transaction transaction(*db);
    if (!transaction.isActive())
        return false;
    for (const Batch& batch : planBatches(progress)) {
        QString sql = QStringLiteral("UPDATE unittree SET VISITED = ? WHERE (UNITID = ?");
        // planBatches gives no empty batch, so first() has an id to return.
        QVariantList params{QString(batch.code), batch.unitIds.first()};
        for (qsizetype i = 1; i < batch.unitIds.size(); ++i) {
            sql += QStringLiteral(" OR UNITID = ?");
            params << batch.unitIds[i];
        }
        // The parentheses opened above make this condition hold for every id of the OR list.
        // COALESCE turns a Null mark into '', since Null NOT IN (...) is not true and would leave
        // the unit out.
        sql += ") AND COALESCE(TRIM(VISITED), '') NOT IN (" + marksFrom(batch.code) + ')';
        if (!db->exec(sql, params))
            return false;
    }
    // A code whose count here is as high as the service's stays as it is; otherwise the service's
    // count takes the place of its rows, also of those whose counts do not read as they are stored.
    const QString sameCode = QStringLiteral("TRIM(errcode) = ?1 COLLATE NOCASE");
    // True when no faithfully stored count reaches ?2, so that the service's count has to be
    // written.
    const QString notLower = "NOT EXISTS (SELECT 1 FROM userdata.mistakes WHERE " + sameCode + " AND " +
                             Mistakes::FaithfulCount() + " AND times >= ?2)";
    const QString givesWay = "DELETE FROM userdata.mistakes WHERE " + sameCode + " AND " + notLower;
    const QString added = "INSERT INTO userdata.mistakes (errcode, times) SELECT ?1, ?2 WHERE " + notLower;
    // The delete must come first: after the insert, the new row would make its condition false and
    // the old row would stay. A local 3 against the service's 5 is replaced by 5; a local 7 fails
    // both conditions and stays.
    for (const ErrorRecordString::Item& item : errors)
        if (!db->exec(givesWay, {item.code, item.count}) || !db->exec(added, {item.code, item.count}))
            return false;
    return transaction.commit();
}
