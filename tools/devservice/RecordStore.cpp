/*
 * Keeps two tables in one SQLite file and gives their rows back as strings. open first creates the
 * file and tables through a short connection of its own, then opens the lasting one through
 * platform::Database. Every public call after that takes m_lock before it touches the shared
 * connection and holds it until its result is built.
 */
#include "RecordStore.h"

#include "Database.h"

#include <QFile>
#include <QStringList>
#include <sqlite3.h>

namespace {

// The primary keys are what make the INSERT OR REPLACE statements below overwrite: a second flag
// for the same pno, course and unit takes the place of the first. IF NOT EXISTS keeps the rows of
// an earlier run.
const char* const kTables =
    "CREATE TABLE IF NOT EXISTS progress (pno TEXT, courseId TEXT, unitid TEXT, flag TEXT, "
    "PRIMARY KEY (pno, courseId, unitid));"
    "CREATE TABLE IF NOT EXISTS errors (pno TEXT, courseId TEXT, errstr TEXT, "
    "PRIMARY KEY (pno, courseId));";

// The program's databases are never created by it; this file is the service's own.
bool CreateFile(const QString& path, QString* error) {
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    // When opening fails the tables are not tried and message stays null, so the reason then comes
    // from the handle.
    const bool made =
        opened == SQLITE_OK && sqlite3_exec(db, kTables, nullptr, nullptr, &message) == SQLITE_OK;
    if (!made && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    // Both texts must be copied before this point, since freeing and closing end them. SQLite may
    // hand out a handle even when opening fails, so it is closed on either outcome; both calls
    // accept null.
    sqlite3_free(message);
    sqlite3_close(db);
    return made;
}

} // namespace

RecordStore::RecordStore(std::unique_ptr<platform::Database> db) : m_db(std::move(db)) {}

// Defined here because the header only declares Database, and unique_ptr needs the full type to
// delete it.
RecordStore::~RecordStore() = default;

std::unique_ptr<RecordStore> RecordStore::open(const QString& path, QString* error) {
    if (!CreateFile(path, error))
        return nullptr;
    std::unique_ptr<platform::Database> db = platform::Database::openFile(path, error);
    // The constructor is private, which rules out make_unique.
    return db ? std::unique_ptr<RecordStore>(new RecordStore(std::move(db))) : nullptr;
}

bool RecordStore::SetProgress(const QString& pno, const QString& courseId, const QString& unitId,
                              const QString& flag) {
    const std::lock_guard guard(m_lock);
    return m_db->exec("INSERT OR REPLACE INTO progress VALUES (?, ?, ?, ?)", {pno, courseId, unitId, flag});
}

bool RecordStore::SetErrors(const QString& pno, const QString& courseId, const QString& errors) {
    const std::lock_guard guard(m_lock);
    return m_db->exec("INSERT OR REPLACE INTO errors VALUES (?, ?, ?)", {pno, courseId, errors});
}

QString RecordStore::Progress(const QString& pno, const QString& courseId) {
    const std::lock_guard guard(m_lock);
    QStringList items;
    // The order is that of text, so unit 10 comes before unit 2. A query that does not open ends
    // the loop at once and gives "", as having no rows does.
    for (platform::Recordset rs(*m_db,
                                "SELECT unitid, flag FROM progress WHERE pno = ? AND courseId = ? "
                                "ORDER BY unitid",
                                {pno, courseId});
         rs.isOpen() && !rs.eof(); rs.moveNext())
        items << rs.field(0) + ':' + rs.field(1);
    return items.join(',');
}

QString RecordStore::Errors(const QString& pno, const QString& courseId) {
    const std::lock_guard guard(m_lock);
    // The primary key allows one row at most, so no loop is needed.
    const platform::Recordset rs(*m_db, "SELECT errstr FROM errors WHERE pno = ? AND courseId = ?",
                                 {pno, courseId});
    return rs.isOpen() && !rs.eof() ? rs.field(0) : QString();
}

QList<RecordStore::Row> RecordStore::All() {
    const std::lock_guard guard(m_lock);
    QList<Row> rows;
    // The literal 'errors' fills the unit column, giving both halves the same four columns. ORDER
    // BY counts columns and sorts the joined result, so a learner's progress and errors stand
    // together by course.
    for (platform::Recordset rs(*m_db, "SELECT pno, courseId, unitid, flag FROM progress UNION ALL "
                                       "SELECT pno, courseId, 'errors', errstr FROM errors ORDER BY 1, 2, 3");
         rs.isOpen() && !rs.eof(); rs.moveNext())
        rows.append({rs.field(0), rs.field(1), rs.field(2), rs.field(3)});
    return rows;
}
