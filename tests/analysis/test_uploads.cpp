// The learner's error counts and an exercise's progress, sent to a fake web service on 127.0.0.1
// over real HTTP, and the counts the wrong words and the analysis program raise.
#include "AnalysisWindowTest.h"
#include "Cp950.h"
#include "Database.h"
#include "FakeWebService.h"
#include "Mistakes.h"
#include "frmMessage.h"

#include <limits>

using mdlCommon::State;
using testsupport::FakeWebService;

namespace {

// The service address, key and account go into the settings and the connection reply is set before
// the base SetUp runs, so whatever that starts already finds the fake service. The two counts are
// taken after it, and requests() and messages() cut off that many entries, so a test sees just
// what it caused itself.
class UploadTest : public AnalysisWindowTest {
protected:
    void SetUp() override {
        sandbox.writeSettings(
            {{"ServerBaseUrl", service.baseUrl()}, {"AccessKey", kKey}, {"AccountNo", "P77"}});
        service.reply("p_getconn.asp", "ONLINE 2012/01/31");
        AnalysisWindowTest::SetUp();
        requestsAtStart = service.requests().size();
        shownAtStart = answers.shown().size();
    }

    QList<testsupport::RecordedRequest> requests() const { return service.requests().mid(requestsAtStart); }
    QStringList messages() const { return answers.shown().mid(shownAtStart); }

    // A space, an ampersand, an equals sign and Chinese characters would each upset a form body if
    // left unescaped, so a key that arrives unchanged shows that the fields are encoded.
    const QString kKey = QString::fromUtf8("金鑰 k&y=1");
    FakeWebService service;
    testsupport::MessageBoxScript answers;
    qsizetype requestsAtStart = 0;
    qsizetype shownAtStart = 0;
};

TEST_F(UploadTest, TheErrorRecordStringCarriesTheWholeTableInCodeOrder) {
    EXPECT_EQ(form->QEVCreateErrorRecByMDB(), "");
    testsupport::insertRows(userDb(), "mistakes", {{"1302", 2}});
    EXPECT_EQ(form->QEVCreateErrorRecByMDB(), "1302:2");
    // The inserted order differs from the expected one on purpose. Codes lose their outer blanks
    // and sort digits, then capitals, then small letters, and 70000 shows that a count may exceed
    // 16 bits.
    testsupport::insertRows(userDb(), "mistakes", {{" 0099 ", 1}, {"b", 70000}, {"A", 3}});
    EXPECT_EQ(form->QEVCreateErrorRecByMDB(), "0099:1@1302:2@A:3@b:70000");
}

TEST_F(UploadTest, EachRecordArrivesFieldByFieldInBig5) {
    const QString pno = QString::fromUtf8("學員甲");
    const QString unit = QString::fromUtf8("單元'1&2");
    const QString errors = QString::fromUtf8("錯誤:2@E1:1");

    EXPECT_EQ(form->QEVInsertErrstringProc(pno, "C1", errors), "OK_FINISH");
    EXPECT_EQ(form->QEVInsertProgressProc(pno, "C1", unit, "2"), "OK_FINISH");

    const QList<testsupport::RecordedRequest> sent = requests();
    // Two uploads make four requests, because each one asks p_getconn.asp first and posts its
    // record only after that.
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0].path, "/p_getconn.asp");
    EXPECT_EQ(sent[1].path, "/p_qev_proc_seterr.asp");
    EXPECT_EQ(sent[1].fields, (QList<QPair<QString, QString>>{
                                  {"key", kKey}, {"pno", pno}, {"courseId", "C1"}, {"errstr", errors}}));
    EXPECT_EQ(sent[2].path, "/p_getconn.asp");
    EXPECT_EQ(sent[3].path, "/p_qev_setprogress.asp");
    EXPECT_EQ(sent[3].fields,
              (QList<QPair<QString, QString>>{
                  {"key", kKey}, {"pno", pno}, {"courseId", "C1"}, {"unitid", unit}, {"flag", "2"}}));
    // On the wire: the Big5 bytes of the texts, form-encoded.
    EXPECT_EQ(sent[3].method, "POST");
    EXPECT_TRUE(sent[3].body.contains("&pno=" + platform::cp950Encode(pno).toPercentEncoding() + "&"))
        << sent[3].body.toStdString();
    // The first four bytes are the two Chinese characters. Then %27 is the apostrophe, 1 stands as
    // it is, %26 is the ampersand inside the text, and the bare & after the 2 separates the next
    // field.
    EXPECT_TRUE(sent[3].body.contains("&unitid=%B3%E6%A4%B8%271%262&")) << sent[3].body.toStdString();
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(UploadTest, OfflineNothingIsSentAndEachUploadSaysSo) {
    // This replaces the online reply from SetUp, so the connection check itself fails and no
    // record may follow it.
    service.reply("p_getconn.asp", "ERROR");
    EXPECT_EQ(form->QEVInsertErrstringProc("P77", "C1", "E1:1"), "ERR_CONNECT_FAILED");
    EXPECT_EQ(form->QEVInsertProgressProc("P77", "C1", "E11", "3"), "ERR_CONNECT_FAILED");
    EXPECT_EQ(messages(), QStringList({"1", "1"}));
    // value(0) gives an empty string when no message was shown, so the comparison fails instead of
    // reading past the list.
    EXPECT_EQ(answers.shownTexts().mid(shownAtStart).value(0).trimmed(),
              QString::fromUtf8("目前網路中斷或傳輸品質不佳，請檢查網路連線"));
    for (const testsupport::RecordedRequest& request : requests())
        EXPECT_EQ(request.path, "/p_getconn.asp");
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(UploadTest, AnEmptyTableStillSendsItsEmptyString) {
    // With no mistakes the record string is empty, yet the upload still makes both requests and
    // sends errstr as its fourth field.
    form->QEVInsertErrstringProc(State.AccountNo, State.CourseCode, form->QEVCreateErrorRecByMDB());
    ASSERT_EQ(requests().size(), 2);
    EXPECT_EQ(requests()[1].fields.value(3), (QPair<QString, QString>("errstr", "")));
    EXPECT_EQ(requests()[1].fields.value(1), (QPair<QString, QString>("pno", "P77")));
}

TEST(Mistakes, ACodeCountsUpOrGetsItsFirstRow) {
    testsupport::Sandbox sandbox;
    const QString db = sandbox.root() + "/userData.mdb";
    testsupport::createDatabase(db, testsupport::Schema::User);
    // E1 goes from 4 to 6 because "e1" counts on the same row, 990001 has no row and starts at 1,
    // and MAX already holds the largest qint32, so raising it must succeed and leave it there
    // instead of overflowing.
    testsupport::insertRows(db, "mistakes", {{"E1", 4}, {"MAX", std::numeric_limits<qint32>::max()}});
    const QString conn = "Data Source=" + db + ";";

    EXPECT_TRUE(Mistakes::Raise(conn, "E1"));
    EXPECT_TRUE(Mistakes::Raise(conn, "e1")); // as the database compares codes
    EXPECT_TRUE(Mistakes::Raise(conn, "990001"));
    EXPECT_TRUE(Mistakes::Raise(conn, "MAX"));
    EXPECT_EQ(Mistakes::Read(conn),
              (QList<ErrorRecordString::Item>{
                  {"990001", 1}, {"E1", 6}, {"MAX", std::numeric_limits<qint32>::max()}}));
    // A database that does not exist is reported by false when raising and by an empty list when
    // reading.
    EXPECT_FALSE(Mistakes::Raise("Data Source=" + sandbox.root() + "/none.mdb;", "E1"));
    EXPECT_TRUE(Mistakes::Read("Data Source=" + sandbox.root() + "/none.mdb;").isEmpty());
}

} // namespace
