/*
 * Maintains the count per error code and reads the counts back. The Raise on an open database
 * leaves the transaction to its caller, which lets other writes share it; the Raise on a
 * connection opens a database and wraps the same work in its own transaction. Read applies
 * FaithfulCount only when asked for faithful rows.
 */
#include "Mistakes.h"

#include "Database.h"

#include <limits>

namespace Mistakes {

bool Raise(platform::Database& userDb, const QString& code) {
    // A count stops at the largest 32-bit number rather than turning over.
    if (!userDb.exec(QStringLiteral("UPDATE mistakes SET times = MIN(times + 1, ?) WHERE errcode = ?"),
                     {std::numeric_limits<qint32>::max(), code}))
        return false;
    // An UPDATE that matches no row still succeeds, so a separate count decides whether the code
    // needs its first row.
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
    // The order matters: commit is reached only when the transaction has begun and the count was
    // raised.
    return transaction.isActive() && Raise(*db, code) && transaction.commit();
}

// The type test is needed beside the range, since a real number such as 2.5 also lies between the
// bounds.
QString FaithfulCount() {
    return QStringLiteral("(typeof(times) = 'integer' AND times BETWEEN %1 AND %2)")
        .arg(std::numeric_limits<qint32>::min())
        .arg(std::numeric_limits<qint32>::max());
}

QList<ErrorRecordString::Item> Read(const QString& userConnection, Rows rows) {
    const std::unique_ptr<platform::Database> db = platform::Database::open(userConnection);
    if (!db)
        return {};
    const QString where = rows == Rows::Faithful ? " WHERE " + FaithfulCount() : QString();
    platform::Recordset rs(*db, "SELECT errcode, times FROM mistakes" + where + " ORDER BY errcode");
    QList<ErrorRecordString::Item> items;
    for (; rs.isOpen() && !rs.eof(); rs.moveNext())
        items << ErrorRecordString::Item{rs.field(0).trimmed(),
                                         static_cast<qint32>(rs.value(1).toLongLong())};
    // A read that fails on the way gives no rows rather than some.
    return rs.isOpen() ? items : QList<ErrorRecordString::Item>();
}

} // namespace Mistakes
