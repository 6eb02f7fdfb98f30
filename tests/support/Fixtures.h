#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace testsupport {

enum class Schema { Course, User, TempDb };

// Creates a database file with the tables of one of the program's databases (empty, except the
// scratch database's one row). Parent folders are made as needed.
void createDatabase(const QString& path, Schema schema);

// Inserts rows by column position, as written in the test; a Null is an invalid QVariant.
void insertRows(const QString& path, const QString& table, const QList<QVariantList>& rows);

// The first field of a query, for assertions.
QVariant queryValue(const QString& path, const QString& sql, const QVariantList& params = {});

// A small course in the product folder: <dataRoot>/Frasewell/<code>/ with both databases.
struct CourseFixture {
    CourseFixture(const QString& dataRoot, const QString& code);
    QString folder;
    QString courseDb;
    QString userDb;
};

} // namespace testsupport
