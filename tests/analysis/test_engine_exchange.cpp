// The answer box and the exchange with the analysis program, played by the fake analysis program
// of tests/support started as a real child process.
#include "AnalysisWindowTest.h"
#include "Clock.h"
#include "Cp950.h"
#include "Database.h"
#include "EngineExchange.h"
#include "FakeWebService.h"
#include "Files.h"
#include "PointerClick.h"
#include "Random.h"
#include "ViewWindows.h"
#include "frmErrSentence.h"
#include "mdlRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using mdlCommon::State;

namespace {

const QString kRightQuote = QString(QChar(0x2019));

QString engineValue(const QString& name) {
    return mdlRegistry::RegGetValue(mdlRegistry::HKEY_LOCAL_MACHINE, State.EngineRegKey, name).toString();
}

void setEngineValue(const QString& name, const QString& value) {
    mdlRegistry::RegSetValue(mdlRegistry::HKEY_LOCAL_MACHINE, mdlRegistry::REG_SZ, State.EngineRegKey, name,
                             value);
}

class EngineExchangeTest : public AnalysisWindowTest {
protected:
    void SetUp() override {
        AnalysisWindowTest::SetUp();
        platform::Clock::fix(QDateTime(QDate(2024, 2, 9), QTime(10, 0)));
        engineFolder = State.EnginePath;
        ASSERT_TRUE(QDir().mkpath(engineFolder));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(FRASEWELL_TEST_BIN_DIR "/fake_engine"), engineFolder + "parsivo2"));
        click("QUIZ_E12");
        ASSERT_EQ(State.CurrentUnitId, "E12");
        shownAtStart = answers.shown().size();
    }

    // The messages shown since the set-up.
    QStringList messages() const { return answers.shown().mid(shownAtStart); }

    void script(const QString& lines) const {
        testsupport::writeFile(engineFolder + "fake_engine.txt", lines.toUtf8());
    }

    // The learner's Enter in the answer box holding `sentence`.
    void pressEnter(const QString& sentence) {
        form->txtInput->setText(sentence);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(form->txtInput, &enter);
    }

    QString engineLog() const {
        return QString::fromUtf8(
            testsupport::readFile(engineFolder + "fake_engine.log").value_or(QByteArray()));
    }

    QString engineFolder;
    testsupport::MessageBoxScript answers;
    qsizetype shownAtStart = 0;
};

} // namespace

TEST_F(EngineExchangeTest, EachKindOfReplyIsShownAndStoredOrEndsWithMessage39) {
    struct Case {
        const char* name;
        const char* script;
        bool replies;
        const char* shown; // text of the verdict page
    };
    const Case cases[] = {
        {"mistake", "reply=mistake\nerrcode=1302\nmarked=She *live* here .", true, "句子有錯誤"},
        {"correct", "reply=correct", true, "句子正確"},
        {"silent", "reply=silent", false, ""},
        {"outside its folder", "reply=outside", false, ""},
        {"link out of its folder", "reply=symlink", false, ""},
        {"the old path again", "reply=same", false, ""},
        {"a file that is not there", "reply=missing", false, ""},
        {"-1", "reply=minus1", false, ""},
    };
    // A reply left from an earlier sentence: the path of a result that exists.
    const QString earlier = engineFolder + "earlier.htm";
    testsupport::writeFile(earlier, "\r\nold");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const auto db = platform::Database::openFile(userDb());
            for (const char* table : {"errsentence", "UserSntn", "mistakes"})
                ASSERT_TRUE(db->exec(QString("DELETE FROM ") + table));
        }
        setEngineValue("htm4kez", earlier);
        form->webMain->WriteDocument("<html><body>before</body></html>");
        ASSERT_TRUE(showsText(form->webMain, "before"));
        script(c.script);
        // A reply is waited for the full 15 seconds; silence needs only to be recognised.
        form->tmrEngineResponse->setInterval(c.replies ? 1000 : 40);
        const qsizetype before = messages().size();

        pressEnter("She live here .");

        const QStringList shown = messages().mid(before);
        const qint64 sentences = count(userDb(), "SELECT COUNT(*) FROM errsentence") +
                                 count(userDb(), "SELECT COUNT(*) FROM UserSntn");
        if (!c.replies) {
            EXPECT_EQ(shown, QStringList{"39"});
            EXPECT_EQ(sentences, 0);
            EXPECT_EQ(count(userDb(), "SELECT COUNT(*) FROM mistakes"), 0);
            EXPECT_TRUE(showsText(form->webMain, "before"));
            EXPECT_NE(engineValue("htm4kez"), "");
            EXPECT_TRUE(QFileInfo::exists(earlier));
            continue;
        }
        EXPECT_TRUE(shown.isEmpty()) << shown.join(',').toStdString();
        EXPECT_TRUE(showsText(form->webMain, QString::fromUtf8(c.shown)));
        EXPECT_EQ(engineValue("htm4kez"), "");
        EXPECT_TRUE(QDir(engineFolder).entryList({"result_*"}).isEmpty());
        EXPECT_EQ(sentences, 1);
    }
    EXPECT_EQ(engineLog().count("token=valid"), int(std::size(cases)));
}

TEST_F(EngineExchangeTest, AMistakeStoresTheMarkedSentenceAndRaisesItsCode) {
    script("reply=mistake\nerrcode=1302\nmarked=She *live* here .");
    pressEnter("She live here .");
    pressEnter("She live here .");
    EXPECT_EQ(count(userDb(),
                    "SELECT COUNT(*) FROM errsentence WHERE sentence = ? AND errcode = '1302' "
                    "AND sdate = '2024/2/9' AND flag = 'N'",
                    {"She *live* here ."}),
              2);
    EXPECT_EQ(count(userDb(), "SELECT times FROM mistakes WHERE errcode = '1302'"), 2);
    EXPECT_EQ(count(userDb(), "SELECT COUNT(*) FROM mistakes"), 1);
    EXPECT_EQ(count(userDb(), "SELECT COUNT(*) FROM UserSntn"), 0);
    // The analysis program got the sentence, the question and a token of the shared rule.
    const QString log = engineLog();
    EXPECT_TRUE(
        QRegularExpression("argument=beta,[0-9]{6}\ntoken=valid\nsentence=She live here .\nqcode=E12\n")
            .match(log)
            .hasMatch())
        << log.toStdString();
}

TEST_F(EngineExchangeTest, ACorrectSentenceIsStoredOncePerQuestionWithItsApostrophesTurned) {
    script("reply=correct");
    pressEnter(" I'm here . ");
    pressEnter(" I'm here . ");
    EXPECT_TRUE(engineLog().contains("sentence=I'm here .\n")); // the registry keeps the apostrophe
    EXPECT_EQ(count(userDb(), "SELECT COUNT(*) FROM UserSntn"), 1);
    EXPECT_EQ(testsupport::queryValue(userDb(), "SELECT Sentence FROM UserSntn").toString(),
              " I" + kRightQuote + "m here . ");
    EXPECT_EQ(testsupport::queryValue(userDb(), "SELECT qcode || '|' || sdate FROM UserSntn").toString(),
              "E12|2024/2/9");

    click("QUIZ_E13");
    pressEnter(" I'm here . ");
    EXPECT_EQ(count(userDb(), "SELECT COUNT(*) FROM UserSntn"), 2);
}

TEST_F(EngineExchangeTest, EnterSendsOnlyAFilledBoxAndOneSentenceAtATime) {
    script("reply=silent");
    form->tmrEngineResponse->setInterval(40);
    pressEnter("   ");
    pressEnter("");
    EXPECT_EQ(engineLog(), "");
    EXPECT_TRUE(messages().isEmpty());

    // A second Enter while the first sentence waits is refused.
    QTimer::singleShot(100, form, [this] { pressEnter("Second ."); });
    pressEnter("First .");
    EXPECT_EQ(engineLog().count("argument="), 1);
    EXPECT_TRUE(engineLog().contains("sentence=First ."));
    EXPECT_EQ(messages(), QStringList{"39"});
}

TEST_F(EngineExchangeTest, AMissingProgramFallsBackToTheDataRootFolder) {
    State.EnginePath = sandbox.root() + "/elsewhere/";
    script("reply=correct");
    pressEnter("Go .");
    EXPECT_EQ(State.EnginePath, State.DataRoot + "/parsivo/");
    EXPECT_EQ(engineValue("SYSPATH"), State.DataRoot + "/parsivo/");
    // The program of the fallback folder answered.
    EXPECT_EQ(count(userDb(), "SELECT COUNT(*) FROM UserSntn"), 1);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(EngineExchangeTest, AProgramThatCannotRunIsToldAtOnceAndNothingIsWaitedFor) {
    const QString program = engineFolder + "parsivo2";
    const struct {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"missing", [&] { QFile::remove(program); }},
        {"not executable",
         [&] { QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner); }},
    };
    script("reply=correct");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(program);
        ASSERT_TRUE(QFile::copy(QStringLiteral(FRASEWELL_TEST_BIN_DIR "/fake_engine"), program));
        c.spoil();
        const qsizetype before = messages().size();
        QElapsedTimer waited;
        waited.start();

        pressEnter("Go .");

        // The wait for a reply would last 15 ticks of a second.
        EXPECT_LT(waited.elapsed(), 15000);
        EXPECT_EQ(messages().mid(before), QStringList{"38"});
        EXPECT_FALSE(form->tmrEngineResponse->isActive());
        EXPECT_EQ(count(userDb(), "SELECT COUNT(*) FROM UserSntn"), 0);
        EXPECT_EQ(engineLog(), "");
    }
    EXPECT_FALSE(frmMessage::MessageText("38").isEmpty());
}

// A result page is shown whole up to the bound of the pages read from disk, in either script; one
// longer than any real page is not read and leaves the view blank. The verdict is stored either way,
// and the previous sentence's page never stays.
TEST_F(EngineExchangeTest, AResultPageUpToTheBoundIsShownWholeAndOneOverItIsRemovedUnread) {
    const qint64 MiB = 1024 * 1024;
    const QString chinese = QString::fromUtf8("字");
    const struct {
        const char* name;
        QString padText; // one Big5 character takes two bytes
        qint64 padding;
        bool shown;
    } cases[] = {
        {"ASCII, 1 MB", "lorem ipsum ", MiB, true},
        {"ASCII, 3.9 MB", "lorem ipsum ", 39 * MiB / 10, true},
        {"Big5, 3.9 MB", chinese, 39 * MiB / 10 / 2, true},
        {"ASCII, 4.1 MB", "lorem ipsum ", 41 * MiB / 10, false},
        {"Big5, 4.1 MB", chinese, 41 * MiB / 10 / 2, false},
    };
    int errors = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script("reply=correct\npage=<p>previous verdict</p>");
        pressEnter("First .");
        ASSERT_TRUE(showsText(form->webMain, "previous verdict"));
        script(QString("reply=mistake\nerrcode=1302\npage=<p>verdict-end</p>\npadding=%1\npadtext=%2")
                   .arg(c.padding)
                   .arg(c.padText));

        pressEnter("She live here .");

        EXPECT_TRUE(messages().isEmpty()) << messages().join(',').toStdString();
        EXPECT_TRUE(QDir(engineFolder).entryList({"result_*"}).isEmpty());
        EXPECT_EQ(count(userDb(), "SELECT COUNT(*) FROM errsentence WHERE errcode = '1302'"), ++errors);
        // Millions of characters take the engine a while to lay out on a busy machine.
        ASSERT_TRUE(platform::pumpUntil([this] { return !form->webMain->Busy(); }, 4 * kWaitMs));
        const QString text = js(form->webMain, "document.body ? document.body.innerText : ''").toString();
        if (c.shown) {
            EXPECT_TRUE(text.endsWith("verdict-end"));
            EXPECT_GE(text.size(), c.padding - 1);
        } else {
            EXPECT_EQ(text.toStdString(), "");
        }
    }
}

// The result page comes from another program: its links to the program's list work when the learner
// clicks them, but it opens no window, takes the main view nowhere, reaches no host, and its scripts
// open nothing of the program's.
TEST_F(EngineExchangeTest, AResultPageStaysInTheMainView) {
    testsupport::FakeWebService web;
    const QString away = web.url("away.htm");
    const QString local = QUrl::fromLocalFile(sandbox.dataRoot() + "/away.htm").toString();
    testsupport::writeFile(sandbox.dataRoot() + "/away.htm", "<html><body>away</body></html>");
    script("reply=mistake\nerrcode=1302\npage=<p>verdict</p>"
           // clear of the explanation window that the exercise's choice opened
           "<a id='list' href='cmd:errcode:1302' style='position: fixed; top: 5px; right: 5px'>list</a><img "
           "src='" +
           web.url("picture.gif") + "'><iframe name='x'></iframe><form target='x' method='post' action='" +
           web.url("form-into-frame") +
           "'><input name='learner' value='secret-sentence'></form>"
           "<script>window.opened = window.open('" +
           away + "'); location.href = '" + local + "'; location.replace('" + away + "'); fetch('" +
           web.url("fetch") +
           "'); document.forms[0].submit(); document.getElementById('list').click(); "
           "setInterval(function () { location = 'cmd:errcode:1101'; }, 20); "
           "setTimeout(function () { location.href = '" +
           away + "'; location = 'file:///etc/passwd'; }, 0);</script>");

    pressEnter("She live here .");

    ASSERT_TRUE(showsText(form->webMain, "verdict"));
    EXPECT_EQ(js(form->webMain, "window.opened === null").toBool(), true);
    for (const QString& attempt :
         QStringList{"location.href = '" + away + "'", "location.replace('" + local + "')",
                     "window.open('" + away + "') === null"})
        js(form->webMain, attempt);
    platform::pumpUntil([] { return false; }, 500);
    EXPECT_TRUE(web.requests().isEmpty()) << web.requests().value(0).target.toStdString();
    EXPECT_FALSE(frmErrSentence::exists());
    EXPECT_TRUE(showsText(form->webMain, "verdict"));
    EXPECT_EQ(form->webMain->LocationURL(), "about:blank");

    ASSERT_TRUE(testsupport::clickElement(form->webMain, "list"));
    EXPECT_TRUE(platform::pumpUntil([] { return frmErrSentence::exists(); }, kWaitMs));
    frmErrSentence::unload();
}

// The analysis folder may hold a pipe, on which reading would wait for a writer without end. A result
// page whose picture, frame or script reads one holds up neither the next verdict's page nor the tabs.
TEST_F(EngineExchangeTest, AResultPageThatReadsAPipeHoldsUpNoLaterPage) {
    testsupport::writeFile(mdlCommon::CourseRoot() + "/manual/study.tmp.htm",
                           platform::cp950Encode(QString::fromUtf8("<p>進度總覽 ##today##</p>")));
    const QByteArray pipe = QFile::encodeName(engineFolder + "pipe.htm");
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // Should a reader wait on the pipe all the same, a writer that comes and goes lets it go.
    const auto releaseReaders =
        qScopeGuard([&pipe] { ::close(::open(pipe.constData(), O_RDWR | O_NONBLOCK)); });
    const QString address = QUrl::fromLocalFile(QString::fromUtf8(pipe)).toString();
    script("reply=mistake\nerrcode=1302\npage=<p>verdict</p><img src='" + address + "'><iframe src='" +
           address + "'></iframe><script>var request = new XMLHttpRequest(); request.open('GET', '" +
           address + "', false); try { request.send(); } catch (e) {}</script>");
    pressEnter("She live here .");
    EXPECT_TRUE(showsText(form->webMain, "verdict"));

    script("reply=correct\npage=<p>next verdict</p>");
    pressEnter("She lives here .");
    EXPECT_TRUE(showsText(form->webMain, "next verdict"));
    ASSERT_TRUE(testsupport::clickAt(form, form->picInfoMenu[MainLayout::ProgressTab], form->picInfoArea));
    EXPECT_TRUE(showsText(form->webMain, QString::fromUtf8("進度總覽")));
}

namespace {

// A result page whose scripts would open a window.
struct WindowOpeningPage {
    const char* name;
    const char* page;
    bool endless; // its script never ends
};

void PrintTo(const WindowOpeningPage& page, std::ostream* out) {
    *out << page.name;
}

class AResultPage : public EngineExchangeTest, public ::testing::WithParamInterface<WindowOpeningPage> {
protected:
    // The info tabs drawn chosen.
    QList<qint16> tabsDrawnChosen() const {
        QList<qint16> chosen;
        for (qint16 i = 0; i < form->picInfoMenu.size(); ++i)
            if (samePicture(form->picInfoMenu[i]->pixmap(), form->imgInfoMenuOn))
                chosen << i;
        return chosen;
    }
};

} // namespace

// A result page opens no window of any kind, whatever its scripts ask, and the main window goes on
// answering: the next verdict shows, and the learner's pick of 進度總覽 shows the progress page with
// that tab drawn chosen, also after a page that asks on leaving or while a loop of questions runs,
// which is stopped as any script that never ends.
TEST_P(AResultPage, OpensNoWindowAndTheTabsAnswer) {
    const WindowOpeningPage& c = GetParam();
    testsupport::writeFile(mdlCommon::CourseRoot() + "/manual/study.tmp.htm",
                           platform::cp950Encode(QString::fromUtf8("<p>進度總覽 ##today##</p>")));
    const testsupport::ViewWindows windows(form->webMain);
    for (const bool toProgress : {true, false}) {
        SCOPED_TRACE(toProgress ? "then 進度總覽" : "then the next verdict");
        script(QString("reply=mistake\nerrcode=1302\npage=<p id='verdict'>verdict</p>") + c.page);
        pressEnter("She live here .");
        ASSERT_TRUE(platform::pumpUntil([this] { return !form->webMain->Busy(); }, 4 * kWaitMs));
        if (c.endless) {
            platform::pumpUntil([] { return false; }, 300);
        } else {
            ASSERT_TRUE(showsText(form->webMain, "verdict"));
            // The learner's click on the page, after which the engine would ask on leaving it.
            ASSERT_TRUE(testsupport::clickElement(form->webMain, "verdict"));
        }
        if (toProgress) {
            ASSERT_TRUE(
                testsupport::clickAt(form, form->picInfoMenu[MainLayout::ProgressTab], form->picInfoArea));
        } else {
            script("reply=correct\npage=<p>next verdict</p>");
            pressEnter("She lives here .");
        }
        // A loop is stopped within seconds of the processor, which a busy machine hands out slowly.
        EXPECT_TRUE(platform::pumpUntil([this] { return !form->webMain->Busy(); }, 4 * kWaitMs));
        EXPECT_TRUE(showsText(form->webMain, toProgress ? QString::fromUtf8("進度總覽") : "next verdict"));
        if (toProgress) {
            EXPECT_TRUE(QUrl(form->webMain->LocationURL()).path().endsWith("/manual/study.htm"));
            EXPECT_EQ(tabsDrawnChosen(), QList<qint16>{MainLayout::ProgressTab});
        }
    }
    EXPECT_TRUE(windows.opened().isEmpty()) << windows.opened().join(", ").toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(WindowOpeningPages, AResultPage, ::testing::Values(
    WindowOpeningPage{"AnAlertLoop",
                      "<script>addEventListener('load', function () { setTimeout(function () { for (;;) "
                      "alert('again'); }, 50); });</script>",
                      true},
    WindowOpeningPage{"ConfirmAndPrompt", "<script>confirm('Keep it?'); prompt('Your name?');</script>", false},
    WindowOpeningPage{"AQuestionOnLeaving",
                      "<script>addEventListener('beforeunload', function (e) { e.preventDefault(); "
                      "e.returnValue = 'stay'; });</script>",
                      false}),
    [](const ::testing::TestParamInfo<WindowOpeningPage>& info) { return std::string(info.param.name); });
// clang-format on

TEST(EngineExchange, DuplicateRuleComparesSentencesAfterTheApostropheTurns) {
    testsupport::Sandbox sandbox;
    const QString db = sandbox.dataRoot() + "/u.mdb";
    testsupport::createDatabase(db, testsupport::Schema::User);
    const QString conn = "Data Source=" + db + ";";
    const auto store = [&](const char* sentence, const char* question) {
        return EngineExchange::Store(conn,
                                     EngineExchange::ReadVerdict("0", "0", QString::fromUtf8(sentence), ""),
                                     question, "2024/1/1", "id");
    };
    EXPECT_TRUE(store("Tom's book .", "Q1"));
    EXPECT_TRUE(store("Tom’s book .", "Q1")); // already stored: its apostrophe was turned
    EXPECT_TRUE(store("Tom's book .", "Q2"));
    EXPECT_EQ(testsupport::queryValue(db, "SELECT COUNT(*) FROM UserSntn").toInt(), 2);
    EXPECT_FALSE(EngineExchange::Store("Data Source=/nowhere/u.mdb;", {}, "Q1", "2024/1/1", "id"));

    // findMistake: only "0" is a correct sentence.
    for (const char* mistake : {"1", "", " x "})
        EXPECT_TRUE(EngineExchange::ReadVerdict(mistake, "E", "s", "m").mistake) << mistake;
    EXPECT_FALSE(EngineExchange::ReadVerdict(" 0 ", "E", "s", "m").mistake);
}

TEST(EngineExchange, LaunchTokenKeepsItsRule) {
    const double draws[] = {0.0, 0.999999, 0.5, 0.25};
    int next = 0;
    platform::Random::replace([&] { return draws[next++ % 4]; });
    EXPECT_EQ(EngineExchange::LaunchToken(), "109990"); // 10 × 99 = 990
    EXPECT_EQ(EngineExchange::LaunchToken(), "553260"); // 55 × 32 = 1760
    platform::Random::replace({});
    EXPECT_EQ(EngineExchange::Arguments("beta", "553260"), QStringList{"beta,553260"});
}
