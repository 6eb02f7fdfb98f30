// Build-time tool: makes an SQLite database file from SQL scripts, run in order in one transaction.
// The file appears only when every script ran.
//   makedb <database> <script.sql>...
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sqlite3.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs every statement in the text and discards result rows. The message is allocated by SQLite
// and must be released with sqlite3_free, which accepts null.
bool exec(sqlite3* db, const std::string& sql, const std::string& what) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::cerr << "makedb: " << what << ": " << (error ? error : sqlite3_errmsg(db)) << '\n';
    sqlite3_free(error);
    return false;
}

bool runScript(sqlite3* db, const fs::path& script) {
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        std::cerr << "makedb: cannot read " << script.string() << '\n';
        return false;
    }
    // An empty script leaves an empty text, which SQLite runs as a success.
    std::ostringstream text;
    text << in.rdbuf();
    return exec(db, text.str(), script.string());
}

bool build(const fs::path& file, int count, char* scripts[]) {
    sqlite3* db = nullptr;
    // SQLite usually hands back a handle even when opening fails, so every path goes on to the
    // close below.
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK && exec(db, "BEGIN", "begin");
    for (int i = 0; ok && i < count; ++i)
        ok = runScript(db, scripts[i]);
    ok = ok && exec(db, "COMMIT", "commit");
    // The close stands first so that it runs even after a failure; closing with the transaction
    // still open rolls it back.
    return sqlite3_close(db) == SQLITE_OK && ok;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::cerr << "usage: makedb <database> <script.sql>...\n";
        return 2;
    }
    const fs::path target = argv[1];
    fs::path partial = target;
    // Beside the target, so that the rename stays within one file system: "a.db" is built as
    // "a.db.part".
    partial += ".part";
    std::error_code error;
    // A leftover of an interrupted run would otherwise be opened with its old tables in it.
    fs::remove(partial, error);
    if (build(partial, argc - 2, argv + 2)) {
        fs::rename(partial, target, error);
        if (!error)
            return 0;
        std::cerr << "makedb: " << error.message() << '\n';
    }
    // Reached when a script or the rename failed.
    fs::remove(partial, error);
    return 1;
}
