/*
 * Covers the small helpers of mdlCommon: page frames, counting queries, file checks, request
 * tokens, date and time texts, Big5 files and the closing of windows. Tests that touch the disk
 * work in the sandbox's data root, and those that depend on time or chance fix the clock or
 * replace the random source before the call. The edges get the most attention: the helpers report
 * failure by a zero, an empty text or an empty optional, and the tests pin down which one applies
 * when.
 */
#include "Clock.h"
#include "Files.h"
#include "Fixtures.h"
#include "Random.h"
#include "Sandbox.h"
#include "SingleForm.h"
#include "mdlCommon.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QWidget>
#include <sys/resource.h>

using namespace mdlCommon;
using testsupport::SandboxTest;

namespace {

class HelpersTest : public SandboxTest {
protected:
    // Returns the full path, so that a call can stand directly inside the call under test.
    QString writeBytes(const QString& name, const QByteArray& bytes) {
        const QString path = sandbox.dataRoot() + "/" + name;
        testsupport::writeFile(path, bytes);
        return path;
    }
};

TEST(HtmlFrame, HeaderAndFooterLines) {
    EXPECT_EQ(GetHtmlFrame("HEADER", "#DEEBC5"),
              "<html>\r\n<head>\r\n<meta http-equiv='Content-Type' content='text/html; charset=big5'>\r\n"
              "<title></title>\r\n</head>\r\n<style>\r\nbody {\r\n"
              "   border-style:none; background-color: #DEEBC5;\r\n}\r\n</style>\r\n");
    // Without a colour the page gets the default background.
    EXPECT_TRUE(GetHtmlFrame("HEADER", "").contains("   border-style:none; background-color: #BBD1FF;\r\n"));
    EXPECT_EQ(GetHtmlFrame("FOOTER", "#FFFFFF"), "</body>\r\n</html>\r\n");
    // The kind is matched in capitals only; any other kind gives an empty text.
    EXPECT_EQ(GetHtmlFrame("header", ""), "");
    EXPECT_EQ(GetHtmlFrame("BODY", ""), "");
}

// A caller cannot tell a count of zero from a failed query: a missing table, a missing file, NULL,
// no row, text and a number out of range all give 0.
TEST_F(HelpersTest, GetSqlCountReadsTheFirstFieldAndGivesZeroOnAnyFailure) {
    testsupport::CourseFixture course(sandbox.dataRoot(), "A1");
    const QString conn = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + course.courseDb + ";";
    testsupport::insertRows(course.courseDb, "unittree",
                            {{"R", "NONE", "Root", "F", "1", 1},
                             {"U1", "R", "Unit 1", "F", "1", 2},
                             {"Q1", "U1", "It's", "T", "3", 3}});

    EXPECT_EQ(GetSqlCount("select count(*) from unittree where VISITED = '1' ", conn), 2);
    EXPECT_EQ(GetSqlCount("select count(*) from unittree where TEXT = ?", conn, {"It's"}), 1);
    // The value is bound and not pasted into the statement, so its quotes stay plain text and
    // match no row. Pasted in, the condition would be true for all three.
    EXPECT_EQ(GetSqlCount("select count(*) from unittree where TEXT = ?", conn, {"' or '1'='1"}), 0);
    EXPECT_EQ(GetSqlCount("select count(*) from missing_table", conn), 0);
    EXPECT_EQ(GetSqlCount("select 40000", conn), 40000);
    EXPECT_EQ(GetSqlCount("select 2147483648", conn), 0); // outside 32 bits: 0, not a wrapped value
    // The lowest 32-bit number is still in range, whereas 2147483648 above is one more than the
    // highest, 2147483647.
    EXPECT_EQ(GetSqlCount("select -2147483648", conn), -2147483648LL);
    EXPECT_EQ(GetSqlCount("select NULL", conn), 0);
    EXPECT_EQ(GetSqlCount("select 1 where 0", conn), 0); // no row
    EXPECT_EQ(GetSqlCount("select 'abc'", conn), 0);
    EXPECT_EQ(GetSqlCount("select count(*) from unittree", "Data Source=/nowhere/x.mdb;"), 0);
}

TEST_F(HelpersTest, FileAndFolderExistence) {
    const QString file = writeBytes("f.txt", "x");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_TRUE(FolderExists(sandbox.dataRoot()));
    EXPECT_FALSE(FileExists(sandbox.dataRoot()));
    EXPECT_FALSE(FileExists(sandbox.dataRoot() + "/none"));
}

// A token is the number of seconds since the start of 2006 followed by five digits. The digits fit
// the whole part of draw times 99999, plus 1: a draw of 0.5 gives 49999.5, so 49999 and then
// 50000. They run from 00001 to 99999 and are never 00000.
TEST_F(HelpersTest, RequestTokenFormat) {
    platform::Clock::fix(QDateTime(QDate(2006, 1, 1), QTime(0, 0, 10)));
    struct Case {
        double draw;
        QString digits;
    };
    const Case cases[] = {{0.0, "00001"}, {0.5, "50000"}, {0.999999, "99999"}, {0.123456, "12346"}};
    for (const Case& c : cases) {
        platform::Random::replace([d = c.draw] { return d; });
        EXPECT_EQ(MakeRequestToken(), "10" + c.digits) << c.draw;
    }
    platform::Clock::fix(QDateTime(QDate(2026, 12, 17), QTime(4, 5, 6)));
    platform::Random::replace([] { return 0.0; });
    // Counted in UTC at both ends, so that a change to summer time in the local zone adds or takes
    // no hour.
    const qint64 seconds = QDateTime(QDate(2006, 1, 1), QTime(0, 0), Qt::UTC)
                               .secsTo(QDateTime(QDate(2026, 12, 17), QTime(4, 5, 6), Qt::UTC));
    EXPECT_EQ(MakeRequestToken(), QString::number(seconds) + "00001");
}

TEST_F(HelpersTest, TokensOfOneSecondDiffer) {
    platform::Clock::fix(QDateTime(QDate(2026, 12, 17), QTime(4, 5, 6)));
    QSet<QString> tokens;
    for (int i = 0; i < 20; ++i)
        tokens.insert(MakeRequestToken());
    // The clock stands still, so only the random digits differ. Two of twenty draws may coincide
    // by chance; one such repeat is allowed.
    EXPECT_GE(tokens.size(), 19);
    const QString first = *tokens.begin();
    for (const QString& token : tokens)
        EXPECT_EQ(token.left(token.size() - 5), first.left(first.size() - 5));
}

TEST(Formats, DatesAndDurations) {
    EXPECT_EQ(FormatDateYMD(QDate(2011, 1, 5), "/"), "2011/1/5");
    EXPECT_EQ(FormatDateYMD(QDate(2026, 12, 17), "-"), "2026-12-17");
    // The argument has 16 bits, so 32767 is the longest duration: 9 hours are 32400 seconds, and
    // the remaining 367 are 6 minutes and 7 seconds.
    const std::pair<qint16, const char*> durations[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3599, "00:59:59"}, {3600, "01:00:00"}, {32767, "09:06:07"}};
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(FormatSeconds(seconds), text);
}

TEST_F(HelpersTest, Big5FilesSkipTheirFirstTwoBytes) {
    // The first two bytes are dropped whatever they are; the next two are one Big5 character.
    const QString page = writeBytes("page.xtm", QByteArray("\r\n\xb6\x7d<b>A</b>", 12));
    EXPECT_EQ(ReadBig5File(page), QString::fromUtf8("開<b>A</b>"));

    // With nothing beyond the two skipped bytes the file still counts as read: the result is an
    // empty text, not a missing one.
    for (const QByteArray& tiny : {QByteArray(), QByteArray("x"), QByteArray("xy")})
        EXPECT_EQ(ReadBig5File(writeBytes("tiny", tiny)), QString());

    const QString written = sandbox.dataRoot() + "/out.htm";
    ASSERT_TRUE(WriteBig5File(written, QString::fromUtf8("開始ab")));
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The literal is split because a hexadecimal escape takes every hex digit that follows, and
    // "a" and "b" are such digits.
    EXPECT_EQ(f.readAll(), QByteArray("\xb6\x7d\xa9\x6c"
                                      "ab"));
    // Writing puts no two bytes in front, so reading the same file back loses its first Chinese
    // character, or two ASCII ones.
    EXPECT_EQ(ReadBig5File(written), QString::fromUtf8("始ab"));
}

// A page is read up to a bound; a longer file is never loaded whole and counts as unreadable.
TEST_F(HelpersTest, ABig5FileLongerThanTheBoundIsNotRead) {
    // The highest memory use of the process so far, in kB on Linux. It never falls, so only its
    // growth says something.
    const auto peakKb = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    // The bound counts the two skipped bytes too: a file of exactly that size is read, and one
    // byte more is refused.
    const QString atBound = writeBytes("at.htm", "\r\n" + QByteArray(kMaxBig5FileBytes - 2, 'a'));
    EXPECT_EQ(ReadBig5File(atBound).value_or(QString()).size(), kMaxBig5FileBytes - 2);
    EXPECT_FALSE(ReadBig5File(writeBytes("over.htm", QByteArray(kMaxBig5FileBytes + 1, 'a'))).has_value());

    const QString huge = sandbox.dataRoot() + "/huge.htm";
    QFile file(huge);
    // Sets the length to 200 MiB without the test holding the content in memory, which would spoil
    // the measurement.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(200 << 20));
    file.close();
    // Taken after the read at the bound, so that memory used there is already part of the peak.
    const long before = peakKb();
    EXPECT_FALSE(ReadBig5File(huge).has_value());
    EXPECT_FALSE(ReadBig5FileIfExists(huge).has_value());
    // A growth under 32 MiB is far below the 200 MiB that loading the file would take, with room
    // for unrelated allocations.
    EXPECT_LT(peakKb() - before, 32 * 1024) << "kB more at the peak";
}

TEST_F(HelpersTest, MissingAndUnwritableBig5Files) {
    EXPECT_FALSE(ReadBig5File(sandbox.dataRoot() + "/none").has_value());
    // Only absence is excused here: a missing file gives an empty text, while one that is too long
    // still gives no value, as tested above.
    EXPECT_EQ(ReadBig5FileIfExists(sandbox.dataRoot() + "/none"), QString());
    EXPECT_FALSE(WriteBig5File(sandbox.dataRoot() + "/no/such/folder/x.htm", "x"));
    // Replacing a file that is there.
    const QString path = writeBytes("old.htm", "old text");
    ASSERT_TRUE(WriteBig5File(path, "new"));
    // The old content is gone entirely, and reading drops "n" and "e" as the first two bytes.
    EXPECT_EQ(ReadBig5FileIfExists(path), "w");
}

// Shared by every NumberedForm and kept for the life of the process, so a test clears it before
// use.
QStringList& closedForms() {
    static QStringList closed;
    return closed;
}

// A window of the program that notes its closing.
template <int N> class NumberedForm : public SingleForm<NumberedForm<N>> {
public:
    void Form_Load() {}

protected:
    void closeEvent(QCloseEvent* event) override {
        closedForms() << QString::number(N);
        SingleForm<NumberedForm<N>>::closeEvent(event);
    }
};

// The order follows the first opening, here 2, 1, 3, and is walked backwards. Hiding a window or
// showing it again does not move it: had the second show counted, 1 would close before 3.
TEST_F(HelpersTest, UnloadAllFormsClosesTheLastOpenedFirst) {
    closedForms().clear();
    NumberedForm<2>::instance().show();
    NumberedForm<1>::instance().show();
    NumberedForm<3>::instance().show();
    NumberedForm<3>::instance().hide(); // a loaded but hidden window is still closed
    NumberedForm<1>::instance().hide();
    NumberedForm<1>::instance().show(); // a window shown again keeps its place
    UnloadAllForms();
    EXPECT_EQ(closedForms(), QStringList({"3", "1", "2"}));
    EXPECT_FALSE(NumberedForm<1>::exists() || NumberedForm<2>::exists() || NumberedForm<3>::exists());
}

} // namespace
