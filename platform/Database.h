#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The database file named by a connection string: the text after "Data Source=" or "DBQ=", without
// the closing ";". Empty when the string names none.
QString databasePath(const QString& connectionString);

// "contains" and "starts with" patterns for LIKE ... ESCAPE '\': the value matches only itself,
// whatever "%", "_" or "\" it holds.
QString likeContains(const QString& value);
QString likeStartsWith(const QString& value);

// One open database file. Opening a file that is still a Jet (Access) database converts it to
// SQLite first. The program never creates a database: a missing file fails to open.
class Database {
public:
    static std::unique_ptr<Database> open(const QString& connectionString, QString* error = nullptr);
    static std::unique_ptr<Database> openFile(const QString& path, QString* error = nullptr);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one statement to its end; false (with lastError) on any failure.
    bool exec(const QString& sql, const QVariantList& params = {});
    bool begin() { return exec(QStringLiteral("BEGIN")); }
    bool commit() { return exec(QStringLiteral("COMMIT")); }
    void rollback() { exec(QStringLiteral("ROLLBACK")); }
    QString lastError() const { return m_lastError; }
    sqlite3* handle() const { return m_db; }

private:
    explicit Database(sqlite3* db) : m_db(db) {}
    friend class Recordset;
    sqlite3* m_db;
    QString m_lastError;
};

// Rolls back unless committed, so that every early return leaves the file as it was.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db), m_active(db.begin()) {}
    ~Transaction() {
        if (m_active)
            m_db.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool isActive() const { return m_active; }
    bool commit() {
        if (!m_active || !m_db.commit())
            return false;
        m_active = false;
        return true;
    }

private:
    Database& m_db;
    bool m_active;
};

// A forward-only recordset: one statement on its own connection (or on a given one), read row by
// row with fields by column name. Values are bound parameters ("?"), never part of the SQL text.
// Updates and deletes run to their end when opened.
class Recordset {
public:
    Recordset(const QString& connectionString, const QString& sql, const QVariantList& params = {});
    Recordset(Database& db, const QString& sql, const QVariantList& params = {});
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isOpen() const { return m_stmt != nullptr && m_error.isEmpty(); }
    QString error() const { return m_error; }
    bool eof() const { return m_eof; }
    void moveNext();

    // Field of the current row by column name (case ignored, as Access does); Null and unknown
    // columns read as the empty string.
    QString field(const QString& name) const;
    QString field(int index) const;
    // The field's text as UTF-8, valid until the next row: for reads that keep the bytes as they
    // are. Null reads as empty.
    QByteArrayView text(int index) const;
    QVariant value(int index) const; // invalid QVariant for Null
    bool isNull(int index) const;
    int fieldCount() const;
    QStringList fieldNames() const;

private:
    void prepare(sqlite3* db, const QString& sql, const QVariantList& params);
    void step();

    std::unique_ptr<Database> m_owned;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_eof = true;
    QString m_error;
};

} // namespace platform
