/*
 * Opens SQLite files and runs SQL statements on them, with results read as recordsets. A
 * connection string is cut down to a file path, a file that is still Jet is converted, and the
 * opened handle then belongs to a Database. A Recordset compiles its SQL, binds the values and
 * takes the first step inside its constructor, so the caller finds it on the first row, at the end
 * or in an error. Errors travel as text: a non-empty m_error makes a recordset count as not open,
 * and exec() copies it into m_lastError.
 */
#include "Database.h"

#include "JetImport.h"

#include <QDateTime>
#include <QFileInfo>
#include <sqlite3.h>

namespace platform {

namespace {

// Puts a backslash before each LIKE wildcard and before the backslash itself, so 50%_a becomes
// 50\%\_a.
QString likeEscaped(const QString& value) {
    QString escaped;
    escaped.reserve(value.size() + 4);
    for (const QChar c : value) {
        if (c == '\\' || c == '%' || c == '_')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

int bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QDateTime:
        // The length -1 makes SQLite look for the terminating zero, and SQLITE_TRANSIENT makes it
        // copy the text, which is a temporary that is gone after this statement. With fixed widths
        // and the year first, text order is also time order.
        return sqlite3_bind_text16(stmt, index, v.toDateTime().toString("yyyy-MM-dd HH:mm:ss").utf16(), -1,
                                   SQLITE_TRANSIENT);
    case QMetaType::QDate:
        // A date gets midnight as its time, so that it compares with bound date-times: 5 March
        // 2024 becomes 2024-03-05 00:00:00.
        return sqlite3_bind_text16(stmt, index, v.toDate().toString("yyyy-MM-dd 00:00:00").utf16(), -1,
                                   SQLITE_TRANSIENT);
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob64(stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    default: {
        const QString text = v.toString();
        return sqlite3_bind_text16(stmt, index, text.utf16(),
                                   static_cast<int>(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    }
}

QString errorText(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

QString databasePath(const QString& connectionString) {
    for (const QLatin1StringView key : {QLatin1StringView("Data Source="), QLatin1StringView("DBQ=")}) {
        const qsizetype at = connectionString.indexOf(key, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        QString path = connectionString.mid(at + key.size());
        // The file path runs to the string's end; only the closing ";" is not part of it.
        if (path.endsWith(';'))
            path.chop(1);
        return path;
    }
    return {};
}

// An empty value gives %%, which matches every text that is not Null.
QString likeContains(const QString& value) {
    return '%' + likeEscaped(value) + '%';
}

QString likeStartsWith(const QString& value) {
    return likeEscaped(value) + '%';
}

std::unique_ptr<Database> Database::open(const QString& connectionString, QString* error) {
    return openFile(databasePath(connectionString), error);
}

std::unique_ptr<Database> Database::openFile(const QString& path, QString* error) {
    const auto fail = [&](const QString& why) -> std::unique_ptr<Database> {
        if (error)
            *error = why;
        return nullptr;
    };
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return fail(QStringLiteral("no database file: ") + path);
    // The same path is opened as SQLite right below, so this has to come first and leave the
    // converted file in the old one's place.
    if (isJetDatabase(path)) {
        QString why;
        if (!convertJetToSqlite(path, &why))
            return fail(why);
    }
    sqlite3* db = nullptr;
    // A connection is used by one thread at a time: it needs no lock of its own around each call.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close. SQLite normally
        // hands out a handle even when opening fails, and that handle must be closed too.
        const QString why = errorText(db);
        sqlite3_close(db);
        return fail(why);
    }
    // Another process (or another statement of ours) may hold the file for a moment.
    sqlite3_busy_timeout(db, 5000);
    return std::unique_ptr<Database>(new Database(db));
}

Database::~Database() {
    // The _v2 form puts off the real close while a Recordset on this connection still holds an
    // unfinalized statement.
    sqlite3_close_v2(m_db);
}

// The Recordset constructor has already taken the first step, so a plain update is done before the
// loop starts. The loop only runs through rows that the statement returns, and a failing step ends
// it.
bool Database::exec(const QString& sql, const QVariantList& params) {
    Recordset rs(*this, sql, params);
    while (rs.isOpen() && !rs.eof())
        rs.moveNext();
    m_lastError = rs.error();
    return m_lastError.isEmpty();
}

Recordset::Recordset(const QString& connectionString, const QString& sql, const QVariantList& params) {
    QString why;
    m_owned = Database::open(connectionString, &why);
    if (!m_owned) {
        m_error = why;
        return;
    }
    prepare(m_owned->m_db, sql, params);
}

Recordset::Recordset(Database& db, const QString& sql, const QVariantList& params) {
    prepare(db.m_db, sql, params);
}

// The body runs before the members are destroyed, so the statement is finalized before m_owned
// closes its connection.
Recordset::~Recordset() {
    sqlite3_finalize(m_stmt);
}

void Recordset::prepare(sqlite3* db, const QString& sql, const QVariantList& params) {
    if (sqlite3_prepare16_v2(db, sql.utf16(), static_cast<int>(sql.size() * sizeof(char16_t)), &m_stmt,
                             nullptr) != SQLITE_OK) {
        m_error = errorText(db);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return;
    }
    // SQLite reads an unbound parameter as Null, so a short list would otherwise run with wrong
    // values. m_stmt stays set here; m_error makes isOpen() false and the destructor finalizes the
    // statement.
    if (sqlite3_bind_parameter_count(m_stmt) != params.size()) {
        m_error = QStringLiteral("parameter count does not match the statement");
        return;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (bindValue(m_stmt, i + 1, params[i]) != SQLITE_OK) {
            m_error = errorText(db);
            return;
        }
    }
    step();
}

void Recordset::step() {
    const int rc = sqlite3_step(m_stmt);
    // A failed step also counts as the end, so loops on eof() stop; m_error tells the two apart.
    m_eof = rc != SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_error = errorText(sqlite3_db_handle(m_stmt));
}

void Recordset::moveNext() {
    if (isOpen() && !m_eof)
        step();
}

int Recordset::fieldCount() const {
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QStringList Recordset::fieldNames() const {
    QStringList names;
    for (int i = 0; i < fieldCount(); ++i)
        names << QString::fromUtf8(sqlite3_column_name(m_stmt, i));
    return names;
}

bool Recordset::isNull(int index) const {
    return !isOpen() || m_eof || index < 0 || index >= fieldCount() ||
           sqlite3_column_type(m_stmt, index) == SQLITE_NULL;
}

QVariant Recordset::value(int index) const {
    if (isNull(index))
        return {};
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, index)),
                                   sqlite3_column_bytes(m_stmt, index)));
    default:
        return QVariant(field(index));
    }
}

QString Recordset::field(int index) const {
    if (isNull(index))
        return {};
    // The text call comes first because it converts the value to UTF-16, and the byte count must
    // be that of the converted form: "abc" gives 6 bytes, hence 3 characters.
    const auto* text = static_cast<const QChar*>(sqlite3_column_text16(m_stmt, index));
    return QString(text, sqlite3_column_bytes16(m_stmt, index) / static_cast<int>(sizeof(char16_t)));
}

// The view points into SQLite's own buffer. Besides moving to the next row, reading the same
// column through field() may convert that buffer and end the view's life.
QByteArrayView Recordset::text(int index) const {
    if (!isOpen() || m_eof || index < 0 || index >= fieldCount())
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, index)) : QByteArrayView();
}

// When several columns share a name, the leftmost one is read.
QString Recordset::field(const QString& name) const {
    for (int i = 0; i < fieldCount(); ++i)
        if (name.compare(QString::fromUtf8(sqlite3_column_name(m_stmt, i)), Qt::CaseInsensitive) == 0)
            return field(i);
    return {};
}

} // namespace platform
