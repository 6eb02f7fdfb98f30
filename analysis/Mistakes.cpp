#include "Mistakes.h"

#include "Database.h"

#include <limits>

namespace Mistakes {

bool Raise(platform::Database& userDb, const QString& code) {
    // A count stops at the largest 32-bit number rather than turning over.
    if (!userDb.exec(QStringLiteral("UPDATE mistakes SET times = MIN(times + 1, ?) WHERE errcode = ?"),
                     {std::numeric_limits<qint32>::max(), code}))
        return false;
    const platform::Recordset counted(
        userDb, QStringLiteral("SELECT COUNT(*) FROM mistakes WHERE errcode = ?"), {code});
    if (!counted.isOpen() || counted.eof())
        return false;
    return counted.value(0).toLongLong() > 0 ||
           userDb.exec(QStringLiteral("INSERT INTO mistakes (errcode, times) VALUES (?, 1)"), {code});
}

bool Raise(const QString& userConnection, const QString& code) {
    const std::unique_ptr<platform::Database> db = platform::Database::open(userConnection);
    if (!db)
        return false;
    platform::Transaction transaction(*db);
    return transaction.isActive() && Raise(*db, code) && transaction.commit();
}

QList<ErrorRecordString::Item> Read(const QString& userConnection) {
    QList<ErrorRecordString::Item> items;
    for (platform::Recordset rs(userConnection,
                                QStringLiteral("SELECT errcode, times FROM mistakes ORDER BY errcode"));
         rs.isOpen() && !rs.eof(); rs.moveNext())
        items << ErrorRecordString::Item{rs.field(0).trimmed(),
                                         static_cast<qint32>(rs.value(1).toLongLong())};
    return items;
}

} // namespace Mistakes
