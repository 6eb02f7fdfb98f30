/*
 * Checks that Access (Jet) files turn into SQLite databases, either through the first Recordset
 * opened on them or by a direct call to convertJetToSqlite. One test writes its own Access 97 file
 * with CP950 text; others use copies of sample files and skip themselves when the samples are
 * absent. The path stays the same throughout: the converted database takes the place of the
 * original, which is kept beside it.
 */
#include "Cp950.h"
#include "Database.h"
#include "Jet3File.h"
#include "JetImport.h"
#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using platform::Recordset;
using testsupport::SandboxTest;

namespace {

class JetImportTest : public SandboxTest {
protected:
    // A copy of a sample Jet file in the sandbox, or empty when the samples are not there.
    QString sample(const QString& name) {
        const QString source = testsupport::sourcePath("../shared/testdata/jet/" + name);
        if (!QFile::exists(source))
            return {};
        const QString copy = sandbox.dataRoot() + "/" + name;
        QFile::copy(source, copy);
        // QFile::copy carries the permissions over, so a read-only sample would give a read-only
        // copy.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }
    static QString conn(const QString& path) {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";";
    }
};

TEST_F(JetImportTest, AnAccess97FileWrittenOnATraditionalChineseSystemConvertsReadable) {
    // Table name, column name and values all go into the file as CP950 bytes, so the import has to
    // decode names as well as data.
    const auto big5 = [](const char* utf8) { return platform::cp950Encode(QString::fromUtf8(utf8)); };
    testsupport::Jet3Table table;
    table.name = big5("單元");
    table.textColumns = {big5("名稱"), "SENTENCE"};
    // Row 2 has characters whose second byte is a backslash or a bar, which code working byte by
    // byte could take for an escape or a separator.
    table.rows = {{1, {big5("英文句型練習"), "I get up at seven."}},
                  {2, {big5("許功蓋：碁銹裏墉"), big5("中英 mixed 文字")}}}; // trail bytes 0x5C and 0x7C
    const QString path = sandbox.dataRoot() + "/frasewell.mdb";
    ASSERT_TRUE(testsupport::writeJet3Database(path, table));
    ASSERT_TRUE(platform::isJetDatabase(path));

    // Opening the recordset starts the conversion. The query names table and column in Unicode, so
    // it succeeds only if the names were decoded too.
    Recordset rs(conn(path), QString::fromUtf8("SELECT ID, 名稱, SENTENCE FROM 單元 ORDER BY ID"));
    ASSERT_TRUE(rs.isOpen()) << rs.error().toStdString();
    QStringList rows;
    for (; !rs.eof(); rs.moveNext())
        rows << rs.field(0) + '|' + rs.field(1) + '|' + rs.field(2);
    EXPECT_EQ(rows, QStringList({QString::fromUtf8("1|英文句型練習|I get up at seven."),
                                 QString::fromUtf8("2|許功蓋：碁銹裏墉|中英 mixed 文字")}));
}

TEST_F(JetImportTest, AJetFileConvertsOnFirstOpenAndKeepsTheOriginal) {
    const QString path = sample("fixedTextTestV2000.mdb");
    if (path.isEmpty())
        GTEST_SKIP() << "no Jet sample files";
    // Read before the first open, since that open replaces the file at this path.
    const QByteArray original = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_TRUE(platform::isJetDatabase(path));

    Recordset rs(conn(path), "select * from users");
    ASSERT_TRUE(rs.isOpen()) << rs.error().toStdString();
    ASSERT_FALSE(rs.eof());
    const QStringList columns = rs.fieldNames();
    EXPECT_GE(columns.size(), 2);
    int rows = 0;
    for (; !rs.eof(); rs.moveNext())
        ++rows;
    EXPECT_GE(rows, 1);

    // The path now holds the converted database, the ".jet" file is the original byte for byte,
    // and the ".converting" file is gone.
    EXPECT_FALSE(platform::isJetDatabase(path));
    QFile kept(path + ".jet");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), original);
    EXPECT_FALSE(QFile::exists(path + ".converting"));
}

TEST_F(JetImportTest, TextDatesAndNumbersComeOverReadable) {
    const QString path = sample("fixedTextTestV2000.mdb");
    if (path.isEmpty())
        GTEST_SKIP() << "no Jet sample files";
    ASSERT_TRUE(platform::convertJetToSqlite(path));

    // Every text column compares without case, and every date reads as ISO text.
    auto db = platform::Database::openFile(path);
    ASSERT_TRUE(db);
    // SQLite keeps each table's create statement as text in sqlite_master, so the collation of the
    // columns can be read from there.
    Recordset schema(*db, "select sql from sqlite_master where name = 'users'");
    const QString sql = schema.field("sql");
    EXPECT_TRUE(sql.contains("COLLATE NOCASE")) << sql.toStdString();
    Recordset rs(*db, "select * from users");
    // One date is enough. The pattern is anchored at both ends, so the whole field has to look
    // like "2011-01-05 09:08:07".
    bool sawDate = false;
    for (; !rs.eof(); rs.moveNext())
        for (int i = 0; i < rs.fieldCount(); ++i)
            if (rs.field(i).contains(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$")))
                sawDate = true;
    EXPECT_TRUE(sawDate);
}

TEST_F(JetImportTest, AWideRowWithLongTextConverts) {
    const QString path = sample("test2V2000.mdb");
    if (path.isEmpty())
        GTEST_SKIP() << "no Jet sample files";
    Recordset rs(conn(path), "select * from MSP_PROJECTS");
    ASSERT_TRUE(rs.isOpen()) << rs.error().toStdString();
    ASSERT_FALSE(rs.eof());
    EXPECT_GT(rs.fieldCount(), 20);
    int longest = 0;
    for (int i = 0; i < rs.fieldCount(); ++i)
        longest = std::max<int>(longest, rs.field(i).size());
    // An Access text column holds at most 255 characters, so a longer value must come from a memo
    // column, which is stored differently.
    EXPECT_GT(longest, 255);
}

TEST_F(JetImportTest, AFileThatIsNeitherFailsWithoutDamage) {
    const QString path = sandbox.dataRoot() + "/broken.mdb";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The header is enough for isJetDatabase, but the 200 bytes after it hold no database, so the
    // conversion starts and fails.
    f.write(QByteArray(4, '\0') + "Standard Jet DB" + QByteArray(200, '\x01'));
    f.close();
    EXPECT_FALSE(Recordset(conn(path), "select 1").isOpen());
    // After the failure the file is still recognised as Jet and no ".jet" copy exists: the
    // original was not moved aside.
    EXPECT_TRUE(platform::isJetDatabase(path));
    EXPECT_FALSE(QFile::exists(path + ".jet"));
}

} // namespace
