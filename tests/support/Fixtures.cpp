/*
 * Builds SQLite files from the schema scripts in the source tree, then fills and queries them for
 * tests. createDatabase uses the sqlite3 API directly, while insertRows and queryValue open the
 * file through platform::Database. A failed ASSERT here ends only the helper it stands in, so the
 * calling test runs on.
 */
#include "Fixtures.h"

#include "Database.h"
#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

namespace {

QString schemaFile(Schema schema) {
    switch (schema) {
    case Schema::Course:
        return sourcePath("content/schema/course.sql");
    case Schema::User:
        return sourcePath("content/schema/user.sql");
    case Schema::TempDb:
        return sourcePath("content/schema/tempdb.sql");
    }
    return {};
}

} // namespace

void createDatabase(const QString& path, Schema schema) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // sqlite3_open would take up an existing file with its old tables and rows, so that file goes
    // first.
    QFile::remove(path);
    QFile sql(schemaFile(schema));
    ASSERT_TRUE(sql.open(QIODevice::ReadOnly)) << sql.fileName().toStdString();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.readAll().constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, and rc is checked only after the
    // close, since a failed ASSERT_EQ returns at once.
    const std::string why = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

void insertRows(const QString& path, const QString& table, const QList<QVariantList>& rows) {
    auto db = platform::Database::openFile(path);
    ASSERT_TRUE(db);
    for (const QVariantList& row : rows) {
        // One placeholder per value: a row of three gives "VALUES (?,?,?)".
        QStringList marks;
        for (qsizetype i = 0; i < row.size(); ++i)
            marks << "?";
        ASSERT_TRUE(db->exec("INSERT INTO " + table + " VALUES (" + marks.join(',') + ")", row))
            << db->lastError().toStdString();
    }
}

QVariant queryValue(const QString& path, const QString& sql, const QVariantList& params) {
    auto db = platform::Database::openFile(path);
    if (!db)
        return {};
    platform::Recordset rs(*db, sql, params);
    // A file that does not open, a query that fails and a result without rows all give an invalid
    // QVariant.
    return rs.isOpen() && !rs.eof() ? rs.value(0) : QVariant();
}

CourseFixture::CourseFixture(const QString& dataRoot, const QString& code)
    : folder(dataRoot + "/Frasewell/" + code), courseDb(folder + "/frasewell.mdb"),
      userDb(folder + "/userData.mdb") {
    createDatabase(courseDb, Schema::Course);
    createDatabase(userDb, Schema::User);
}

} // namespace testsupport
