#include "RecordSync.h"

#include "CourseWithUserData.h"
#include "Database.h"
#include "Mistakes.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kBatchStart = 39; // "update unittree set VISITED = '2' where"
constexpr int kPerId = 15;      // " UNITID = '", the id, "' or"
constexpr int kBatchLimit = 240;

struct PendingBatch {
    RecordSync::Batch batch;
    int measure = kBatchStart;
};

// The service's counts, and the local ones that the error upload leaves out: those never reached
// the service, so its reply cannot hold them, unless it names their code for a count of its own.
// Counts that do not read as they are stored are no part of this: they stay in their rows as they are.
std::optional<QList<ErrorRecordString::Item>> countsAfterSync(platform::Database& db,
                                                              const QList<ErrorRecordString::Item>& service) {
    const std::optional<QList<ErrorRecordString::Item>> local =
        Mistakes::Read(db, QStringLiteral("userdata.mistakes"), Mistakes::Rows::Faithful);
    if (!local)
        return std::nullopt;
    QList<ErrorRecordString::Item> counts = service;
    for (const ErrorRecordString::Item& item : *local)
        if (!ErrorRecordString::carries(item) &&
            std::none_of(service.begin(), service.end(), [&](const ErrorRecordString::Item& named) {
                return named.code.compare(item.code, Qt::CaseInsensitive) == 0;
            }))
            counts << item;
    return counts;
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
        if (pending->measure > kBatchLimit) {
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
    if (!transaction.isActive() || !db->exec(QStringLiteral("UPDATE unittree SET VISITED = '1'")))
        return false;
    for (const Batch& batch : planBatches(progress)) {
        QString sql = QStringLiteral("UPDATE unittree SET VISITED = ? WHERE UNITID = ?");
        QVariantList params{QString(batch.code), batch.unitIds.first()};
        for (qsizetype i = 1; i < batch.unitIds.size(); ++i) {
            sql += QStringLiteral(" OR UNITID = ?");
            params << batch.unitIds[i];
        }
        if (!db->exec(sql, params))
            return false;
    }
    const std::optional<QList<ErrorRecordString::Item>> counts = countsAfterSync(*db, errors);
    if (!counts || !db->exec("DELETE FROM userdata.mistakes WHERE " + Mistakes::FaithfulCount()))
        return false;
    // A count kept as it is stored gives way only to one that the service holds for its code.
    const QString givesWay = "DELETE FROM userdata.mistakes WHERE NOT " + Mistakes::FaithfulCount() +
                             " AND TRIM(errcode) = ? COLLATE NOCASE";
    for (const ErrorRecordString::Item& item : *counts)
        if (!db->exec(givesWay, {item.code}) ||
            !db->exec(QStringLiteral("INSERT INTO userdata.mistakes (errcode, times) VALUES (?, ?)"),
                      {item.code, item.count}))
            return false;
    return transaction.commit();
}
