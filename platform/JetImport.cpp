/*
 * Replaces a Jet database by an SQLite one at the same path. The tables are copied through libmdb
 * into a file beside it, in one transaction, and only a complete copy is renamed over the
 * original, which stays under a ".jet" name. A failure at any step before that rename leaves the
 * path as it was. Columns and rows are carried over, but no keys or indexes are made.
 */
#include "JetImport.h"

#include "Database.h"

#include <QFile>
#include <QVector>
#include <mdbtools.h>
#include <sqlite3.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr size_t kBindSize = 1 << 20; // large enough for a whole memo field

// Identifiers cannot be bound as parameters, so they are quoted, with inner quotes doubled: a"b
// becomes "a""b".
QString sqlName(const char* name) {
    return '"' + QString::fromUtf8(name).replace('"', "\"\"") + '"';
}

// The declared type also converts the values: cellValue hands over numbers as text, and the
// column's affinity makes "42" an integer. Dates fall to the default and stay text.
QString sqliteType(int mdbType) {
    switch (mdbType) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return QStringLiteral("INTEGER");
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return QStringLiteral("REAL");
    case MDB_OLE:
    case MDB_BINARY:
        return QStringLiteral("BLOB");
    case MDB_TEXT:
    case MDB_MEMO:
        return QStringLiteral("TEXT COLLATE NOCASE");
    default:
        return QStringLiteral("TEXT");
    }
}

struct MdbCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};

// Copies one table at a time; it borrows the handle and the database, and both must outlive it.
class TableCopier {
public:
    TableCopier(MdbHandle* mdb, Database& out) : m_mdb(mdb), m_out(out) {}

    bool copy(MdbCatalogEntry* entry, QString* error) {
        MdbTableDef* table = mdb_read_table(entry);
        if (!table)
            return fail(error, QStringLiteral("cannot read table ") + QString::fromUtf8(entry->object_name));
        const bool ok = copyTable(table, error);
        mdb_free_tabledef(table);
        return ok;
    }

private:
    bool copyTable(MdbTableDef* table, QString* error) {
        mdb_read_columns(table);
        mdb_rewind_table(table);
        const int columnCount = static_cast<int>(table->num_cols);

        QStringList definitions;
        QStringList marks;
        // libmdb writes every fetched row into these same buffers, so they must neither move nor
        // be resized until the last fetch. Each column takes 1 MiB: 20 columns hold 20 MiB while
        // their table is copied.
        QVector<QByteArray> buffers(columnCount);
        QVector<int> lengths(columnCount);
        for (int i = 0; i < columnCount; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            definitions << sqlName(col->name) + ' ' + sqliteType(col->col_type);
            marks << QStringLiteral("?");
            buffers[i].resize(kBindSize);
            mdb_bind_column(table, i + 1, buffers[i].data(), &lengths[i]);
        }
        const QString name = sqlName(table->name);
        if (!m_out.exec("CREATE TABLE " + name + " (" + definitions.join(", ") + ")"))
            return fail(error, m_out.lastError());

        const QString insert = "INSERT INTO " + name + " VALUES (" + marks.join(", ") + ")";
        while (mdb_fetch_row(table)) {
            QVariantList row;
            for (int i = 0; i < columnCount; ++i) {
                auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
                row << cellValue(col, buffers[i], lengths[i]);
            }
            if (!m_out.exec(insert, row))
                return fail(error, m_out.lastError());
        }
        return true;
    }

    // For an OLE column the bound buffer holds only a reference to the data, so the whole object
    // is read separately, and the memory that comes back is ours to free. For the other types a
    // text of zero length becomes NULL as well.
    QVariant cellValue(MdbColumn* col, const QByteArray& buffer, int length) {
        if (col->col_type == MDB_OLE) {
            size_t size = 0;
            void* data = mdb_ole_read_full(m_mdb, col, &size);
            if (!data)
                return {};
            QByteArray bytes(static_cast<const char*>(data), static_cast<qsizetype>(size));
            g_free(data);
            return bytes;
        }
        // libmdb reports a Null field as a zero length.
        if (length <= 0)
            return {};
        const QByteArray raw(buffer.constData(), length);
        if (col->col_type == MDB_BINARY)
            return raw;
        return QString::fromUtf8(raw);
    }

    static bool fail(QString* error, const QString& why) {
        if (error)
            *error = why;
        return false;
    }

    MdbHandle* m_mdb;
    Database& m_out;
};

// Jet 3 (Access 97) files keep their text in the code page of the system that wrote them, which
// libmdb takes for CP1252. Course databases are written on Traditional-Chinese systems: CP950.
bool readJet3TextAsCp950(MdbHandle* mdb) {
    if (!IS_JET3(mdb))
        return true;
    // The converters libmdb already opened are closed first, or they would leak. Later formats
    // store Unicode and keep them.
    mdb_iconv_close(mdb);
    mdb->iconv_in = iconv_open("UTF-8", "CP950");
    mdb->iconv_out = iconv_open("CP950", "UTF-8");
    const auto failed = reinterpret_cast<iconv_t>(-1);
    return mdb->iconv_in != failed && mdb->iconv_out != failed;
}

bool copyAllTables(MdbHandle* mdb, const QString& target, QString* error) {
    // A file left by an interrupted run would make CREATE TABLE fail on a name already there.
    QFile::remove(target);
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(target.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it must be closed too.
        sqlite3_close(raw);
        if (error)
            *error = QStringLiteral("cannot create ") + target;
        return false;
    }
    sqlite3_close(raw);
    std::unique_ptr<Database> out = Database::openFile(target, error);
    if (!out)
        return false;

    // One transaction spares a disk sync for each inserted row. The commit is reached only when
    // every table has been copied.
    Transaction transaction(*out);
    TableCopier copier(mdb, *out);
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
            continue;
        if (!copier.copy(entry, error))
            return false;
    }
    return transaction.commit();
}

} // namespace

// The signature fills bytes 4 to 18; a shorter file simply does not match. A converted file starts
// with SQLite's own header and gives false, so the answer also tells whether conversion is still
// to be done.
bool isJetDatabase(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(32);
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

bool convertJetToSqlite(const QString& path, QString* error) {
    std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open(path.toUtf8().constData(), MDB_NOFLAGS));
    // The text conversion is set before the catalog is read: table names are text too.
    if (!mdb || !readJet3TextAsCp950(mdb.get()) || !mdb_read_catalog(mdb.get(), MDB_TABLE)) {
        if (error)
            *error = QStringLiteral("cannot read the Jet database ") + path;
        return false;
    }
    // With the largest unit first and fixed widths, dates kept as text sort in time order.
    mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
    // Tells libmdb how much it may write into a bound buffer, so it must not exceed what copyTable
    // allocates; both use kBindSize.
    mdb_set_bind_size(mdb.get(), kBindSize);

    const QString converting = path + ".converting";
    if (!copyAllTables(mdb.get(), converting, error)) {
        QFile::remove(converting);
        return false;
    }
    mdb.reset();

    // Keep the original, then put the converted file in its place in one rename, so that the
    // path always holds a whole database of one kind or the other.
    const QString kept = path + ".jet";
    // Neither link() nor QFile::copy() overwrites an existing file, so an older one has to go
    // first.
    QFile::remove(kept);
    // A hard link gives the original a second name without copying its data, and that name still
    // leads to the old file after the rename. Where a link cannot be made, a real copy is tried.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) != 0 &&
        !QFile::copy(path, kept)) {
        QFile::remove(converting);
        if (error)
            *error = QStringLiteral("cannot keep the original as ") + kept;
        return false;
    }
    if (::rename(QFile::encodeName(converting).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(converting);
        if (error)
            *error = QStringLiteral("cannot replace ") + path;
        return false;
    }
    return true;
}

} // namespace platform
