/*
 * Runs mdlCommon's web calls against a local fake server that records each request and answers
 * with prepared bytes. State.ServerBaseUrl decides whether a call meets that server or a refused
 * address. The version calls first post to p_getconn.asp and go on to their own page only if the
 * reply counts as online, while PostServiceForm posts directly. CheckCourseFiles builds on this:
 * it compares the service's version with the course's .ver file, then writes the file, shows a
 * message or leaves things alone.
 */
#include "Cp950.h"
#include "FakeWebService.h"
#include "Files.h"
#include "Fixtures.h"
#include "MessageBoxScript.h"
#include "Sandbox.h"
#include "mdlCommon.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace mdlCommon;
using testsupport::FakeWebService;

using testsupport::writeFile;

namespace {

const QString kFormType = "application/x-www-form-urlencoded; charset=big5";
// Traced from "Ab 12&密": the blank becomes +, & becomes %26, byte B1 becomes %B1, and byte 4B is
// the ASCII letter K, so it is sent unescaped.
const QByteArray kEncodedKey = "key=Ab+12%26%B1K"; // 密 is B1 4B in Big5

// Literals in this source are UTF-8, so replies with Chinese text must be converted to the bytes
// the service would send.
QByteArray big5(const char* utf8) {
    return platform::cp950Encode(QString::fromUtf8(utf8));
}

class WebServiceTest : public testsupport::SandboxTest {
protected:
    // The body runs after the sandbox and the server exist, so their addresses can be used. State
    // is global and may hold values of an earlier test, hence it is set again here. The default
    // reply makes the service online; tests that need it offline replace it. InitGlobals is not
    // called, yet the key from the settings appears in the requests.
    WebServiceTest() {
        sandbox.writeSettings({{"AccessKey", QString::fromUtf8("Ab 12&密")}});
        State.ServerBaseUrl = service.baseUrl();
        State.DataRoot = sandbox.dataRoot();
        State.ProductFolder = "Frasewell";
        service.reply("p_getconn.asp", "ONLINE 2012/01/31");
    }

    // One server per test, so the list of recorded requests starts empty.
    FakeWebService service;
};

TEST_F(WebServiceTest, EveryRequestIsABig5FormLedByTheKeyWithOneContentType) {
    service.reply("p_getversion.asp", "2.3903.201");
    service.reply("p_qev_getcoursever.asp", "1.2");
    service.reply("p_other.asp", big5("版本一"));

    EXPECT_EQ(GetServerVersion("qev"), "2.3903.201");
    EXPECT_EQ(GetCourseVersion("A1"), "1.2");
    // This call makes no reachability request of its own, so the three calls add up to five
    // requests: two, two and one.
    EXPECT_EQ(PostServiceForm("p_other.asp", {{"title", QString::fromUtf8("中文")}}),
              std::optional<QString>(QString::fromUtf8("版本一")));

    const QList<QPair<QString, QByteArray>> expected = {
        {"/p_getconn.asp", kEncodedKey},
        {"/p_getversion.asp", kEncodedKey + "&type=qev"},
        {"/p_getconn.asp", kEncodedKey},
        {"/p_qev_getcoursever.asp", kEncodedKey + "&courseId=A1"},
        {"/p_other.asp", kEncodedKey + "&title=%A4%A4%A4%E5"},
    };
    const QList<testsupport::RecordedRequest> requests = service.requests();
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(requests.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, expected[i].first);
        EXPECT_EQ(requests[i].body, expected[i].second) << requests[i].body.toStdString();
        // Comparing with a list of one entry also proves that the header was not sent twice.
        EXPECT_EQ(requests[i].header("Content-Type"), QStringList{kFormType});
    }
}

TEST_F(WebServiceTest, OnlineMeansTheWordOnlineOneSeparatorAndADate) {
    struct Case {
        QByteArray reply;
        bool online;
    };
    // Month and day may have one digit, and slashes or dashes both work but not mixed. The date
    // must exist, so month 13 and 30 February fail. A time is optional; with 下午 the hour is on the
    // 12-hour clock, so 13:00:00 is refused while 15:04:05 alone is accepted. A line break at the
    // end does not matter, but text before ONLINE does.
    const Case cases[] = {
        {"ONLINE 2012/01/31", true},
        {big5("ONLINE,2012-1-31 下午 03:04:05"), true},
        {big5("ONLINE 2012/1/31 上午 12:00"), true},
        {"ONLINE 2012/1/31 15:04:05", true},
        {"ONLINE_2012/12/31 03:04:05 PM", true},
        {"ONLINE 2012/01/31\r\n", true},
        {"ONLINE", false},
        {"ONLINE ", false},
        {"online 2012/01/31", false},
        {"ONLINE2012/01/31", false}, // the separator is missing: the date lacks its first digit
        {"ONLINE 2012/13/01", false},
        {"ONLINE 2012/02/30", false},
        {"ONLINE 2012/01-31", false},
        {"ONLINE 2012/01/31 25:00:00", false},
        {big5("ONLINE 2012/01/31 下午 13:00:00"), false},
        {"ONLINE yesterday", false},
        {"<html>ONLINE 2012/01/31</html>", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Replaces the reply prepared for this page in the previous round.
        service.reply("p_getconn.asp", c.reply);
        EXPECT_EQ(CheckConnection(), c.online) << platform::cp950Decode(c.reply).toStdString();
    }
}

TEST_F(WebServiceTest, AServiceThatCannotBeReachedIsOffline) {
    // An address that refuses the connection and an empty address must give the same results.
    for (const QString& base : {FakeWebService::refusedUrl(), QString()}) {
        State.ServerBaseUrl = base;
        EXPECT_FALSE(CheckConnection());
        // The version calls report failure as a text in place of the version, whereas
        // PostServiceForm returns nullopt. Callers have to look for that text.
        EXPECT_EQ(GetServerVersion("qev"), "ERR_CONNECT_FAILED");
        EXPECT_EQ(PostServiceForm("p_other.asp", {}), std::nullopt);
    }
    // The fake server is running all the while; no request may reach it once the base address
    // points elsewhere.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(WebServiceTest, OfflineVersionCallsMakeOnlyTheReachabilityRequest) {
    // A bare ONLINE without a date and the word in lower case count as offline, just like OFFLINE.
    for (const char* reply : {"OFFLINE", "ONLINE", "online 2012/01/31"}) {
        service.reply("p_getconn.asp", reply);
        const qsizetype before = service.requests().size();
        EXPECT_EQ(GetServerVersion("qevbig"), "ERR_CONNECT_FAILED");
        // One more request per call means two things: the version page was not asked, and the
        // earlier offline result was not remembered.
        EXPECT_EQ(service.requests().size(), before + 1);
        EXPECT_EQ(GetCourseVersion("A1"), "ERR_CONNECT_FAILED");
        EXPECT_EQ(service.requests().size(), before + 2);
        for (const testsupport::RecordedRequest& request : service.requests())
            EXPECT_EQ(request.path, "/p_getconn.asp");
    }
}

TEST_F(WebServiceTest, VersionRepliesArePassedOnUntrimmedWhateverTheirStatus) {
    struct Case {
        QByteArray reply;
        int status;
        QString version;
    };
    // Blanks, line breaks and error texts come back as sent, even with status 500. Trimming and
    // judging the text is left to the caller, as CheckCourseFiles does below.
    const Case cases[] = {
        {"2.3903.201\r\n", 200, "2.3903.201\r\n"},
        {" 3.0 ", 200, " 3.0 "},
        {"ERR_NO_RIGHT", 200, "ERR_NO_RIGHT"},
        {big5("版本錯誤"), 500, QString::fromUtf8("版本錯誤")},
    };
    for (const Case& c : cases) {
        service.reply("p_getversion.asp", c.reply, c.status);
        EXPECT_EQ(GetServerVersion("qev"), c.version);
    }
}

TEST(BytesToBstr, DecodesBig5) {
    const QString replacement(QChar(QChar::ReplacementCharacter));
    // The second byte of 一 is 40, which alone would be "@", so the decoder must take A4 40 as a
    // pair. The explicit length fixes how many bytes are passed.
    EXPECT_EQ(BytesToBstr(QByteArray("\x41\xa4\x40\x42", 4)), QString::fromUtf8("A一B"));
    EXPECT_EQ(BytesToBstr(QByteArray()), "");
    // A lead byte cut off at the end gives one replacement character and keeps the text before it.
    EXPECT_EQ(BytesToBstr(QByteArray("OK\xa4", 3)), "OK" + replacement);
}

TEST_F(WebServiceTest, CheckCourseFilesComparesTheServiceVersionWithTheVersionFile) {
    // Only A1 gets a course folder, so B2 in the table stands for a course whose databases are
    // missing.
    testsupport::CourseFixture course(sandbox.dataRoot(), "A1");
    const QString versionFile = course.folder + "/A1.ver";
    // The request count is 2 for a full check, reachability and version, and 0 if the databases
    // are missing, since that is found out before the service is asked. It is also 0 offline,
    // because the refused address is not the recording server.
    struct Case {
        const char* name;
        QString code;
        std::optional<QByteArray> fileBefore;
        std::optional<QByteArray> serviceVersion; // nullopt: the service cannot be reached
        bool opens;
        QStringList shown;
        std::optional<QByteArray> fileAfter;
        int requests;
    };
    // Both sides are trimmed and only the file's first line counts; case matters. An equal version
    // leaves the file byte for byte as it was, even when padded. A file without a version on its
    // first line is written anew as version plus CR LF. A reply that is empty, contains a blank,
    // has two lines or is a web page is no version: the course opens and the file stays. Only a
    // real difference blocks the course, with message 2974.
    const Case cases[] = {
        {"databases missing", "B2", std::nullopt, "1.2", false, {"2983"}, std::nullopt, 0},
        {"code leading out of the folder",
         "../Frasewell/A1",
         "1.2\r\n",
         "1.2",
         false,
         {"2983"},
         "1.2\r\n",
         0},
        {"offline without file", "A1", std::nullopt, std::nullopt, true, {}, std::nullopt, 0},
        {"offline with file", "A1", "1.0\r\n", std::nullopt, true, {}, "1.0\r\n", 0},
        {"first check writes the file", "A1", std::nullopt, "1.2", true, {}, "1.2\r\n", 2},
        {"first check writes the trimmed version", "A1", std::nullopt, " 1.2\r\n", true, {}, "1.2\r\n", 2},
        {"same version", "A1", "1.2\r\n", "1.2", true, {}, "1.2\r\n", 2},
        {"untrimmed reply", "A1", "1.2", "1.2\r\n", true, {}, "1.2", 2},
        {"padded file", "A1", "  1.2 \r\nmore\r\n", "1.2", true, {}, "  1.2 \r\nmore\r\n", 2},
        {"different version", "A1", "1.1\r\n", "1.2", false, {"2974"}, "1.1\r\n", 2},
        {"versions differ in case", "A1", "v1.2\r\n", "V1.2", false, {"2974"}, "v1.2\r\n", 2},
        {"empty file is rewritten", "A1", "", "1.3", true, {}, "1.3\r\n", 2},
        {"blank first line is rewritten", "A1", "\r\n1.1\r\n", "1.3", true, {}, "1.3\r\n", 2},
        {"empty reply", "A1", std::nullopt, "", true, {}, std::nullopt, 2},
        {"reply with a blank", "A1", std::nullopt, "1 2", true, {}, std::nullopt, 2},
        {"reply of two lines", "A1", "1.1\r\n", "1.2\r\n1.3", true, {}, "1.1\r\n", 2},
        {"web page as reply", "A1", "1.1\r\n", "<html><body>Error</body></html>", true, {}, "1.1\r\n", 2},
    };
    for (const Case& c : cases) {
        // Each row starts without a version file; otherwise a file written by the previous row
        // would count as this row's state.
        QFile::remove(versionFile);
        if (c.fileBefore)
            writeFile(versionFile, *c.fileBefore);
        State.ServerBaseUrl = c.serviceVersion ? service.baseUrl() : FakeWebService::refusedUrl();
        if (c.serviceVersion)
            service.reply("p_qev_getcoursever.asp", *c.serviceVersion);
        const qsizetype before = service.requests().size();
        // Created per row, so shown() holds only the messages of this one call.
        testsupport::MessageBoxScript script;

        EXPECT_EQ(CheckCourseFiles(c.code), c.opens) << c.name;

        EXPECT_EQ(script.shown(), c.shown) << c.name;
        EXPECT_EQ(testsupport::readFile(versionFile), c.fileAfter) << c.name;
        EXPECT_EQ(service.requests().size() - before, c.requests) << c.name;
    }
    // Looks for stray version files: whatever the code or the reply was, A1.ver is the only one in
    // the folder.
    EXPECT_EQ(QDir(course.folder).entryList({"*.ver"}, QDir::Files), QStringList{"A1.ver"});
}

TEST_F(WebServiceTest, CourseTitleIsTheSecondLineOfTheScheduleFile) {
    // The folder must exist before the schedule files can be written; CourseRoot() takes it from
    // the State values set in the constructor.
    QDir().mkpath(CourseRoot());
    struct Case {
        QString code;
        std::optional<QByteArray> schedule;
        QString title;
    };
    // The second line is returned with its blanks, and it need not end in a line break. If it is
    // missing or empty the title is empty, and no later line is taken instead. The last code leads
    // by a detour to the file of T2, yet gives no title: a code is not accepted as a path.
    const Case cases[] = {
        {"T0", std::nullopt, ""},
        {"T1", "R1\r\n", ""},
        {"T2", big5("R1\r\n 英文課程 \r\n標籤\r\n7\r\n"), QString::fromUtf8(" 英文課程 ")},
        {"T3", "R1\r\nLast line without end", "Last line without end"},
        {"T4", "R1\r\n\r\nlabel\r\n", ""},
        {"../Frasewell/T2", std::nullopt, ""},
    };
    // All files are written before the first title is read, so the last row points at a schedule
    // that does exist.
    for (const Case& c : cases)
        if (c.schedule)
            writeFile(CourseRoot() + "/" + c.code + ".wox", *c.schedule);
    for (const Case& c : cases)
        EXPECT_EQ(GetCourseTitle(c.code), c.title) << c.code.toStdString();
}

} // namespace
