#include "FakeWebService.h"
#include "MessageBoxScript.h"
#include "PumpUntil.h"
#include "Sandbox.h"
#include "SharedState.h"
#include "SingleInstance.h"
#include "VersionCheck.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "frmSplash.h"
#include "frmStartup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

using mdlCommon::State;

using testsupport::FakeWebService;

namespace {

const QString kHost = "updates.example.org";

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
    service.replyWhen("p_getversion.asp", "type", "qev", version);
    service.replyWhen("p_getversion.asp", "type", "qevbig", major);
}

// Each request as its page, and the type asked for when there is one.
QStringList pagesAsked(const FakeWebService& service) {
    QStringList pages;
    for (const auto& request : service.requests()) {
        const QString type = request.field("type");
        pages << request.path.mid(1) + (type.isEmpty() ? QString() : ' ' + type);
    }
    return pages;
}

// Closes what a start-up left open.
void closeStartupWindows() {
    frmStartup::SetMainFormOpener({});
    frmSplash::unload();
    frmMessage::unload();
    frmStartup::unload();
    frmMain::unload();
    platform::pumpUntil([] { return !frmSplash::exists() && !frmMessage::exists(); }, 2000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::releaseSingleInstance();
}

// An install folder of its own (App.Path), so that the start-up installs no updater of the build.
class InstallFolder {
public:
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
    file.write(("#!/bin/sh\n{ pwd; printf '%s\\n' \"$@\"; } > '" + report + ".part' && mv '" + report +
                ".part' '" + report + "'\n")
                   .toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
}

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
        for (const char* offer : {"4", "47"})
            script.answer(offer, c.answer);
        // Every question waits until the splash has fully faded in.
        QList<qint16> splashAlphaAtMessages;
        QObject context;
        QObject::connect(&frmMessage::notifier(), &frmMessageNotifier::shown, &context,
                         [&](const QString&, bool progress) {
                             if (!progress)
                                 splashAlphaAtMessages
                                     << (frmSplash::exists() ? frmSplash::instance().alpha() : -1);
                         });
        int mainFormShown = 0;
        bool busyWhenShown = true;
        bool splashWhenShown = false;
        frmStartup::SetMainFormOpener([&] {
            ++mainFormShown;
            busyWhenShown = State.StartupBusy;
            splashWhenShown = frmSplash::exists();
        });

        frmStartup::instance();

        EXPECT_EQ(State.Edition, "QEV");
        EXPECT_EQ(script.shown(), c.messages);
        EXPECT_EQ(splashAlphaAtMessages, QList<qint16>(c.messages.size(), 240));
        EXPECT_EQ(pagesAsked(service), c.online ? online : online.mid(0, 2));
        EXPECT_FALSE(frmMain::exists());
        const bool handedOver = !c.updaterArguments.isEmpty();
        EXPECT_EQ(frmStartup::EndRequested(), handedOver);
        // Handing over gives the instance lock back: the updater may start the new version at once.
        EXPECT_EQ(QFile::exists(sandbox.dataRoot() + "/frasewell.lock"), !handedOver);
        if (handedOver) {
            EXPECT_EQ(mainFormShown, 0);
            EXPECT_FALSE(frmSplash::exists()) << "every window is closed at the hand-over";
            ASSERT_TRUE(platform::pumpUntil([&] { return QFile::exists(report); }, 10000));
            EXPECT_EQ(readLines(report), QStringList{"/"} + c.updaterArguments);
        } else {
            EXPECT_EQ(mainFormShown, 1);
            EXPECT_FALSE(busyWhenShown);
            EXPECT_TRUE(splashWhenShown) << "the splash stays until the main window has been set up";
            EXPECT_FALSE(QFile::exists(report));
        }
        closeStartupWindows();
    }
}

// Every file and folder under the roots, with its size and time of change.
QStringList listing(const QStringList& roots) {
    QStringList entries;
    for (const QString& root : roots) {
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            entries << QStringLiteral("%1 %2 %3")
                           .arg(info.filePath())
                           .arg(info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch());
        }
    }
    entries.sort();
    return entries;
}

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
        for (const auto& request : service.requests())
            if (request.path == "/p_publisher_news.asp")
                return true;
        return false;
    };
    ASSERT_TRUE(platform::pumpUntil(waitsForNews, 60000));
    const QStringList before = listing({sandbox.dataRoot(), sandbox.registryRoot()});
    ASSERT_FALSE(before.isEmpty());

    QProcess second;
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running) << "the second start did not wait for the first to end";
    EXPECT_EQ(listing({sandbox.dataRoot(), sandbox.registryRoot()}), before);
    EXPECT_EQ(service.requests().size(), 1) << "the second start asked the service nothing";

    first.kill();
    first.waitForFinished(10000);
}

} // namespace
