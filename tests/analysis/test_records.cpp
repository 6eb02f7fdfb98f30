// Sync of the records from the web service (a fake service on 127.0.0.1, over real HTTP) and the
// three clears.
#include "AnalysisWindowTest.h"
#include "Clock.h"
#include "Cp950.h"
#include "Database.h"
#include "FakeWebService.h"
#include "Files.h"
#include "frmMessage.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QStatusBar>

using mdlCommon::State;
using testsupport::FakeWebService;

namespace {

const QString kAccessKey = QStringLiteral("s3cret key&");

class RecordsTest : public AnalysisWindowTest {
protected:
    void SetUp() override {
        sandbox.writeSettings(
            {{"ServerBaseUrl", service.baseUrl()}, {"AccessKey", kAccessKey}, {"AccountNo", "P77"}});
        service.reply("p_getconn.asp", "ONLINE 2012/01/31");
        AnalysisWindowTest::SetUp();
        testsupport::insertRows(userDb(), "mistakes", {{"1302", 2}, {"990001", 1}});
        testsupport::insertRows(userDb(), "errsentence",
                                {{"1", "She *live* here .", "1302", "2024/1/2", "N"}});
        testsupport::insertRows(userDb(), "UserSntn", {{"2", "E12", "I go .", "2024/1/2"}});
        shownAtStart = answers.shown().size();
        progressAtStart = answers.progressShown().size();
        requestsAtStart = service.requests().size();
        // What the learner can reach while a record change works behind its progress box.
        QObject::connect(&frmMessage::notifier(), &frmMessageNotifier::shown, form,
                         [this](const QString&, bool progress) {
                             if (progress)
                                 usableDuringWork << (form->isEnabled() || form->mnuSync->isEnabled() ||
                                                      form->mnuCleanRec->isEnabled());
                         });
    }

    QStringList messages() const { return answers.shown().mid(shownAtStart); }
    QStringList progressBoxes() const { return answers.progressShown().mid(progressAtStart); }
    QList<testsupport::RecordedRequest> requests() const { return service.requests().mid(requestsAtStart); }

    // Waits for the result message that comes a moment after the handler.
    bool resultShown(const QString& id) {
        return platform::pumpUntil([&] { return messages().contains(id) && !frmMessage::exists(); }, kWaitMs);
    }

    QString progressCodes() const {
        QStringList codes;
        const auto db = platform::Database::openFile(courseDb());
        for (platform::Recordset rs(*db, "SELECT UNITID || VISITED FROM unittree ORDER BY treeOrder");
             !rs.eof(); rs.moveNext())
            codes << rs.field(0);
        return codes.join(',');
    }

    QString errorRows() const {
        QStringList rows;
        const auto db = platform::Database::openFile(userDb());
        for (platform::Recordset rs(*db, "SELECT errcode || ':' || times FROM mistakes ORDER BY errcode");
             !rs.eof(); rs.moveNext())
            rows << rs.field(0);
        return rows.join('@');
    }

    qint64 sentences() const {
        return count(userDb(), "SELECT COUNT(*) FROM errsentence") +
               count(userDb(), "SELECT COUNT(*) FROM UserSntn");
    }

    QByteArray scheduleFile() const {
        return testsupport::readFile(mdlCommon::CourseRoot() + "/C1.wox").value_or(QByteArray());
    }

    int nodePicture(const QString& key) const { return node(key)->data(0, frmMain::NodeImageRole).toInt(); }

    FakeWebService service;
    testsupport::MessageBoxScript answers;
    qsizetype shownAtStart = 0;
    qsizetype progressAtStart = 0;
    qsizetype requestsAtStart = 0;
    QList<bool> usableDuringWork;
};

const QString kProgressBefore =
    "R1,U11,E113,E121,E132,H1,U21,E213,E221,E231,E241,E251,E261,E271,E281,U31,E313,E323,E331";
const QString kErrorsBefore = "1302:2@990001:1";

} // namespace

TEST_F(RecordsTest, SyncReplacesProgressAndErrorCountsAndReloadsTheCourse) {
    service.reply("p_qev_getprogress.asp", "E11:3,E12:3,E22:2,E33:3,E31:1,E13:x,\r\n");
    service.reply("p_qev_proc_geterr.asp", "1101:4@990001:1");
    const QByteArray schedule = scheduleFile();
    click("U1");
    ASSERT_TRUE(form->stbStatus->currentMessage().contains(QString::fromUtf8("已完成 1 題")))
        << form->stbStatus->currentMessage().toStdString();

    form->mnuSync_Click();
    ASSERT_TRUE(resultShown("50"));

    EXPECT_EQ(messages(), (QStringList{"51", "50"}));
    EXPECT_EQ(progressBoxes(), (QStringList{"3004", "4001"})); // the sync's, the reload's
    EXPECT_EQ(progressCodes(),
              "R1,U11,E113,E123,E131,H1,U21,E211,E222,E231,E241,E251,E261,E271,E281,U31,E311,E321,E333");
    EXPECT_EQ(errorRows(), "1101:4@990001:1");
    EXPECT_EQ(sentences(), 2);
    EXPECT_EQ(scheduleFile(), schedule);
    // The tree was built again from the new progress.
    EXPECT_EQ(nodePicture("QUIZ_E12"), 5);
    EXPECT_EQ(nodePicture("QUIZ_E22"), 6);
    EXPECT_TRUE(form->stbStatus->currentMessage().contains(QString::fromUtf8("已完成 2 題")))
        << form->stbStatus->currentMessage().toStdString();
    EXPECT_FALSE(usableDuringWork.isEmpty() || usableDuringWork.contains(true));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->mnuSync->isEnabled());

    // The requests: the reachability check, then both pages, the key only in the bodies.
    const QList<testsupport::RecordedRequest> sent = requests();
    QStringList paths;
    for (const testsupport::RecordedRequest& request : sent)
        paths << request.path;
    ASSERT_GE(paths.size(), 3);
    EXPECT_EQ(paths.mid(0, 3),
              (QStringList{"/p_getconn.asp", "/p_qev_getprogress.asp", "/p_qev_proc_geterr.asp"}));
    using Fields = QList<QPair<QString, QString>>;
    EXPECT_EQ(sent[1].fields, (Fields{{"key", kAccessKey}, {"pno", "P77"}, {"courseid", "C1"}}));
    EXPECT_EQ(sent[2].fields, (Fields{{"key", kAccessKey}, {"courseId", "C1"}, {"pno", "P77"}}));
    for (const testsupport::RecordedRequest& request : sent)
        EXPECT_FALSE(request.path.contains("key")) << request.path.toStdString();
}

TEST_F(RecordsTest, ASyncThatCannotReadOrReachTheServiceChangesNothingAndSaysSo) {
    struct Case {
        const char* name;
        std::function<void(FakeWebService&)> script;
        QStringList messages;
        int requests; // after the reachability check
    };
    const Case cases[] = {
        {"a malformed second reply",
         [](FakeWebService& s) {
             s.reply("p_qev_getprogress.asp", "E12:3");
             s.reply("p_qev_proc_geterr.asp", "<html><body>Database error</body></html>");
         },
         {"51", "52"},
         2},
        {"a service error text",
         [](FakeWebService& s) {
             s.reply("p_qev_getprogress.asp", "ERR_NO_ACCOUNT");
             s.reply("p_qev_proc_geterr.asp", "1101:1");
         },
         {"51", "52"},
         2},
        {"a failed request after the check",
         [](FakeWebService& s) {
             s.reply("p_qev_getprogress.asp", "", 500);
             s.reply("p_qev_proc_geterr.asp", "1101:1");
         },
         {"51", "1"},
         1},
        {"offline", [](FakeWebService& s) { s.reply("p_getconn.asp", "OFFLINE"); }, {"51", "1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.reply("p_getconn.asp", "ONLINE 2012/01/31");
        c.script(service);
        shownAtStart = answers.shown().size();
        requestsAtStart = service.requests().size();

        form->mnuSync_Click();
        platform::pumpUntil([] { return !frmMessage::exists(); }, kWaitMs);

        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(requests().size(), 1 + c.requests);
        EXPECT_EQ(progressCodes(), kProgressBefore);
        EXPECT_EQ(errorRows(), kErrorsBefore);
        EXPECT_TRUE(form->isEnabled());
    }
}

TEST_F(RecordsTest, ACancelledSyncAsksNothingOfTheService) {
    answers.answer("51", "CANCEL");
    form->mnuSync_Click();
    EXPECT_EQ(messages(), QStringList{"51"});
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(progressCodes(), kProgressBefore);
    EXPECT_EQ(errorRows(), kErrorsBefore);
}

// A service that takes a request and never answers costs the sync one short wait; the records stay.
TEST_F(RecordsTest, ASyncWithAHungServiceEndsAfterOneShortWait) {
    const std::pair<const char*, int> cases[] = {
        {"p_getconn.asp", 1}, {"p_qev_getprogress.asp", 2}, {"p_qev_proc_geterr.asp", 3}};
    for (const auto& [page, asked] : cases) {
        SCOPED_TRACE(page);
        service.reply("p_getconn.asp", "ONLINE 2012/01/31");
        service.reply("p_qev_getprogress.asp", "E12:3");
        service.reply("p_qev_proc_geterr.asp", "1101:1");
        service.hang(page);
        shownAtStart = answers.shown().size();
        requestsAtStart = service.requests().size();
        QElapsedTimer clock;
        clock.start();

        form->mnuSync_Click();
        platform::pumpUntil([] { return !frmMessage::exists(); }, kWaitMs);

        EXPECT_LT(clock.elapsed(), 9000);
        EXPECT_EQ(messages(), QStringList({"51", "1"}));
        EXPECT_EQ(requests().size(), asked);
        EXPECT_EQ(progressCodes(), kProgressBefore);
        EXPECT_EQ(errorRows(), kErrorsBefore);
        EXPECT_TRUE(form->isEnabled());
    }
}

struct ClearCase {
    const char* name;
    void (frmMain::*handler)();
    const char* question;
    const char* result;
    bool progress;  // every unit back to not done
    bool errors;    // error counts deleted
    bool sentences; // stored sentences deleted
    bool schedule;  // the schedule restarted today
};

void PrintTo(const ClearCase& c, std::ostream* out) {
    *out << c.name;
}

class ClearTest : public RecordsTest, public ::testing::WithParamInterface<ClearCase> {};

INSTANTIATE_TEST_SUITE_P(Records, ClearTest,
                         ::testing::Values(ClearCase{"ErrorRecords", &frmMain::mnuCleanError_Click, "2991",
                                                     "2994", false, true, false, false},
                                           ClearCase{"LearningRecords", &frmMain::mnuCleanSchedule_Click,
                                                     "2992", "2995", true, true, false, true},
                                           ClearCase{"Sentences", &frmMain::mnuCleanRec_Click, "2993", "2996",
                                                     false, false, true, false}),
                         [](const ::testing::TestParamInfo<ClearCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(ClearTest, AsksFirstAndChangesOnlyWhatItNames) {
    const ClearCase& c = GetParam();
    platform::Clock::fix(QDateTime(QDate(2024, 3, 5), QTime(15, 30)));
    const QByteArray scheduleBefore = scheduleFile();

    answers.answer(c.question, "CANCEL");
    (form->*c.handler)();
    EXPECT_EQ(messages(), QStringList{c.question});
    EXPECT_EQ(progressCodes(), kProgressBefore);
    EXPECT_EQ(errorRows(), kErrorsBefore);
    EXPECT_EQ(sentences(), 2);
    EXPECT_EQ(scheduleFile(), scheduleBefore);

    answers.answer(c.question, "OK");
    shownAtStart = answers.shown().size();
    (form->*c.handler)();
    ASSERT_TRUE(resultShown(c.result));
    EXPECT_EQ(messages(), (QStringList{c.question, c.result}));
    QStringList notDone = kProgressBefore.split(',');
    for (QString& item : notDone)
        item.back() = '1';
    EXPECT_EQ(progressCodes(), c.progress ? notDone.join(',') : kProgressBefore);
    EXPECT_EQ(errorRows(), c.errors ? "" : kErrorsBefore);
    EXPECT_EQ(sentences(), c.sentences ? 0 : 2);
    EXPECT_EQ(scheduleFile(), c.schedule ? platform::cp950Encode(QString::fromUtf8(
                                               "R\r\nCourse\r\nPlan\r\n30\r\n2024/3/5\r\n2024/4/4\r\n"))
                                         : scheduleBefore);
    if (c.schedule) {
        EXPECT_EQ(State.ScheduleStart, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        EXPECT_EQ(State.ScheduleEnd, QDateTime(QDate(2024, 4, 4), QTime(23, 59, 59)));
        EXPECT_EQ(nodePicture("QUIZ_E11"), 3); // the reloaded tree shows it not done
    }
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->mnuCleanSchedule->isEnabled());
}

TEST_F(RecordsTest, AScheduleOfNoDaysEndsToday) {
    platform::Clock::fix(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    State.ScheduleDays = 0;
    form->mnuCleanSchedule_Click();
    ASSERT_TRUE(resultShown("2995"));
    EXPECT_EQ(State.ScheduleStart, QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    EXPECT_EQ(State.ScheduleEnd, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    EXPECT_TRUE(scheduleFile().endsWith("\r\n0\r\n2024/12/31\r\n2024/12/31\r\n"));
    EXPECT_FALSE(usableDuringWork.isEmpty() || usableDuringWork.contains(true));
}

TEST_F(RecordsTest, AClearThatCannotWriteBothDatabasesChangesNeither) {
    platform::Clock::fix(QDateTime(QDate(2024, 3, 5), QTime(15, 30)));
    const QByteArray scheduleBefore = scheduleFile();
    const QDateTime startBefore = State.ScheduleStart;
    ASSERT_TRUE(QFile::remove(userDb()));
    form->mnuCleanSchedule_Click();
    platform::pumpUntil([] { return !frmMessage::exists(); }, kWaitMs);
    EXPECT_EQ(messages(), (QStringList{"2992", "53"}));
    EXPECT_EQ(progressCodes(), kProgressBefore);
    EXPECT_EQ(scheduleFile(), scheduleBefore);
    EXPECT_EQ(State.ScheduleStart, startBefore);
    EXPECT_FALSE(QFile::exists(userDb())); // attaching it did not create it
}
