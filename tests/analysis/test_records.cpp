// Sync of the records from the web service (a fake service on 127.0.0.1, over real HTTP) and the
// three clears.
#include "AnalysisWindowTest.h"
#include "Clock.h"
#include "Cp950.h"
#include "Database.h"
#include "FakeWebService.h"
#include "Files.h"
#include "FormBody.h"
#include "RecordClearing.h"
#include "RecordSync.h"
#include "ReplaceFile.h"
#include "TimeAllowance.h"
#include "frmMessage.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStatusBar>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <thread>

using mdlCommon::State;
using testsupport::FakeWebService;

namespace {

// The blank and the ampersand need escaping in a form-encoded address, so a request built without
// it would not match "s3cret+key%26".
const QString kAccessKey = QStringLiteral("s3cret key&");

// Drives the real analysis window against the local fake service. The three "AtStart" offsets mark
// where the part of the logs that a test looks at begins, so a test with several rounds moves them
// forward before each round.
class RecordsTest : public AnalysisWindowTest {
protected:
    void SetUp() override {
        // The settings and the reply to the reachability check are in place before the base set-up
        // runs. The base set-up must stay after them, and the rows below rely on the databases it
        // leaves.
        sandbox.writeSettings(
            {{"ServerBaseUrl", service.baseUrl()}, {"AccessKey", kAccessKey}, {"AccountNo", "P77"}});
        service.reply("p_getconn.asp", "ONLINE 2012/01/31");
        AnalysisWindowTest::SetUp();
        // These two counts are what kErrorsBefore spells out, and the two inserts after them give
        // the total of 2 that sentences() returns before a clear.
        testsupport::insertRows(userDb(), "mistakes", {{"1302", 2}, {"990001", 1}});
        testsupport::insertRows(userDb(), "errsentence",
                                {{"1", "She *live* here .", "1302", "2024/1/2", "N"}});
        testsupport::insertRows(userDb(), "UserSntn", {{"2", "E12", "I go .", "2024/1/2"}});
        // Taken last, so that whatever the set-up itself showed or requested is cut off from
        // messages(), progressBoxes() and requests().
        shownAtStart = answers.shown().size();
        progressAtStart = answers.progressShown().size();
        requestsAtStart = service.requests().size();
        // What the learner can reach while a record change works behind its progress box.
        QObject::connect(&frmMessage::notifier(), &frmMessageNotifier::shown, form,
                         [this](const QString&, bool progress) {
                             // Adds one entry for each progress box: true if the window or either
                             // of the two menu entries could still be used at that moment. Tests
                             // want a list that is not empty and holds no true.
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
        // Needs both the id in the log and the box gone. An id left from an earlier round would
        // satisfy this at once, so a test that waits for the same id twice must move shownAtStart
        // in between.
        return platform::pumpUntil([&] { return messages().contains(id) && !frmMessage::exists(); }, kWaitMs);
    }

    // Joins each unit's id and its mark without a separator, in tree order: unit E11 with mark 3
    // reads "E113". The last character is therefore the mark, which the clear tests rely on.
    QString progressCodes() const {
        QStringList codes;
        const auto db = platform::Database::openFile(courseDb());
        for (platform::Recordset rs(*db, "SELECT UNITID || VISITED FROM unittree ORDER BY treeOrder");
             !rs.eof(); rs.moveNext())
            codes << rs.field(0);
        return codes.join(',');
    }

    // Gives the counts as code:times joined by "@", the same form as the service's error reply, so
    // expected rows and replies can be compared by eye.
    QString errorRows() const {
        QStringList rows;
        const auto db = platform::Database::openFile(userDb());
        for (platform::Recordset rs(*db, "SELECT errcode || ':' || times FROM mistakes ORDER BY errcode");
             !rs.eof(); rs.moveNext())
            rows << rs.field(0);
        return rows.join('@');
    }

    // Adds up both sentence tables, so 0 means that both are empty, and the 2 of the set-up is one
    // row in each.
    qint64 sentences() const {
        return count(userDb(), "SELECT COUNT(*) FROM errsentence") +
               count(userDb(), "SELECT COUNT(*) FROM UserSntn");
    }

    // A schedule file that is missing reads as empty bytes, so comparing before and after also
    // notices a file that was deleted.
    QByteArray scheduleFile() const {
        return testsupport::readFile(mdlCommon::CourseRoot() + "/C1.wox").value_or(QByteArray());
    }

    // In these tests picture 5 goes with mark 3, picture 6 with mark 2 and picture 3 with a unit
    // that is not done.
    int nodePicture(const QString& key) const { return node(key)->data(0, frmMain::NodeImageRole).toInt(); }

    FakeWebService service;
    testsupport::MessageBoxScript answers;
    qsizetype shownAtStart = 0;
    qsizetype progressAtStart = 0;
    qsizetype requestsAtStart = 0;
    QList<bool> usableDuringWork;
};

// The longest time a widget went unpainted while it was asked to paint every 50 ms.
class PaintGaps : public QObject {
public:
    // The timer asks through the event loop, and the paint is delivered there too. Code that
    // blocks the loop stops both, which shows as a long gap.
    explicit PaintGaps(QWidget* widget) {
        widget->installEventFilter(this);
        QObject::connect(&m_ask, &QTimer::timeout, widget, qOverload<>(&QWidget::update));
    }
    void start() {
        m_longest = 0;
        m_since.start();
        m_ask.start(50);
    }
    // Counts the stretch since the last paint as well. With paints at 50 and 100 ms and a block
    // until 900 ms, m_longest is still 50, but the open stretch of 800 is returned. Without it, a
    // widget that never painted would report 0.
    qint64 stop() {
        m_ask.stop();
        return std::max(m_longest, m_since.elapsed());
    }

private:
    // restart() returns the time since the last paint and begins the next stretch in one step.
    // Returning false lets the widget handle the event as usual, and paints outside start() and
    // stop() do not count.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_ask.isActive())
            m_longest = std::max(m_longest, m_since.restart());
        return false;
    }

    QTimer m_ask;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// Each entry ends in the unit's mark: "E132" is E13 with mark 2, and "H1" is H with mark 1.
const QString kProgressBefore =
    "R1,U11,E113,E121,E132,H1,U21,E213,E221,E231,E241,E251,E261,E271,E281,U31,E313,E323,E331";
const QString kErrorsBefore = "1302:2@990001:1";

} // namespace

// What the learner did on this computer and never reached the service (E11 completed, a wrong word
// in E13 counted under 1302, the completions of unit three) stays beside what the service brings:
// each mark and each count is the higher of both sides.
TEST_F(RecordsTest, ASyncAddsTheServicesRecordsToThoseMadeHereAndReloadsTheCourse) {
    // Covers each way a mark can meet the stored one: E11:2 is below the stored 3, E12:3, E22:2
    // and E33:3 are above the stored 1, E31:1 is below 3, and x is no mark. The trailing comma and
    // line end must not make the reply unreadable.
    service.reply("p_qev_getprogress.asp", "E11:2,E12:3,E22:2,E33:3,E31:1,E13:x,\r\n");
    // 1302 comes with 1 against a stored 2, 990001 with 4 against 1, and 1101 has no row here yet,
    // so the merged rows become 2, 4 and 3.
    service.reply("p_qev_proc_geterr.asp", "1302:1@990001:4@1101:3");
    const QByteArray schedule = scheduleFile();
    // Before the sync E11 is the one completed exercise of the unit. The same status text must say
    // 2 afterwards, when E12 has been completed by the merge.
    click("U1");
    ASSERT_TRUE(form->stbStatus->currentMessage().contains(QString::fromUtf8("已完成 1 題")))
        << form->stbStatus->currentMessage().toStdString();

    form->mnuSync->trigger();
    ASSERT_TRUE(resultShown("50"));

    EXPECT_EQ(messages(), (QStringList{"51", "50"}));
    EXPECT_EQ(progressBoxes(), (QStringList{"3004", "4001"})); // the sync's, the reload's
    // Against kProgressBefore three entries differ: E121 became E123, E221 became E222 and E331
    // became E333. E113 and E313 kept their higher marks, and E132 was untouched by the x.
    EXPECT_EQ(progressCodes(),
              "R1,U11,E113,E123,E132,H1,U21,E213,E222,E231,E241,E251,E261,E271,E281,U31,E313,E323,E333");
    EXPECT_EQ(errorRows(), "1101:3@1302:2@990001:4");
    EXPECT_EQ(sentences(), 2);
    EXPECT_EQ(scheduleFile(), schedule);
    // The tree was built again from the merged progress.
    EXPECT_EQ(nodePicture("QUIZ_E11"), 5);
    EXPECT_EQ(nodePicture("QUIZ_E12"), 5);
    EXPECT_EQ(nodePicture("QUIZ_E13"), 6);
    EXPECT_EQ(nodePicture("QUIZ_E22"), 6);
    EXPECT_TRUE(form->stbStatus->currentMessage().contains(QString::fromUtf8("已完成 2 題")))
        << form->stbStatus->currentMessage().toStdString();
    // An empty list fails too, because then no progress box was seen and the check would have
    // shown nothing.
    EXPECT_FALSE(usableDuringWork.isEmpty() || usableDuringWork.contains(true));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->mnuSync->isEnabled());

    // The requests: the reachability check, then both pages; the progress request carries its
    // fields in its address and nothing in its body, the error request in its body.
    const QList<testsupport::RecordedRequest> sent = requests();
    QStringList paths;
    for (const testsupport::RecordedRequest& request : sent)
        paths << request.path;
    // Stops the test here if fewer requests came, since the lines below index into the list. Only
    // the first three paths are compared, so requests sent after them do not matter.
    ASSERT_GE(paths.size(), 3);
    EXPECT_EQ(paths.mid(0, 3),
              (QStringList{"/p_getconn.asp", "/p_qev_getprogress.asp", "/p_qev_proc_geterr.asp"}));
    using Fields = QList<QPair<QString, QString>>;
    EXPECT_EQ(sent[1].method, "POST");
    // Form encoding turns the blank of the key into a plus sign and its ampersand into %26. A bare
    // ampersand would end the key field early and start another one.
    EXPECT_EQ(sent[1].target, "/p_qev_getprogress.asp?key=s3cret+key%26&pno=P77&courseid=C1");
    EXPECT_TRUE(sent[1].body.isEmpty()) << sent[1].body.toStdString();
    EXPECT_EQ(sent[2].target, "/p_qev_proc_geterr.asp");
    EXPECT_EQ(sent[2].fields, (Fields{{"key", kAccessKey}, {"courseId", "C1"}, {"pno", "P77"}}));
}

TEST_F(RecordsTest, TheProgressRequestCarriesTheLearnerAndCourseInBig5InItsAddress) {
    // The account mixes Chinese characters, a blank and an ampersand, so both the character
    // encoding and the escaping have to be right for it to come back whole.
    State.AccountNo = QString::fromUtf8("學員 甲&1");
    // An empty reply is a valid list without records, so the sync still ends with the success
    // message 50.
    service.reply("p_qev_getprogress.asp", "");
    service.reply("p_qev_proc_geterr.asp", "");
    form->mnuSync_Click();
    ASSERT_TRUE(resultShown("50"));
    const QList<testsupport::RecordedRequest> sent = requests();
    ASSERT_GE(sent.size(), 2);
    const QString target = sent[1].target;
    ASSERT_TRUE(target.startsWith("/p_qev_getprogress.asp?")) << target.toStdString();
    // Decodes the part after the question mark instead of comparing escaped text, so what counts
    // is that the fields arrive with their names, values and order intact.
    EXPECT_EQ(
        platform::decodeFormBody(target.mid(target.indexOf('?') + 1).toLatin1()),
        (QList<QPair<QString, QString>>{{"key", kAccessKey}, {"pno", State.AccountNo}, {"courseid", "C1"}}));
    EXPECT_TRUE(sent[1].body.isEmpty());
}

// Tells two endings apart: replies that arrive but cannot be read end with message 52, and a
// service that fails or is offline ends with message 1. In both, the two databases keep their
// contents.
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
             // The first reply is good and would raise E12 to 3. Since the second cannot be read,
             // that mark must not be stored either, so nothing may be written before both replies
             // have been read.
             s.reply("p_qev_getprogress.asp", "E12:3");
             s.reply("p_qev_proc_geterr.asp", "<html><body>Database error</body></html>");
         },
         {"51", "52"},
         2},
        {"a service error text",
         [](FakeWebService& s) {
             // The error text comes with a normal HTTP status, so it is the content that is
             // refused. The second page is still requested, which makes two requests after the
             // check.
             s.reply("p_qev_getprogress.asp", "ERR_NO_ACCOUNT");
             s.reply("p_qev_proc_geterr.asp", "1101:1");
         },
         {"51", "52"},
         2},
        {"a failed request after the check",
         [](FakeWebService& s) {
             // The HTTP failure ends the sync at once, so the second page is never requested even
             // though its reply is ready.
             s.reply("p_qev_getprogress.asp", "", 500);
             s.reply("p_qev_proc_geterr.asp", "1101:1");
         },
         {"51", "1"},
         1},
        {"offline", [](FakeWebService& s) { s.reply("p_getconn.asp", "OFFLINE"); }, {"51", "1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back before each script, which may then replace it, so that no case depends on the
        // one before.
        service.reply("p_getconn.asp", "ONLINE 2012/01/31");
        c.script(service);
        shownAtStart = answers.shown().size();
        requestsAtStart = service.requests().size();

        form->mnuSync_Click();
        platform::pumpUntil([] { return !frmMessage::exists(); }, kWaitMs);

        EXPECT_EQ(messages(), c.messages);
        // The check itself is the 1: the failed request gives 1 + 1 = 2, and the offline case
        // gives 1 + 0 = 1.
        EXPECT_EQ(requests().size(), 1 + c.requests);
        EXPECT_EQ(progressCodes(), kProgressBefore);
        EXPECT_EQ(errorRows(), kErrorsBefore);
        EXPECT_TRUE(form->isEnabled());
    }
}

// An installation whose settings name no course service keeps its records on this computer: the
// sync says so, once, and changes nothing.
TEST_F(RecordsTest, WithoutACourseServiceTheSyncSaysSoOnceAndChangesNothing) {
    // Cleared in the shared state after the window is up, so the handler has to look at the
    // address when it runs.
    State.ServerBaseUrl.clear();
    form->mnuSync_Click();
    platform::pumpUntil([] { return !frmMessage::exists(); }, kWaitMs);
    EXPECT_EQ(messages(), QStringList{"2978"});
    // The texts are looked up at the same index as the ids. value() gives an empty string when
    // nothing was shown, so the check then fails instead of reading past the end.
    EXPECT_TRUE(answers.shownTexts().value(shownAtStart).contains(QString::fromUtf8("沒有設定課程服務")));
    EXPECT_TRUE(progressBoxes().isEmpty());
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(progressCodes(), kProgressBefore);
    EXPECT_EQ(errorRows(), kErrorsBefore);
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(RecordsTest, ACancelledSyncAsksNothingOfTheService) {
    answers.answer("51", "CANCEL");
    form->mnuSync_Click();
    EXPECT_EQ(messages(), QStringList{"51"});
    // Not even the reachability check goes out, so the question must come before the first
    // request.
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(progressCodes(), kProgressBefore);
    EXPECT_EQ(errorRows(), kErrorsBefore);
}

// A service that takes a request and never answers, after slow answers or none, costs the sync
// one short wait in all, while the windows keep painting; the records stay.
TEST_F(RecordsTest, ASyncWithAHungServiceEndsAfterOneShortWait) {
    // Bodies that a trickle of 10 bytes a second brings in 2 and 3 seconds.
    const QByteArray onlineIn3s = "ONLINE 2012/01/31             ";
    // 17 characters and 3 blanks make 20 bytes, which take 2 seconds at 10 bytes a second. The 13
    // blanks of the longer reply make 30 bytes and 3 seconds.
    const QByteArray onlineIn2s = "ONLINE 2012/01/31   ";
    // Also 20 bytes: three items of 6 bytes with their commas, and 2 bytes of a fourth.
    const QByteArray progressIn2s = "E12:3,E12:3,E12:3,E1";
    const struct {
        const char* name;
        std::function<void(FakeWebService&)> script;
        // Counts the requests with the reachability check included, unlike the requests field of
        // the cases in the test above.
        int asked;
    } cases[] = {
        {"the check hangs", [](FakeWebService& s) { s.hang("p_getconn.asp"); }, 1},
        {"the progress request hangs", [](FakeWebService& s) { s.hang("p_qev_getprogress.asp"); }, 2},
        {"the error request hangs", [](FakeWebService& s) { s.hang("p_qev_proc_geterr.asp"); }, 3},
        {"a slow check, then the progress request hangs",
         [&](FakeWebService& s) {
             // The check uses up 3 seconds before the next request hangs. With a limit shared by
             // the whole sync about 2 of the 5 seconds are left, while 5 seconds for each request
             // would add up to 8.
             s.trickle("p_getconn.asp", onlineIn3s, 10);
             s.hang("p_qev_getprogress.asp");
         },
         2},
        {"a slow check and progress, then the error request hangs",
         [&](FakeWebService& s) {
             s.trickle("p_getconn.asp", onlineIn2s, 10);
             s.trickle("p_qev_getprogress.asp", progressIn2s, 10);
             s.hang("p_qev_proc_geterr.asp");
         },
         3},
    };
    // A tree view paints in its viewport, so the paint events have to be watched there and not on
    // the view itself.
    PaintGaps tree(form->treMain->viewport());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The three replies are set again because the case before left at least one page hanging
        // or trickling.
        service.reply("p_getconn.asp", "ONLINE 2012/01/31");
        service.reply("p_qev_getprogress.asp", "E12:3");
        service.reply("p_qev_proc_geterr.asp", "1101:1");
        c.script(service);
        shownAtStart = answers.shown().size();
        requestsAtStart = service.requests().size();
        QElapsedTimer clock;
        clock.start();
        tree.start();

        form->mnuSync_Click();
        // Both times are taken when the handler returns, before the pumping below, whose own event
        // handling would otherwise blur them.
        const qint64 told = clock.elapsed();
        const qint64 unpainted = tree.stop();
        platform::pumpUntil([] { return !frmMessage::exists(); }, kWaitMs);

        // The 5 seconds are the wait for the whole sync, and the rest is room for a slow machine.
        // The next limit is on the longest gap between paints, which a blocking wait would exceed.
        EXPECT_LT(told, 5000 + testsupport::allowMs(1500));
        EXPECT_LT(unpainted, testsupport::allowMs(1000));
        EXPECT_EQ(messages(), QStringList({"51", "1"}));
        EXPECT_EQ(requests().size(), c.asked);
        EXPECT_EQ(progressCodes(), kProgressBefore);
        EXPECT_EQ(errorRows(), kErrorsBefore);
        EXPECT_TRUE(form->isEnabled());
    }
}

struct ClearCase {
    const char* name;
    // A pointer to the member function lets one test body run each of the three clears.
    void (frmMain::*handler)();
    const char* question;
    const char* result;
    bool progress;  // every unit back to not done
    bool errors;    // error counts deleted
    bool sentences; // stored sentences deleted
    bool schedule;  // the schedule restarted today
};

// GoogleTest finds this through the namespace of ClearCase and prints the case by its name.
// Without it, a failure would list the raw bytes of the struct.
void PrintTo(const ClearCase& c, std::ostream* out) {
    *out << c.name;
}

// RecordsTest already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in that base a second time.
class ClearTest : public RecordsTest, public ::testing::WithParamInterface<ClearCase> {};

INSTANTIATE_TEST_SUITE_P(Records, ClearTest,
                         ::testing::Values(ClearCase{"ErrorRecords", &frmMain::mnuCleanError_Click, "2991",
                                                     "2994", false, true, false, false},
                                           ClearCase{"LearningRecords", &frmMain::mnuCleanSchedule_Click,
                                                     "2992", "2995", true, true, false, true},
                                           ClearCase{"Sentences", &frmMain::mnuCleanRec_Click, "2993", "2996",
                                                     false, false, true, false}),
                         [](const ::testing::TestParamInfo<ClearCase>& info) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Runs each clear twice, first cancelled and then confirmed. The cancelled round must leave
// everything as it was, and it is also what makes the values before the second round known.
TEST_P(ClearTest, AsksFirstAndChangesOnlyWhatItNames) {
    const ClearCase& c = GetParam();
    // With the clock fixed, the dates the restarted schedule gets can be written out below.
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
    // Leaves the cancelled round out, so that the question is expected once and not twice.
    shownAtStart = answers.shown().size();
    (form->*c.handler)();
    ASSERT_TRUE(resultShown(c.result));
    EXPECT_EQ(messages(), (QStringList{c.question, c.result}));
    // Derives the expected marks from the list before by setting each last character to 1: "E113"
    // becomes "E111", and "U11" stays as it is.
    QStringList notDone = kProgressBefore.split(',');
    for (QString& item : notDone)
        item.back() = '1';
    EXPECT_EQ(progressCodes(), c.progress ? notDone.join(',') : kProgressBefore);
    EXPECT_EQ(errorRows(), c.errors ? "" : kErrorsBefore);
    EXPECT_EQ(sentences(), c.sentences ? 0 : 2);
    // 30 days from 5 March reach 4 April, as March has 31 days. The file holds dates without a
    // time, while the state runs from midnight of the first day to 23:59:59 of the last.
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
    // The last second of the year is the hardest moment for a schedule of 0 days: one second or
    // one day too many would put its end into the next year.
    platform::Clock::fix(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    State.ScheduleDays = 0;
    form->mnuCleanSchedule_Click();
    ASSERT_TRUE(resultShown("2995"));
    EXPECT_EQ(State.ScheduleStart, QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    EXPECT_EQ(State.ScheduleEnd, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    // Compares just the tail, which holds the number of days and the two equal dates.
    EXPECT_TRUE(scheduleFile().endsWith("\r\n0\r\n2024/12/31\r\n2024/12/31\r\n"));
    EXPECT_FALSE(usableDuringWork.isEmpty() || usableDuringWork.contains(true));
}

TEST_F(RecordsTest, AClearThatCannotWriteBothDatabasesChangesNeither) {
    platform::Clock::fix(QDateTime(QDate(2024, 3, 5), QTime(15, 30)));
    const QByteArray scheduleBefore = scheduleFile();
    const QDateTime startBefore = State.ScheduleStart;
    // With the user database gone, the error counts cannot be cleared. The marks in the course
    // database, which could be, must then stay too.
    ASSERT_TRUE(QFile::remove(userDb()));
    form->mnuCleanSchedule_Click();
    platform::pumpUntil([] { return !frmMessage::exists(); }, kWaitMs);
    EXPECT_EQ(messages(), (QStringList{"2992", "53"}));
    EXPECT_EQ(progressCodes(), kProgressBefore);
    EXPECT_EQ(scheduleFile(), scheduleBefore);
    // The state in memory must not move ahead of the file: both keep the old start when the clear
    // is refused.
    EXPECT_EQ(State.ScheduleStart, startBefore);
    EXPECT_FALSE(QFile::exists(userDb())); // attaching it did not create it
}

TEST_F(RecordsTest, ASyncOfWhatWasUploadedKeepsEveryCount) {
    // Codes that a rule without a code or the analysis program can count, as the service echoes
    // the upload; the counts that the upload cannot carry (a code holding "@", a count below 0)
    // never reached the service and stay as they are.
    testsupport::insertRows(userDb(), "mistakes",
                            {{"", 1}, {"E 1", 3}, {"E:1", 4}, {"13@02", 3}, {"E7", -2}});
    // Taken after the insert, so the unusual codes are part of what the sync must leave alone.
    const QString rows = errorRows();
    service.reply("p_qev_getprogress.asp", "E11:3");
    // The service is given the program's own upload, encoded as it would arrive, so each count it
    // can carry meets an equal one and nothing may change.
    service.reply("p_qev_proc_geterr.asp", platform::cp950Encode(form->QEVCreateErrorRecByMDB()));

    form->mnuSync_Click();
    ASSERT_TRUE(resultShown("50"));
    EXPECT_EQ(messages(), (QStringList{"51", "50"}));
    EXPECT_EQ(errorRows(), rows);

    // A higher count that the service holds for such a code, from another computer, takes its place.
    service.reply("p_qev_proc_geterr.asp", "e7:5");
    // Without this, the 50 of the first sync would satisfy resultShown() at once.
    shownAtStart = answers.shown().size();
    form->mnuSync_Click();
    ASSERT_TRUE(resultShown("50"));
    // Codes match without regard to case, and the row takes the service's spelling along with its
    // count. The replacement in place also needs the rows to sort without regard to case, as "e7"
    // would otherwise move behind "E:1".
    EXPECT_EQ(errorRows(), QString(rows).replace("E7:-2", "e7:5"));
}

// A damaged or imported user database holds counts that cannot be read as they are stored: past
// what 32 bits hold, none, text, a fraction. The upload carries none of them, and a sync of what
// was uploaded keeps each as it is stored, unless the service holds a count of its own for its code.
TEST_F(RecordsTest, CountsThatCannotBeReadAsStoredAreNotSentAndStayAsStored) {
    // Removes the rows of the set-up, so that the lists below hold just the six cases.
    ASSERT_TRUE(platform::Database::openFile(userDb())->exec("DELETE FROM mistakes"));
    testsupport::insertRows(userDb(), "mistakes",
                            {{"E1", 2},
                             {"E2", qint64(2147483648)},
                             {"E3", qint64(99999999999)},
                             {"E4", QVariant()},
                             {"E5", "many"},
                             {"E6", 1.5}});
    // quote() keeps the stored type visible: text appears in quotes and a missing count as NULL.
    // Joining a bare NULL to the code would make the whole row NULL and hide the case.
    const auto storedCounts = [this] {
        QStringList rows;
        const auto db = platform::Database::openFile(userDb());
        for (platform::Recordset rs(*db,
                                    "SELECT errcode || ' ' || quote(times) FROM mistakes ORDER BY errcode");
             !rs.eof(); rs.moveNext())
            rows << rs.field(0);
        return rows;
    };
    const QStringList stored = storedCounts();
    // Makes sure that the database stored the odd values as given. 2147483648 is one more than the
    // largest signed 32-bit number, 2147483647.
    ASSERT_EQ(stored,
              QStringList({"E1 2", "E2 2147483648", "E3 99999999999", "E4 NULL", "E5 'many'", "E6 1.5"}));
    const QString uploaded = form->QEVCreateErrorRecByMDB();
    EXPECT_EQ(uploaded, "E1:2");
    service.reply("p_qev_getprogress.asp", "E11:3");
    service.reply("p_qev_proc_geterr.asp", platform::cp950Encode(uploaded));

    form->mnuSync_Click();
    ASSERT_TRUE(resultShown("50"));
    EXPECT_EQ(storedCounts(), stored);

    // E1 rises from 2 to 4 as usual. For E3 the service's 5 replaces 99999999999 although it is
    // smaller, because a stored value that cannot be read as a count does not take part in the
    // comparison.
    service.reply("p_qev_proc_geterr.asp", "E1:4@e3:5");
    shownAtStart = answers.shown().size();
    form->mnuSync_Click();
    ASSERT_TRUE(resultShown("50"));
    EXPECT_EQ(storedCounts(),
              QStringList({"E1 4", "E2 2147483648", "e3 5", "E4 NULL", "E5 'many'", "E6 1.5"}));
}

TEST_F(RecordsTest, AChangeThatFailsMidwayLeavesBothDatabasesAndTheScheduleAsTheyWere) {
    // Each change has written part of its statements when one fails.
    for (const char* trigger :
         {"CREATE TRIGGER keep_counts BEFORE DELETE ON mistakes WHEN OLD.errcode = '990001' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END",
          "CREATE TRIGGER keep_sentences BEFORE DELETE ON UserSntn BEGIN SELECT RAISE(ABORT, 'refused'); "
          "END"})
        ASSERT_TRUE(platform::Database::openFile(userDb())->exec(trigger));
    // 990001:5 is above the stored 1, so the sync has to replace the very row that the first
    // trigger refuses to delete, after it has had marks and other counts to write.
    service.reply("p_qev_getprogress.asp", "E11:3,E12:2");
    service.reply("p_qev_proc_geterr.asp", "1101:4@990001:5");
    platform::Clock::fix(QDateTime(QDate(2024, 3, 5), QTime(15, 30)));
    // The bytes are read after the triggers were created, since creating them changes the user
    // database file.
    const QByteArray courseBytes = testsupport::readFile(courseDb()).value_or("");
    const QByteArray userBytes = testsupport::readFile(userDb()).value_or("");
    const QByteArray schedule = scheduleFile();
    const QDateTime start = State.ScheduleStart;
    // Hidden files are listed as well, so a journal or a prepared schedule left behind by a failed
    // change is noticed.
    const QStringList files = QDir(mdlCommon::CourseRoot()).entryList(QDir::Files | QDir::Hidden);

    const struct {
        void (frmMain::*handler)();
        const char* question;
    } changes[] = {{&frmMain::mnuSync_Click, "51"},
                   {&frmMain::mnuCleanError_Click, "2991"},
                   {&frmMain::mnuCleanSchedule_Click, "2992"},
                   {&frmMain::mnuCleanRec_Click, "2993"}};
    // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so the
    // change itself must roll back the rest. Nothing is restored between the rounds: each one
    // starts from the bytes that the one before had to leave untouched.
    for (const auto& change : changes) {
        SCOPED_TRACE(change.question);
        shownAtStart = answers.shown().size();
        (form->*change.handler)();
        platform::pumpUntil([] { return !frmMessage::exists(); }, kWaitMs);
        EXPECT_EQ(messages(), (QStringList{change.question, "53"}));
        EXPECT_EQ(testsupport::readFile(courseDb()), courseBytes);
        EXPECT_EQ(testsupport::readFile(userDb()), userBytes);
        EXPECT_EQ(scheduleFile(), schedule);
        EXPECT_EQ(State.ScheduleStart, start);
        EXPECT_EQ(QDir(mdlCommon::CourseRoot()).entryList(QDir::Files | QDir::Hidden), files);
        EXPECT_TRUE(form->isEnabled());
    }
}

TEST_F(RecordsTest, TheRestartedScheduleWaitsForTheCommitOfTheClearedRecords) {
    platform::Clock::fix(QDateTime(QDate(2024, 3, 5), QTime(15, 30)));
    const QString schedulePath = mdlCommon::CourseRoot() + "/C1.wox";
    // SQLite puts its rollback journal beside the database under this name while a transaction
    // writes to it.
    const QString journal = courseDb() + "-journal";
    const QByteArray restarted = "R\r\nCourse\r\nPlan\r\n30\r\n2024/3/5\r\n2024/4/4\r\n";
    // The pattern needs a dot after "C1.wox", so it matches the new schedule prepared beside the
    // old one and not the schedule file itself.
    const auto removePrepared = [&] {
        for (const QString& name : QDir(mdlCommon::CourseRoot()).entryList({"C1.wox.*"}, QDir::Files))
            QFile::remove(mdlCommon::CourseRoot() + '/' + name);
    };
    const struct {
        const char* name;
        // Runs on the reader's thread, just before the reader lets the commit go on.
        std::function<void()> whileTheCommitWaits;
        const char* result;
        bool restarts;
    } cases[] = {
        {"the new schedule cannot be put in place after the commit", removePrepared, "54", false},
        {"the commit waits", [] {}, "2995", true},
    };
    // The order of the cases matters: the first leaves the old schedule in place, so the second
    // can still tell the old content from the restarted one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = scheduleFile();
        ASSERT_NE(before, restarted);
        // Gives the clear something to remove in each round, because the case before has already
        // cleared the records.
        testsupport::insertRows(userDb(), "mistakes", {{"1302", 2}});
        ASSERT_TRUE(platform::Database::openFile(courseDb())
                        ->exec("UPDATE unittree SET VISITED = '3' WHERE UNITID = 'E11'"));
        shownAtStart = answers.shown().size();
        // Another program reads the course while the clear runs: the commit waits until it ends.
        // Until then the records are the old ones, and so must the schedule file be.
        std::atomic<bool> reading = false;
        // The flags are atomic because the reader's thread sets them and the test's thread reads
        // them.
        std::atomic<bool> commitWaited = false;
        std::atomic<bool> scheduleChangedEarly = false;
        // The reader opens a connection of its own. Having read inside an open transaction, it
        // keeps SQLite's shared lock, and a writer can prepare its changes beside that lock but
        // cannot commit until it is released.
        std::thread reader([&] {
            const std::unique_ptr<platform::Database> db = platform::Database::openFile(courseDb());
            db->begin();
            platform::Recordset(*db, "SELECT VISITED FROM unittree");
            reading = true;
            // Looks at the schedule file every 5 ms until the time is up or the condition holds. A
            // change seen once stays recorded, even if the old content were to come back.
            const auto watch = [&](std::chrono::milliseconds span, const std::function<bool()>& until) {
                for (const auto end = std::chrono::steady_clock::now() + span;
                     std::chrono::steady_clock::now() < end && !until();
                     std::this_thread::sleep_for(std::chrono::milliseconds(5)))
                    scheduleChangedEarly =
                        scheduleChangedEarly || testsupport::readFile(schedulePath) != before;
            };
            // The clear has run its statements once the course's journal is there.
            watch(std::chrono::seconds(10), [&] { return QFile::exists(journal); });
            // The first watch also ends when its 10 seconds run out, so this tells a journal that
            // was found from one that never came.
            commitWaited = QFile::exists(journal);
            // Goes on watching for a full half second while the commit is held back, which is when
            // a schedule written too early would show.
            watch(std::chrono::milliseconds(500), [] { return false; });
            c.whileTheCommitWaits();
            db->rollback();
        });
        // The clear must not start before the reader holds its lock, or it could commit without
        // waiting.
        while (!reading)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        form->mnuCleanSchedule_Click();
        // The thread uses local variables by reference, so it has to end before they are checked
        // or go out of scope.
        reader.join();
        ASSERT_TRUE(resultShown(c.result)) << messages().join(',').toStdString();
        EXPECT_EQ(messages(), (QStringList{"2992", c.result}));
        EXPECT_TRUE(commitWaited);
        EXPECT_FALSE(scheduleChangedEarly);
        EXPECT_EQ(scheduleFile(), c.restarts ? restarted : before);
        // The state in memory must agree with the file in both cases: the old start when the new
        // file could not be put in place, the new one otherwise.
        EXPECT_EQ(State.ScheduleStart.date(), ScheduleFile::read(schedulePath)->start.date());
        // The records are cleared, and the tree shows it.
        EXPECT_EQ(count(userDb(), "SELECT COUNT(*) FROM mistakes"), 0);
        // This holds even where the schedule could not be replaced: the commit had already gone
        // through, and message 54 reports the schedule alone.
        EXPECT_EQ(count(courseDb(), "SELECT COUNT(*) FROM unittree WHERE VISITED <> '1'"), 0);
        EXPECT_EQ(nodePicture("QUIZ_E11"), 3);
        EXPECT_EQ(QDir(mdlCommon::CourseRoot()).entryList({"C1.wox*"}, QDir::Files | QDir::Hidden),
                  QStringList{"C1.wox"});
    }
}

namespace {

// Clearing the learning records of a course in a folder of its own, its schedule file beside it.
class ClearingLearningRecords : public testsupport::SandboxTest {
protected:
    // E1 starts as completed and there are two counts, so a clear that went through by mistake
    // would change both databases.
    void SetUp() override {
        testsupport::insertRows(course.courseDb, "unittree",
                                {{"R", "NONE", "Course", "F", "1", 1}, {"E1", "R", "one", "T", "3", 2}});
        testsupport::insertRows(course.userDb, "mistakes", {{"1302", 2}, {"990001", 1}});
        testsupport::writeFile(schedulePath, kOldSchedule);
    }

    // A missing file gives "(none)", which differs from an empty one, so the two cannot be
    // mistaken for each other.
    QByteArray bytes(const QString& path) const { return testsupport::readFile(path).value_or("(none)"); }
    QStringList filesBesideTheSchedule() const {
        return QDir(sandbox.root()).entryList({"C1.wox*"}, QDir::AllEntries | QDir::Hidden);
    }

    // Calls the clear directly, without a window. A null schedule stands for a new schedule that
    // could not be prepared, and the clear must then leave the records alone.
    RecordClearing::Outcome clear(platform::PreparedFile* schedule) const {
        return RecordClearing::clearLearningRecords("Data Source=" + course.courseDb + ";",
                                                    "Data Source=" + course.userDb + ";", schedule);
    }

    const QByteArray kOldSchedule = "R\r\nCourse\r\nPlan\r\n30\r\n2024/1/1\r\n2024/1/31\r\n";
    const QByteArray kNewSchedule = "R\r\nCourse\r\nPlan\r\n30\r\n2024/3/5\r\n2024/4/4\r\n";
    const testsupport::CourseFixture course{sandbox.root(), "C1"};
    const QString schedulePath = sandbox.root() + "/C1.wox";
};

} // namespace

TEST_F(ClearingLearningRecords, AFailureBeforeTheCommitLeavesRecordsAndScheduleAsTheyWere) {
    const auto prepared = [&] {
        return std::make_unique<platform::PreparedFile>(schedulePath, kNewSchedule);
    };
    // Declared outside the cases so that the lock taken in arrange lasts until the clear has
    // returned.
    std::unique_ptr<platform::Database> reader;
    struct Case {
        const char* name;
        std::function<void()> arrange; // before the schedule is prepared
        std::function<std::unique_ptr<platform::PreparedFile>()> prepare;
    };
    const Case cases[] = {
        {"the disk takes no new schedule", [] {},
         [&]() -> std::unique_ptr<platform::PreparedFile> {
             rlimit saved{};
             getrlimit(RLIMIT_FSIZE, &saved);
             // Writing past the size limit raises this signal, which would end the whole test
             // program. Ignored, it lets the write fail with an error instead. The limit of 10
             // bytes is well below the 41 bytes of the new schedule.
             const auto handler = std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = saved;
             // Lowers only the soft limit. The hard one stays, since a process without special
             // rights could not raise it again afterwards.
             small.rlim_cur = 10;
             setrlimit(RLIMIT_FSIZE, &small);
             auto file = prepared();
             // The limit is lifted before the signal handler is put back and before anything else
             // is written, as it applies to each file the process writes.
             setrlimit(RLIMIT_FSIZE, &saved);
             std::signal(SIGXFSZ, handler);
             return file->isReady() ? std::move(file) : nullptr;
         }},
        {"the commit fails while a reader holds the course",
         [&] {
             reader = platform::Database::openFile(course.courseDb);
             ASSERT_TRUE(reader->begin());
             // The lock is taken by reading a row, not by opening the transaction alone.
             ASSERT_FALSE(platform::Recordset(*reader, "SELECT VISITED FROM unittree").eof());
         },
         prepared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Taken after arrange and before the schedule is prepared, so the comparison covers the
        // whole attempt.
        const QByteArray courseBefore = bytes(course.courseDb);
        const QByteArray userBefore = bytes(course.userDb);
        std::unique_ptr<platform::PreparedFile> schedule = c.prepare();

        EXPECT_EQ(clear(schedule.get()), RecordClearing::Outcome::Unchanged);
        // The prepared file is destroyed before the folder is listed, so that what it put beside
        // the schedule has been cleaned up by then.
        schedule.reset();
        // Ends the read before the databases are compared, so the course file is looked at with no
        // lock left on it.
        if (reader)
            reader->rollback();
        reader.reset();

        EXPECT_EQ(bytes(course.courseDb), courseBefore);
        EXPECT_EQ(bytes(course.userDb), userBefore);
        EXPECT_EQ(bytes(schedulePath), kOldSchedule);
        EXPECT_EQ(filesBesideTheSchedule(), QStringList{"C1.wox"});
    }
}

namespace {

// A sync written into a course in a folder of its own.
class SyncingRecords : public testsupport::SandboxTest {
protected:
    // Hands already parsed records to the sync, so the merging is tested without a window, a
    // service or a reply to read.
    bool apply(const QList<ProgressReply::Item>& progress,
               const QList<ErrorRecordString::Item>& errors) const {
        return RecordSync::Apply("Data Source=" + course.courseDb + ";", "Data Source=" + course.userDb + ";",
                                 progress, errors);
    }

    const testsupport::CourseFixture course{sandbox.root(), "C1"};
};

} // namespace

// What one side holds is kept, and where both hold a unit or a code the higher mark ('3' over '2'
// over '1') or count stands, whichever side it comes from.
TEST_F(SyncingRecords, EachMarkAndCountIsTheHigherOfBothSides) {
    // "1x" brings nothing above the stored 2. "32" stands for two items, 3 and then 2, so a later
    // lower mark must not undo an earlier higher one. " 3" counts as 3 and keeps its blank because
    // the row is not rewritten, and a missing mark gives way to the 2.
    const struct {
        const char* name;
        QVariant here;
        QString service; // the codes the service lists for the unit, in order
        const char* after;
    } marks[] = {
        {"completed here only", "3", "", "3"},
        {"a wrong word here only", "2", "", "2"},
        {"completed on the service only", "1", "3", "3"},
        {"a wrong word on the service only", "1", "2", "2"},
        {"completed here, a wrong word there", "3", "2", "3"},
        {"a wrong word here, completed there", "2", "3", "3"},
        {"the service's 1 and other codes", "2", "1x", "2"},
        {"listed completed, then with a wrong word", "1", "32", "3"},
        {"a mark stored with blanks", " 3", "2", " 3"},
        {"no mark stored", QVariant(), "2", "2"},
    };
    // On equal counts the stored spelling "E" stays. When the service's count is higher, its
    // spelling comes with it, so " f " with 1 becomes "F" with 3. G is listed with 2 and 4 and
    // must end as a single row with 4.
    const struct {
        const char* name;
        QList<QVariantList> here;
        QList<ErrorRecordString::Item> service;
        const char* after; // the code's rows, joined by ","
    } counts[] = {
        {"counted here only", {{"A", 2}}, {}, "A 2"},
        {"counted on the service only", {}, {{"B", 3}}, "B 3"},
        {"more here", {{"C", 5}}, {{"C", 2}}, "C 5"},
        {"more on the service", {{"D", 1}}, {{"D", 6}}, "D 6"},
        {"as many, spelled otherwise there", {{"E", 2}}, {{"e", 2}}, "E 2"},
        {"more on the service, spelled otherwise", {{" f ", 1}}, {{"F", 3}}, "F 3"},
        {"twice on the service", {}, {{"G", 2}, {"G", 4}}, "G 4"},
        {"a count not read as stored, not on the service", {{"H", "many"}}, {}, "H 'many'"},
        {"a count not read as stored, on the service", {{"I", QVariant()}}, {{"I", 2}}, "I 2"},
    };
    QList<ProgressReply::Item> progress;
    int order = 0;
    for (const auto& mark : marks) {
        // The position in the table gives the id, Q1 for the first case. The check after the sync
        // counts again from 1 and so finds the same units.
        const QString id = QString("Q%1").arg(++order);
        testsupport::insertRows(course.courseDb, "unittree", {{id, "R", mark.name, "T", mark.here, order}});
        for (const QChar code : mark.service)
            progress << ProgressReply::Item{id.toLower(), code}; // ids compare without case
    }
    QList<ErrorRecordString::Item> errors;
    for (const auto& count : counts) {
        // All cases go into one sync, so each must have a letter of its own, or they would change
        // each other's rows.
        testsupport::insertRows(course.userDb, "mistakes", count.here);
        errors << count.service;
    }

    ASSERT_TRUE(apply(progress, errors));

    order = 0;
    for (const auto& mark : marks)
        EXPECT_EQ(testsupport::queryValue(course.courseDb, "SELECT VISITED FROM unittree WHERE UNITID = ?",
                                          {QString("Q%1").arg(++order)})
                      .toString()
                      .toStdString(),
                  mark.after)
            << mark.name;
    // Each case counts the code of its own letter, A for the first.
    for (const auto& count : counts) {
        // The distance from the start of the array is the row's index: the third case has index 2
        // and so the letter C. A new case therefore has to go at the end with the next letter.
        const QString code(QChar(char16_t(u'A' + (&count - counts))));
        QStringList rows;
        const auto db = platform::Database::openFile(course.userDb);
        // Ignores blanks and case when looking up the code, so an old row left beside its
        // replacement would be found too and show up as a second entry, such as "' f ' 1" next to
        // "F 3".
        for (platform::Recordset rs(*db,
                                    "SELECT errcode || ' ' || quote(times) FROM mistakes "
                                    "WHERE TRIM(errcode) = ? COLLATE NOCASE ORDER BY rowid",
                                    {code});
             !rs.eof(); rs.moveNext())
            rows << rs.field(0);
        EXPECT_EQ(rows.join(',').toStdString(), count.after) << count.name;
    }
}
