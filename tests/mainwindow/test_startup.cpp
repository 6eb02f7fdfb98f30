/*
 * Runs the program's start-up against a fake web service, scripted message boxes and a sandboxed
 * data root, and checks what the learner is told, which pages are asked and whether the main
 * window opens or the program ends. Creating frmStartup runs the whole sequence, so settings,
 * service replies, answers and the main form opener must be in place before that call. The
 * windows, the opener and the instance lock are shared by the process, and closeStartupWindows
 * resets them between runs. Cases that need a full disk, a missing converter or two running copies
 * use child processes.
 */
#include "Cp950.h"
#include "FakeWebService.h"
#include "Files.h"
#include "FullDisk.h"
#include "HttpClient.h"
#include "InstalledCourseFiles.h"
#include "MessageBoxScript.h"
#include "PumpUntil.h"
#include "Sandbox.h"
#include "SharedState.h"
#include "SingleInstance.h"
#include "TimeAllowance.h"
#include "VersionCheck.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "frmSplash.h"
#include "frmStartup.h"
#include "mdlRegistry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

using mdlCommon::State;

using testsupport::FakeWebService;

namespace {

const QString kHost = "updates.example.org";

// Calls the decision alone, without network or windows. An offer is a message number with the
// command word for the updater, and both are empty when nothing is offered.
TEST(VersionCheckTest, TheServiceRepliesDecideTheOffer) {
    const struct {
        const char* name;
        const char* version;
        const char* major;
        const char* message; // "" = no offer
        const char* word;
    } cases[] = {
        {"next revision", "2.3903.202", "2.3903.201", "4", "qev_updater"},
        {"same version", "2.3903.201", "2.3903.201", "", ""},
        {"older revision", "2.3903.200", "2.3903.201", "", ""},
        {"leading zero, same number", "2.3903.0201", "", "", ""},
        {"parts compare as numbers", "2.3903.2000", "", "4", "qev_updater"},
        {"two-digit major", "10.0.0", "", "4", "qev_updater"},
        {"one more part", "2.3903.201.1", "", "4", "qev_updater"},
        {"flag digit 9", "2.3993.1", "2.3903.201", "47", "qev_reinstaller"},
        {"flag digit other", "2.3904.1", "2.3903.201", "4", "qev_updater"},
        {"newer major wins over the version", "2.3903.202", "3.0.0", "47", "qev_reinstaller"},
        {"newer major whatever the version", "ERROR: db", "3.0.0", "47", "qev_reinstaller"},
        {"older major, newer version", "2.3903.202", "2", "4", "qev_updater"},
        {"reply trimmed", " 2.3903.202\r\n", "2.3903.201\r\n", "4", "qev_updater"},
        {"error text", "ERROR: db", "ERROR: db", "", ""},
        {"empty reply", "", "", "", ""},
        {"web page", "<html>", "<html>", "", ""},
        {"empty part", "2..3", "9.", "", ""},
        {"letters", "2.3903.2a", "3e5", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The running version is fixed at 2.3903.201. Both 2.3993.1 and 2.3904.1 are newer, but
        // the first has a 9 as the third digit of its second part and gives message 47 with the
        // reinstaller, while the second gives 4 with the updater. A reply with an empty part or a
        // letter in it counts as no version at all.
        const VersionCheck::Offer offer = VersionCheck::DecideOffer(c.version, c.major, "2.3903.201");
        EXPECT_EQ(offer.messageId, c.message);
        EXPECT_EQ(offer.commandWord, c.word);
    }
    EXPECT_EQ(VersionCheck::RunningVersion(), "2.3903.201");
}

// The web service as the start-up meets it: the version page answers by the "type" asked for;
// offline, the connection check gets no "ONLINE".
void scriptVersionService(FakeWebService& service, bool online, const QByteArray& version,
                          const QByteArray& major) {
    if (online)
        service.reply("p_getconn.asp", "ONLINE 2012/01/31");
    // One page serves both questions, so the reply is chosen by the request's type field.
    service.replyWhen("p_getversion.asp", "type", "qev", version);
    service.replyWhen("p_getversion.asp", "type", "qevbig", major);
}

// Each request as its page, and the type asked for when there is one.
QStringList pagesAsked(const FakeWebService& service) {
    QStringList pages;
    for (const auto& request : service.requests()) {
        const QString type = request.field("type");
        // The leading slash is dropped, so a request for /p_getversion.asp with type qev is listed
        // as "p_getversion.asp qev".
        pages << request.path.mid(1) + (type.isEmpty() ? QString() : ' ' + type);
    }
    return pages;
}

// Closes what a start-up left open.
void closeStartupWindows() {
    // The opener goes first because the tests' lambdas refer to their local variables. With none
    // set, the start-up opens the real main window, which the hung service test relies on.
    frmStartup::SetMainFormOpener({});
    frmSplash::unload();
    frmMessage::unload();
    frmStartup::unload();
    frmMain::unload();
    // Windows may close over several timer ticks, as the splash does when it fades out, so events
    // are pumped until both are gone.
    platform::pumpUntil([] { return !frmSplash::exists() && !frmMessage::exists(); },
                        testsupport::allowMs(2000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The tests run many start-ups in one process, so the lock is given back here for the next one
    // to take.
    platform::releaseSingleInstance();
}

// An install folder of its own (App.Path), so that the start-up installs no updater of the build.
class InstallFolder {
public:
    // The variable holds for the whole process and is removed by the destructor, so the object has
    // to live until the start-up under test is over.
    explicit InstallFolder(const testsupport::Sandbox& sandbox) {
        QDir().mkpath(sandbox.root() + "/install");
        qputenv("FRASEWELL_APP_PATH", QFile::encodeName(sandbox.root() + "/install"));
    }
    ~InstallFolder() { qunsetenv("FRASEWELL_APP_PATH"); }
};

// An updater that writes its working folder and its arguments, one a line, to the report file.
void installFakeUpdater(const testsupport::Sandbox& sandbox, const QString& report) {
    const QString path = sandbox.dataRoot() + "/Varmidor/updater";
    QDir().mkpath(sandbox.dataRoot() + "/Varmidor");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The report is written under another name and then moved into place. A test that waits for
    // the report to exist therefore never reads half of it. The first line is the working folder,
    // and printf repeats its format for each argument.
    file.write(("#!/bin/sh\n{ pwd; printf '%s\\n' \"$@\"; } > '" + report + ".part' && mv '" + report +
                ".part' '" + report + "'\n")
                   .toUtf8());
    file.close();
    // Without the execute permission the script could not be started as a program.
    file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// A file that cannot be opened gives an empty list, and empty lines are dropped.
QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

class StartupSequenceTest : public ::testing::Test {
protected:
    void TearDown() override { closeStartupWindows(); }
};

TEST_F(StartupSequenceTest, TheVersionCheckOffersAndHandsOverOrShowsTheMainWindow) {
    // The pages in the order they are asked for. The connection is checked before each of the two
    // version questions, and an offline start stops after the first check, so it matches the first
    // two entries.
    const QStringList online = {"p_publisher_news.asp", "p_getconn.asp", "p_getversion.asp qev",
                                "p_getconn.asp", "p_getversion.asp qevbig"};
    const struct {
        const char* name;
        bool online;
        const char* version;
        const char* major;
        bool updaterPresent;
        const char* answer; // to the offer
        QStringList messages;
        QStringList updaterArguments; // empty: the updater is not started and the main window shows
    } cases[] = {
        {"up to date", true, "2.3903.201", "2.3903.201", true, "YES", {}, {}},
        {"newer version", true, "2.3903.202", "2.3903.201", true, "YES", {"4"}, {"qev_updater", kHost}},
        {"newer major version", true, "2.3903.201", "3.0.0", true, "YES", {"47"}, {"qev_reinstaller", kHost}},
        {"flag digit 9", true, "2.3993.1", "2.3903.201", true, "YES", {"47"}, {"qev_reinstaller", kHost}},
        {"offer declined", true, "2.3903.202", "2.3903.201", true, "NO", {"4"}, {}},
        {"updater missing", true, "2.3903.202", "2.3903.201", false, "YES", {"4", "5"}, {}},
        {"offline", false, "2.3903.202", "2.3903.202", true, "YES", {"1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new sandbox and service, so neither files nor recorded requests carry
        // over.
        testsupport::Sandbox sandbox;
        const InstallFolder install(sandbox);
        FakeWebService service;
        scriptVersionService(service, c.online, c.version, c.major);
        sandbox.writeSettings(
            {{"ServerBaseUrl", service.baseUrl()}, {"AccessKey", "k"}, {"UpdateHost", kHost}});
        const QString report = sandbox.root() + "/updater-report";
        if (c.updaterPresent)
            installFakeUpdater(sandbox, report);

        testsupport::MessageBoxScript script;
        // Both possible offers get the case's answer, and the list of shown messages tells which
        // one came up.
        for (const char* offer : {"4", "47"})
            script.answer(offer, c.answer);
        // Every question waits until the splash has fully faded in.
        QList<qint16> splashAlphaAtMessages;
        // The connection ends with this object at the end of the case, so the notifier, which
        // lives on, does not call a lambda whose variables are gone.
        QObject context;
        QObject::connect(&frmMessage::notifier(), &frmMessageNotifier::shown, &context,
                         [&](const QString&, bool progress) {
                             // Progress windows are left out. For the other messages the splash's
                             // opacity is noted, or -1 when there is no splash.
                             if (!progress)
                                 splashAlphaAtMessages
                                     << (frmSplash::exists() ? frmSplash::instance().alpha() : -1);
                         });
        int mainFormShown = 0;
        // Both flags start opposite to the expected result, so they pass only if the opener really
        // ran and saw the right state.
        bool busyWhenShown = true;
        bool splashWhenShown = false;
        frmStartup::SetMainFormOpener([&] {
            ++mainFormShown;
            busyWhenShown = State.StartupBusy;
            splashWhenShown = frmSplash::exists();
        });

        // The start-up runs to its end inside this call, message boxes included, so the checks can
        // follow at once.
        frmStartup::instance();

        EXPECT_EQ(State.Edition, "QEV");
        EXPECT_EQ(script.shown(), c.messages);
        // One value of 240, the end of the fade-in, is expected for each message. With no messages
        // both lists are empty.
        EXPECT_EQ(splashAlphaAtMessages, QList<qint16>(c.messages.size(), 240));
        EXPECT_EQ(pagesAsked(service), c.online ? online : online.mid(0, 2));
        // The opener given above stands in for the main window, so the real one must not be
        // created.
        EXPECT_FALSE(frmMain::exists());
        const bool handedOver = !c.updaterArguments.isEmpty();
        // Only an accepted offer with an updater present ends the program. A declined offer and a
        // missing updater both go on to the main window, the latter after the further message 5.
        EXPECT_EQ(frmStartup::EndRequested(), handedOver);
        // Handing over gives the instance lock back: the updater may start the new version at once.
        EXPECT_EQ(QFile::exists(sandbox.dataRoot() + "/frasewell.lock"), !handedOver);
        if (handedOver) {
            EXPECT_EQ(mainFormShown, 0);
            EXPECT_FALSE(frmSplash::exists()) << "every window is closed at the hand-over";
            EXPECT_TRUE(platform::programEnding());
            // The event loop returns, and the program with it; the updater runs on.
            platform::clearQuit();
            // The updater is a process of its own and may still be running when the start-up
            // returns, so the report is waited for.
            ASSERT_TRUE(platform::pumpUntil([&] { return QFile::exists(report); }, 10000));
            // The updater is started in the root folder, so the report reads, for example, "/",
            // "qev_updater" and the update host.
            EXPECT_EQ(readLines(report), QStringList{"/"} + c.updaterArguments);
        } else {
            EXPECT_EQ(mainFormShown, 1);
            EXPECT_FALSE(busyWhenShown);
            EXPECT_TRUE(splashWhenShown) << "the splash stays until the main window has been set up";
            EXPECT_FALSE(QFile::exists(report));
        }
        // Closing here, and not only in TearDown, frees the windows and the lock for the next case
        // while this case's variables still exist.
        closeStartupWindows();
    }
}

// Settings that name no course service make an installation that is offline by choice: it starts
// without a version check and without a word of the network.
TEST_F(StartupSequenceTest, SettingsThatNameNoServiceStartWithoutANetworkMessage) {
    testsupport::Sandbox sandbox;
    const InstallFolder install(sandbox);
    // ServerBaseUrl is left out, which is what makes this installation offline. The update host
    // and the updater below are present, so their absence is not the reason that no hand-over
    // takes place.
    sandbox.writeSettings({{"AccessKey", "k"}, {"UpdateHost", kHost}});
    const QString report = sandbox.root() + "/updater-report";
    installFakeUpdater(sandbox, report);
    testsupport::MessageBoxScript script;
    int mainFormShown = 0;
    frmStartup::SetMainFormOpener([&] { ++mainFormShown; });

    frmStartup::instance();

    // This differs from the offline case of the version check, where a service is named but does
    // not answer as online and message 1 is shown.
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(mainFormShown, 1);
    EXPECT_FALSE(frmStartup::EndRequested());
    EXPECT_FALSE(QFile::exists(report));
}

TEST_F(StartupSequenceTest, AHungServiceCostsTheStartUpOneShortWait) {
    testsupport::Sandbox sandbox;
    const InstallFolder install(sandbox);
    FakeWebService service;
    // Every page listed accepts the request and then gives no answer, so each one asked would cost
    // a wait of its own.
    for (const char* page :
         {"p_publisher_news.asp", "p_getconn.asp", "p_getversion.asp", "p_qev_getcoursever.asp"})
        service.hang(page);
    sandbox.writeSettings({{"ServerBaseUrl", service.baseUrl()}, {"AccessKey", "k"}});
    // The course the learner had last, whose version the main window's set-up checks.
    State.DataRoot = sandbox.dataRoot();
    // The course files and the registry value are placed before the start-up runs, so the State
    // they are found by is filled in by hand.
    State.ProductFolder = "Frasewell";
    State.ProductRegKey = "software\\Varmidor\\Frasewell";
    QDir().mkpath(mdlCommon::CourseRoot());
    coursefiles::install("A1", "Alpha");
    mdlRegistry::RegSetValue(mdlRegistry::HKEY_LOCAL_MACHINE, mdlRegistry::REG_SZ, State.ProductRegKey,
                             "lastCourse", "A1");

    testsupport::MessageBoxScript script;
    QElapsedTimer clock;
    clock.start();
    frmStartup::instance();
    const qint64 elapsed = clock.elapsed();

    // One wait of five seconds, the program's own, and the start-up's work.
    EXPECT_LT(elapsed, 5000 + testsupport::allowMs(7000)) << "one wait of a few seconds, not one per call";
    // Only the first page was asked. After its wait ran out, the connection check, the version
    // questions and the course version check sent nothing more.
    EXPECT_EQ(pagesAsked(service), QStringList({"p_publisher_news.asp"}));
    EXPECT_EQ(script.shown(), QStringList({"1"}));
    // No opener is set in this test, so the real main window is created and its set-up, with the
    // last course, is part of the measured time.
    ASSERT_TRUE(frmMain::exists());
    EXPECT_TRUE(frmMain::instance().isVisible());
    EXPECT_EQ(State.CourseCode, "A1");

    // After the start-up the service is asked again.
    service.reply("p_getconn.asp", "ONLINE 2012/01/31");
    EXPECT_TRUE(mdlCommon::CheckConnection());
    EXPECT_EQ(pagesAsked(service), QStringList({"p_publisher_news.asp", "p_getconn.asp"}));
}

TEST_F(StartupSequenceTest, ADataRootThatCannotBeWrittenIsToldByNameAndTheProgramEnds) {
    testsupport::Sandbox sandbox;
    const InstallFolder install(sandbox);
    testsupport::writeFile(sandbox.root() + "/a-file", "not a folder");
    // Two roots that cannot be created: one would lie below a regular file, and the other is in
    // /proc, where even the superuser cannot make a folder.
    for (const QString& root : {sandbox.root() + "/a-file/data", QStringLiteral("/proc/frasewell-data")}) {
        SCOPED_TRACE(root.toStdString());
        qputenv("FRASEWELL_DATA_ROOT", QFile::encodeName(root));
        testsupport::MessageBoxScript script;
        frmStartup::instance();

        EXPECT_EQ(script.shown(), QStringList({"2981"}));
        // value(0) gives an empty string when no message was shown, so the check fails with its
        // text instead of reading past the end of the list.
        EXPECT_TRUE(script.shownTexts().value(0).contains(root))
            << script.shownTexts().value(0).toStdString();
        EXPECT_TRUE(frmStartup::EndRequested());
        EXPECT_FALSE(frmMain::exists());
        EXPECT_FALSE(frmSplash::exists());
        EXPECT_FALSE(QFileInfo::exists(root));
        // The next root needs a start-up of its own, which means the present frmStartup has to be
        // unloaded first.
        closeStartupWindows();
    }
}

// The learner's start after a crash, and with a lock that cannot be taken at all: the start-up goes
// on, or tells which folder is at fault and ends.
TEST_F(StartupSequenceTest, ALockLeftBehindIsTakenOverAndOneThatCannotBeTakenIsToldByName) {
    const struct {
        const char* name;
        bool folderInTheWay; // else an empty lock, as a crash while it was written leaves it
        QStringList messages;
    } cases[] = {
        {"a lock left by a crash", false, {}},
        {"a folder in the lock's place", true, {"2981"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Sandbox sandbox;
        const InstallFolder install(sandbox);
        FakeWebService service;
        scriptVersionService(service, true, "2.3903.201", "2.3903.201");
        sandbox.writeSettings({{"ServerBaseUrl", service.baseUrl()}, {"AccessKey", "k"}});
        const QString lock = sandbox.dataRoot() + "/frasewell.lock";
        // A folder at the lock's path cannot be opened as a file, whereas the empty file names no
        // owner and can be taken over.
        if (c.folderInTheWay)
            QDir().mkpath(lock);
        else
            testsupport::writeFile(lock, "");
        testsupport::MessageBoxScript script;
        int mainFormShown = 0;
        frmStartup::SetMainFormOpener([&] { ++mainFormShown; });

        frmStartup::instance();

        EXPECT_EQ(script.shown(), c.messages);
        // A case without messages is one in which the program is expected to run on, and the later
        // checks follow from this flag.
        const bool runs = c.messages.isEmpty();
        if (!runs) {
            EXPECT_TRUE(script.shownTexts().value(0).contains(sandbox.dataRoot()));
        }
        EXPECT_EQ(mainFormShown, runs ? 1 : 0);
        EXPECT_EQ(frmStartup::EndRequested(), !runs);
        // isFile is used because in the second case something does exist at this path, but it is
        // the folder. The check stands before closeStartupWindows, which releases the lock.
        EXPECT_EQ(QFileInfo(lock).isFile(), runs) << "the lock is the running program's";
        closeStartupWindows();
    }
}

// A full disk under the data root, played in a child process whose write() fails there: the lock
// cannot be written, so a second copy could not be told; the learner is told instead and the
// program ends.
TEST(FullDiskTest, TheLockThatCannotBeWrittenIsToldByNameAndTheProgramEnds) {
    // Names the next test in full, so renaming that one means changing this string as well.
    testsupport::FullDisk::expectPassesInChild("FullDiskTest.InAChildOnAFullDisk");
}

TEST(FullDiskTest, InAChildOnAFullDisk) {
    // In an ordinary run this test is skipped, because the failing writes exist only in the child.
    if (!testsupport::FullDisk::inChild())
        GTEST_SKIP() << "runs as the child of TheLockThatCannotBeWrittenIsToldByNameAndTheProgramEnds";
    testsupport::Sandbox sandbox;
    const InstallFolder install(sandbox);
    FakeWebService service;
    scriptVersionService(service, true, "2.3903.201", "2.3903.201");
    sandbox.writeSettings({{"ServerBaseUrl", service.baseUrl()}, {"AccessKey", "k"}});
    // The settings are written before this line, while there is still room. With an allowance of
    // 0, the first write under the data root already fails.
    ASSERT_TRUE(testsupport::FullDisk::fillUpAfter(sandbox.dataRoot(), 0));
    testsupport::MessageBoxScript script;
    int mainFormShown = 0;
    frmStartup::SetMainFormOpener([&] { ++mainFormShown; });

    frmStartup::instance();

    EXPECT_EQ(script.shown(), QStringList({"2981"}));
    EXPECT_TRUE(script.shownTexts().value(0).contains(sandbox.dataRoot()));
    EXPECT_EQ(mainFormShown, 0);
    EXPECT_TRUE(frmStartup::EndRequested());
    EXPECT_TRUE(service.requests().isEmpty()) << "nothing was sent";
    // The failed attempt must not leave an empty lock file behind.
    EXPECT_FALSE(QFileInfo::exists(sandbox.dataRoot() + "/frasewell.lock"));
    // Room is made again before the windows are closed and the sandbox is cleared away.
    testsupport::FullDisk::makeRoom();
    closeStartupWindows();
}

// A system without a CP950 converter, played in a child process that preloads a library taking it
// away: the child runs the test below, which skips anywhere else.
TEST(NoCp950ConverterTest, NothingIsSentOrWrittenAndTheStartUpTellsAndEnds) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A preloaded library takes effect only when a process starts, so the converter cannot be
    // taken away from the running test program.
    environment.insert("LD_PRELOAD", QStringLiteral(FRASEWELL_TEST_BIN_DIR) + "/libiconv_without_cp950.so");
    environment.insert("FRASEWELL_TEST_WITHOUT_CP950", "1");
    child.setProcessEnvironment(environment);
    // The child is this same test program, limited by the filter to one test. The name in the
    // filter has to match the test below.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=NoCp950ConverterTest.InAChildWithoutTheConverter"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());

    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // An exit code of 0 is not enough, since a filter that matches nothing and a skipped test also
    // end with 0. The output must therefore name one passed test and no skipped one.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    EXPECT_FALSE(out.contains("SKIPPED")) << out.toStdString();
    // The child converts text several times, so a count of 1 also shows that the message is not
    // repeated.
    EXPECT_EQ(err.count("CP950 text cannot be converted"), 1) << "told on stderr once";
}

TEST(NoCp950ConverterTest, InAChildWithoutTheConverter) {
    if (qEnvironmentVariable("FRASEWELL_TEST_WITHOUT_CP950") != "1")
        GTEST_SKIP() << "runs as the child of NothingIsSentOrWrittenAndTheStartUpTellsAndEnds";
    testsupport::Sandbox sandbox;
    const InstallFolder install(sandbox);
    FakeWebService service;
    // The service would answer as online, so the failed connection check below comes from the
    // missing converter and not from the service.
    service.reply("p_getconn.asp", "ONLINE 2012/01/31");
    sandbox.writeSettings({{"ServerBaseUrl", service.baseUrl()}, {"AccessKey", QString::fromUtf8("金鑰")}});
    // CheckConnection is called below before any start-up has run, so the address is put into
    // State by hand.
    State.ServerBaseUrl = service.baseUrl();
    const QString file = sandbox.dataRoot() + "/node.set";
    testsupport::writeFile(file, "\"U1\"\r\n");

    EXPECT_FALSE(platform::cp950Available());
    EXPECT_TRUE(platform::cp950Encode(QString::fromUtf8("金鑰")).isEmpty()) << "no text of question marks";
    EXPECT_TRUE(platform::cp950Decode("\xaa\xf7").isEmpty()) << "no text of replacement characters";
    EXPECT_FALSE(mdlCommon::CheckConnection());
    EXPECT_FALSE(platform::httpPostForm(service.url("p_getconn.asp"), {{"key", "k"}}).ok);
    // The write must fail before the file is touched: its old bytes are compared below, and the
    // new page must not have been created.
    EXPECT_FALSE(mdlCommon::WriteTextLines(file, {"changed"}));
    EXPECT_FALSE(mdlCommon::WriteBig5File(sandbox.dataRoot() + "/new.htm", "page"));
    EXPECT_FALSE(mdlCommon::ReadTextLines(file).has_value());
    EXPECT_EQ(testsupport::readFile(file), QByteArray("\"U1\"\r\n"));
    EXPECT_FALSE(QFile::exists(sandbox.dataRoot() + "/new.htm"));

    testsupport::MessageBoxScript script;
    frmStartup::instance();
    // The missing converter has a message of its own, 2979, different from the 2981 shown for a
    // data root or lock that cannot be written.
    EXPECT_EQ(script.shown(), QStringList({"2979"}));
    EXPECT_TRUE(frmStartup::EndRequested());
    EXPECT_FALSE(frmMain::exists());
    EXPECT_TRUE(service.requests().isEmpty()) << "nothing was sent";
    closeStartupWindows();
}

// Every file and folder under the roots, with its size and time of change.
QStringList listing(const QStringList& roots) {
    QStringList entries;
    for (const QString& root : roots) {
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            // One line holds path, size and time of change in milliseconds, so a file rewritten
            // with the same length is still noticed by its time.
            entries << QStringLiteral("%1 %2 %3")
                           .arg(info.filePath())
                           .arg(info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch());
        }
    }
    // QDirIterator promises no order, so the lines are sorted to make two listings comparable.
    entries.sort();
    return entries;
}

// Starts the real program twice as separate processes, which inherit this process's environment
// and with it the install folder set above.
TEST(SingleInstanceTest, ASecondStartEndsAtOnceAndTouchesNothing) {
    testsupport::Sandbox sandbox;
    const InstallFolder install(sandbox);
    testsupport::FakeWebService service;
    // The first instance waits in its start-up for the publisher's news, with its files written.
    service.hang("p_publisher_news.asp");
    sandbox.writeSettings({{"ServerBaseUrl", service.baseUrl()}, {"AccessKey", "k"}});
    const QString program = QStringLiteral(FRASEWELL_APP_DIR) + "/Frasewell";

    QProcess first;
    first.start(program, {});
    const auto waitsForNews = [&] {
        // The request is recorded as soon as it arrives, although it is never answered, and that
        // marks the point where the first copy is held.
        for (const auto& request : service.requests())
            if (request.path == "/p_publisher_news.asp")
                return true;
        return false;
    };
    ASSERT_TRUE(platform::pumpUntil(waitsForNews, 60000));
    // Taken while the first copy is held at the news page, so any later difference would come from
    // the second start.
    const QStringList before = listing({sandbox.dataRoot(), sandbox.registryRoot()});
    // Two empty listings would also be equal, so there must be something to compare.
    ASSERT_FALSE(before.isEmpty());

    QProcess second;
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    // Finding another copy running is not an error: the second start ends normally with code 0.
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running) << "the second start did not wait for the first to end";
    EXPECT_EQ(listing({sandbox.dataRoot(), sandbox.registryRoot()}), before);
    // The one request is the first copy's question for the news.
    EXPECT_EQ(service.requests().size(), 1) << "the second start asked the service nothing";

    // The first copy is still held by the unanswered page, so it is killed, and its end is awaited
    // before the sandbox and the service go away.
    first.kill();
    first.waitForFinished(10000);
}

} // namespace
