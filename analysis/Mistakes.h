#pragma once

#include "ErrorRecordString.h"

#include <QList>
#include <QString>

namespace platform {
class Database;
}

// The user database's table mistakes: one count per error code.
namespace Mistakes {

// The code's count rises by one; a code not counted yet gets its row with 1. False when the table
// cannot be written.
bool Raise(platform::Database& userDb, const QString& code);
bool Raise(const QString& userConnection, const QString& code);

// Which rows a read gives: every one, or only those whose counts read as they are stored (whole
// numbers that 32 bits hold), the only ones that may travel to the service or be weighed against
// its counts. A damaged or imported database may hold others (a larger number, NULL, text).
enum class Rows { All, Faithful };

// The rows in code order (the database's order of text), codes without their surrounding blanks,
// counts 32-bit; no rows when the database cannot be read.
QList<ErrorRecordString::Item> Read(const QString& userConnection, Rows rows = Rows::All);

// The SQL condition on a row of the table that holds for the rows of Rows::Faithful.
QString FaithfulCount();

} // namespace Mistakes
