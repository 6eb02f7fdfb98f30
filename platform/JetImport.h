#pragma once

#include <QString>

namespace platform {

// Whether the file is a Jet (Access) database, judged by its header.
bool isJetDatabase(const QString& path);

// Converts a Jet database to SQLite in place: every user table with its rows, text as UTF-8 (and
// compared without case, as Access does), dates as ISO text. The new file is written beside the
// original and renamed over it; the original stays as "<file>.jet".
bool convertJetToSqlite(const QString& path, QString* error = nullptr);

} // namespace platform
