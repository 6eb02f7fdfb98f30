/*
 * Checks that the loaded course's schedule is written to its .wox file and read back. The fixture
 * fills the global course state with a known course, the main window's form writes the file from
 * that state, and the result is compared byte for byte or through ScheduleFile::read. The parse
 * test needs no window: it hands the reader small files made by hand. SetUp fills the state anew
 * for each window test, so a test may change a field afterwards without harm to the next.
 */
#include "Cp950.h"
#include "Files.h"
#include "GameWindowTest.h"
#include "ScheduleFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so compare the result
// with bytes that are not empty.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion leaves only this helper: after a failed open the calling test still goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ScheduleFileTest : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        mdlCommon::SharedState& state = mdlCommon::State;
        state.DataRoot = sandbox.dataRoot();
        state.ProductFolder = "Frasewell";
        QDir().mkpath(mdlCommon::CourseRoot());
        state.CourseCode = "A0";
        state.CourseRootId = "U0001";
        state.CourseTitle = "英文句型練習";
        state.ScheduleLabel = "三十天計畫";
        state.ScheduleDays = 30;
        // The file holds days without times, so the reader has to put back midnight for the start
        // and 23:59:59 for the end. 5 March plus the 30 days gives 4 April.
        state.ScheduleStart = QDateTime(QDate(2012, 3, 5), QTime(0, 0, 0));
        state.ScheduleEnd = QDateTime(QDate(2012, 4, 4), QTime(23, 59, 59));
    }

    QString woxPath() const { return mdlCommon::CourseRoot() + "/A0.wox"; }

    // Spelled out rather than built from the state, so that a wrong field in the state cannot
    // agree with itself.
    static QByteArray expectedBytes() {
        return "U0001\r\n" + platform::cp950Encode(u"英文句型練習") + "\r\n" +
               platform::cp950Encode(u"三十天計畫") + "\r\n30\r\n2012/3/5\r\n2012/4/4\r\n";
    }
};

TEST_F(ScheduleFileTest, WritesTheSixLinesOfTheLoadedCourse) {
    ASSERT_TRUE(form->WriteScheduleSetFile());

    EXPECT_EQ(readBytes(woxPath()), expectedBytes());
    // A helper file left beside the schedule would show up here.
    EXPECT_EQ(QDir(mdlCommon::CourseRoot()).entryList(QDir::Files), QStringList{"A0.wox"});
}

TEST_F(ScheduleFileTest, ReadsBackWhatItWrote) {
    ASSERT_TRUE(form->WriteScheduleSetFile());

    const auto schedule = ScheduleFile::read(woxPath());

    ASSERT_TRUE(schedule);
    EXPECT_EQ(schedule->rootId, "U0001");
    EXPECT_EQ(schedule->title, "英文句型練習");
    EXPECT_EQ(schedule->label, "三十天計畫");
    EXPECT_EQ(schedule->days, 30);
    EXPECT_EQ(schedule->start, QDateTime(QDate(2012, 3, 5), QTime(0, 0, 0)));
    EXPECT_EQ(schedule->end, QDateTime(QDate(2012, 4, 4), QTime(23, 59, 59)));
}

TEST_F(ScheduleFileTest, ReplacesTheWholeOldFile) {
    // At 59 bytes this is two longer than the 57 expected, so writing over it without cutting it
    // off would leave a tail.
    writeBytes(woxPath(), "OLD\r\nold title\r\nplan\r\n7\r\n2010/1/1\r\n2010/1/8\r\nextra\r\nlines\r\n");

    ASSERT_TRUE(form->WriteScheduleSetFile());
    ASSERT_TRUE(form->WriteScheduleSetFile());

    EXPECT_EQ(readBytes(woxPath()), expectedBytes());
}

TEST_F(ScheduleFileTest, FailedWriteReportsAndKeepsWhatWasThere) {
    // The file's place is taken by a folder.
    QDir().mkpath(woxPath() + "/inside");
    EXPECT_FALSE(form->WriteScheduleSetFile());
    EXPECT_TRUE(QDir(woxPath() + "/inside").exists());
    QDir(woxPath()).removeRecursively();

    // The disk refuses the new bytes half-way: the old schedule stays whole.
    const QByteArray old = "OLD\r\nold title\r\nplan\r\n7\r\n2010/1/1\r\n2010/1/8\r\n";
    writeBytes(woxPath(), old);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored before the
    // limit drops, it lets the write fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again itself.
    small.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept for later because the limit holds for the whole process, including
    // anything the test framework writes to a file.
    const bool written = form->WriteScheduleSetFile();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(woxPath()), old);
    EXPECT_EQ(QDir(mdlCommon::CourseRoot()).entryList(QDir::Files), QStringList{"A0.wox"});
}

TEST_F(ScheduleFileTest, CourseCodeNamesNoOtherPlace) {
    for (const char* code : {"../A0", "sub/A0", "..", ""}) {
        SCOPED_TRACE(code);
        mdlCommon::State.CourseCode = code;
        EXPECT_FALSE(form->WriteScheduleSetFile());
    }
    EXPECT_TRUE(QDir(sandbox.dataRoot()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(mdlCommon::CourseRoot()).entryList(QDir::Files).isEmpty());
}

struct ParseCase {
    const char* name;
    QByteArray bytes;
    bool readable;
};

TEST(ScheduleFileParseTest, AcceptsOnlySixUsableLines) {
    const QTemporaryDir dir;
    // 40000 is beyond 32767, the largest signed 16-bit number, and 30 February fails although its
    // parts are numbers.
    const ParseCase cases[] = {
        {"six lines", "R\r\nT\r\nL\r\n30\r\n2012/3/5\r\n2012/4/4\r\n", true},
        {"last line without its end", "R\r\nT\r\nL\r\n30\r\n2012/3/5\r\n2012/4/4", true},
        {"line feeds alone", "R\nT\nL\n30\n2012/3/5\n2012/4/4\n", true},
        {"lines after the sixth", "R\r\nT\r\nL\r\n30\r\n2012/3/5\r\n2012/4/4\r\nmore\r\n", true},
        {"zero-padded days", "R\r\nT\r\nL\r\n30\r\n2012/03/05\r\n2012/04/04\r\n", true},
        {"five lines", "R\r\nT\r\nL\r\n30\r\n2012/3/5\r\n", false},
        {"empty", "", false},
        {"day count not a number", "R\r\nT\r\nL\r\nthirty\r\n2012/3/5\r\n2012/4/4\r\n", false},
        {"day count beyond 16 bits", "R\r\nT\r\nL\r\n40000\r\n2012/3/5\r\n2012/4/4\r\n", false},
        {"no such day", "R\r\nT\r\nL\r\n30\r\n2012/2/30\r\n2012/4/4\r\n", false},
        {"not a date", "R\r\nT\r\nL\r\n30\r\n2012/3/5\r\nsoon\r\n", false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(dir.path() + "/X.wox", c.bytes);
        const auto schedule = ScheduleFile::read(dir.path() + "/X.wox");
        ASSERT_EQ(schedule.has_value(), c.readable);
        // The readable cases carry the same values, so one set of expectations serves them.
        if (schedule) {
            EXPECT_EQ(schedule->title, "T");
            EXPECT_EQ(schedule->days, 30);
            EXPECT_EQ(schedule->start, QDateTime(QDate(2012, 3, 5), QTime(0, 0, 0)));
            EXPECT_EQ(schedule->end, QDateTime(QDate(2012, 4, 4), QTime(23, 59, 59)));
        }
    }
}

} // namespace
