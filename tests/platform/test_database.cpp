/*
 * Exercises the database layer on real files: finding the path in a connection string, reading
 * rows, binding values, transactions and failures. The fixture builds a course database of four
 * rows for each test along with a connection string that names it. Tests read through Recordset or
 * write through Database, and the transaction tests confirm the outcome with a separate query on
 * the file's path.
 */
#include "Database.h"
#include "Fixtures.h"
#include "Sandbox.h"

#include <QDateTime>
#include <QFile>

using platform::Database;
using platform::Recordset;
using testsupport::SandboxTest;

namespace {

class DatabaseTest : public SandboxTest {
protected:
    void SetUp() override {
        path = sandbox.dataRoot() + "/course/frasewell.mdb";
        testsupport::createDatabase(path, testsupport::Schema::Course);
        // The sentences are chosen to catch careless matching: an apostrophe, the wildcards % and
        // _, the near miss "1000 sure things" and a backslash. U1 has a null in BOMBS, the third
        // column.
        testsupport::insertRows(path, "recompos",
                                {{"U1", "It's a pen.", QVariant(), QString::fromUtf8("這是一支筆。"), "s1"},
                                 {"U2", "100% sure_thing", "x", QString::fromUtf8("百分之百"), "s2"},
                                 {"U3", "1000 sure things", "y", "", "s3"},
                                 {"U4", "back\\slash", "z", "", "s4"}});
        conn = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";";
    }
    // The condition becomes part of the statement while params are bound to its placeholders.
    // Sorting makes the result comparable with a fixed list; a query that does not open gives an
    // empty list.
    QStringList unitsWhere(const QString& where, const QVariantList& params) {
        QStringList units;
        for (Recordset rs(conn, "select UNITID from recompos where " + where + " order by UNITID", params);
             rs.isOpen() && !rs.eof(); rs.moveNext())
            units << rs.field("unitid");
        return units;
    }
    QString path;
    QString conn;
};

TEST(ConnectionString, NamesTheFileAfterDataSourceOrDbq) {
    EXPECT_EQ(
        platform::databasePath("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/Frasewell/A1/frasewell.mdb;"),
        "/d/Frasewell/A1/frasewell.mdb");
    // The path itself contains a semicolon, so cutting at the first one would give only "/d/x".
    EXPECT_EQ(
        platform::databasePath("Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=/d/x;y/userData.mdb;"),
        "/d/x;y/userData.mdb");
    EXPECT_EQ(platform::databasePath("Provider=x;"), "");
}

TEST_F(DatabaseTest, FieldsReadByNameWithNullAsEmpty) {
    Recordset rs(conn, "select * from recompos where UNITID = ?", {"u1"});
    ASSERT_TRUE(rs.isOpen());
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("SENTENCE"), "It's a pen.");
    EXPECT_EQ(rs.field("Chinese"), QString::fromUtf8("這是一支筆。"));
    // A null and an unknown column both read as empty text. isNull, which counts columns from 0,
    // tells a null apart.
    EXPECT_EQ(rs.field("BOMBS"), "");
    EXPECT_TRUE(rs.isNull(2));
    EXPECT_EQ(rs.field("NO_SUCH_COLUMN"), "");
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

TEST_F(DatabaseTest, ValuesWithQuotesAndWildcardsMatchOnlyThemselves) {
    EXPECT_EQ(unitsWhere("SENTENCE = ?", {"It's a pen."}), QStringList{"U1"});
    // Without escaping, the pattern "%0% sure%" would also find U3, since "1000 sure things" has a
    // 0 and later " sure". Likewise the "_" in "sure_thing" would match the blank in U3.
    EXPECT_EQ(unitsWhere("SENTENCE like ? escape '\\'", {platform::likeContains("0% sure")}),
              QStringList{"U2"});
    EXPECT_EQ(unitsWhere("SENTENCE like ? escape '\\'", {platform::likeContains("sure_thing")}),
              QStringList{"U2"});
    EXPECT_EQ(unitsWhere("SENTENCE like ? escape '\\'", {platform::likeContains("k\\s")}), QStringList{"U4"});
    EXPECT_EQ(unitsWhere("SENTENCE like ? escape '\\'", {platform::likeStartsWith("1000")}),
              QStringList{"U3"});
    // An unescaped % would match all four rows.
    EXPECT_EQ(unitsWhere("SENTENCE like ? escape '\\'", {platform::likeContains("%")}), QStringList{"U2"});
    // Text compares without case, as Access does.
    EXPECT_EQ(unitsWhere("SENTENCE = ?", {"IT'S A PEN."}), QStringList{"U1"});
}

TEST_F(DatabaseTest, TransactionsRollBackUnlessCommitted) {
    auto db = Database::open(conn);
    ASSERT_TRUE(db);
    {
        // Leaving the block without commit() destroys the transaction, which has to undo the
        // delete: the count is 4 again.
        platform::Transaction t(*db);
        ASSERT_TRUE(t.isActive());
        ASSERT_TRUE(db->exec("delete from recompos"));
    }
    EXPECT_EQ(testsupport::queryValue(path, "select count(*) from recompos").toInt(), 4);
    {
        platform::Transaction t(*db);
        ASSERT_TRUE(db->exec("update recompos set SOUNDCODE = ? where UNITID = ?", {"new", "U1"}));
        EXPECT_TRUE(t.commit());
    }
    EXPECT_EQ(testsupport::queryValue(path, "select SOUNDCODE from recompos where UNITID='U1'").toString(),
              "new");
}

TEST_F(DatabaseTest, BoundValuesOfEachKind) {
    const QString user = sandbox.dataRoot() + "/course/userData.mdb";
    testsupport::createDatabase(user, testsupport::Schema::User);
    auto db = Database::openFile(user);
    ASSERT_TRUE(db);
    const QDateTime when(QDate(2011, 1, 5), QTime(9, 8, 7));
    ASSERT_TRUE(db->exec("insert into errsentence values (?, ?, ?, ?, ?)", {"tok1", "a'b", "E1", when, "N"}));
    ASSERT_TRUE(db->exec("insert into mistakes values (?, ?)", {"E1", 3}));
    Recordset rs(*db, "select sdate, sentence from errsentence");
    // The bound QDateTime reads back as text with padded parts, so 9:08:07 on 5 January becomes
    // "2011-01-05 09:08:07".
    EXPECT_EQ(rs.field("sdate"), "2011-01-05 09:08:07");
    EXPECT_EQ(rs.field("sentence"), "a'b");
    Recordset times(*db, "select times + 1 from mistakes where errcode = ?", {"e1"});
    EXPECT_EQ(times.value(0).toInt(), 4);
}

TEST_F(DatabaseTest, FailuresAreReportedNotRaised) {
    EXPECT_FALSE(Recordset(conn, "select * from no_such_table").isOpen());
    // One placeholder and no values: the recordset stays closed instead of running with a null in
    // the gap.
    EXPECT_FALSE(Recordset(conn, "select * from recompos where UNITID = ?", {}).isOpen());
    const QString missing =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + sandbox.dataRoot() + "/none.mdb;";
    Recordset rs(missing, "select 1");
    EXPECT_FALSE(rs.isOpen());
    // A closed recordset is already at its end, so a loop that tests only eof() does not run.
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.field("x"), "");
    // Opening never creates a database.
    EXPECT_FALSE(QFile::exists(sandbox.dataRoot() + "/none.mdb"));
}

} // namespace
