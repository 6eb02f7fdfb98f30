#include "Downloader.h"
#include "FullDisk.h"
#include "KilledStaging.h"
#include "Staging.h"
#include "TimeAllowance.h"
#include "Twips.h"
#include "UpdaterRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using testsupport::FakeWebService;
using testsupport::PackageEntry;

namespace {

TEST_F(UpdaterRunTest, TheSignedPackageIsUnpackedIntoTheInstallFolderAndTheNewTrainerStarted) {
    // As installed: the settings lie beside the trainer.
    qunsetenv("FRASEWELL_CONF");
    QFile::rename(sandbox.settingsFile(), m_installDir + "/frasewell.conf");
    const QByteArray package = ProgramPackage();
    Serve("updater", package, Sign(package));

    SystemBoxes boxes;
    QStringList windowAtEnd;
    boxes.whileOpen = [&](const SystemBoxes::Box&) {
        const frmDownload& w = frmDownload::instance();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        windowAtEnd = QStringList{
            w.isVisible() ? "shown" : "hidden",
            QStringLiteral("%1x%2").arg(w.width()).arg(w.height()),
            w.windowFlags().testFlag(Qt::FramelessWindowHint) ? "borderless" : "framed",
            w.windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? "on top" : "not on top",
            w.pos() == QPoint(qRound((screen.width() - w.width()) / 1.5),
                              qRound((screen.height() - w.height()) / 1.5))
                ? "two thirds"
                : "elsewhere",
            w.windowTitle(),
            w.lblCaption->text(),
            w.lblVer->text(),
            w.lblStatus->text(),
            w.lblPercent->text(),
            QString::number(w.picProgressInner->width()),
            w.lstStatus->geometry().left() >= w.width() ? "list unseen" : "list seen",
            w.lstStatus->currentRow() == w.lstStatus->count() - 1 && w.lstStatus->currentItem()->isSelected()
                ? "last line selected"
                : "another line current",
        };
    };
    Run({"qev_updater", host()});

    EXPECT_EQ(Targets(), (QStringList{"GET " + Target("updater"), "GET " + Target("updater") + ".sig"}));
    EXPECT_EQ(StatusLines(), kDownloadLines + QStringList({kUnpacking, kDone}));
    EXPECT_EQ(boxes.shown, QList<SystemBoxes::Box>{InfoBox(kDone)});
    EXPECT_EQ(windowAtEnd,
              (QStringList{"shown", "381x188", "borderless", "on top", "two thirds", U("Frasewell線上更新"),
                           U("Frasewell線上更新"), "2.3903.201", kDone, "100%",
                           QString::number(TwipsToPixels(5220)), "list unseen", "last line selected"}));

    EXPECT_EQ(Started(), (QStringList{"new", "/"}));
    EXPECT_EQ(testsupport::readFile(m_installDir + "/giz/Frasewell.giz"), "the program's own content");
    EXPECT_EQ(testsupport::readFile(m_installDir + "/updater").value_or(QByteArray()).size(), 120000);
    EXPECT_TRUE(QFile::exists(m_installDir + "/frasewell.conf")) << "the installation's settings stay";
    EXPECT_EQ(Leftovers(), QStringList{});
    EXPECT_EQ(frmDownload::ExitCode(), 0);
    EXPECT_FALSE(frmStarter::exists());
}

// An update killed while it unpacked left its staging folder, as large as the update, in the install
// folder: the next update removes it, and nothing that merely looks like it.
TEST_F(UpdaterRunTest, TheNextUpdateRemovesWhatAKilledUpdateStaged) {
    testsupport::writeFile(m_installDir + "/.unpacking-old/kept", "the learner's");
    ASSERT_TRUE(testsupport::leaveKilledUnpacking(m_installDir));
    const QByteArray package = ProgramPackage();
    Serve("updater", package, Sign(package));
    SystemBoxes boxes;
    Run({"qev_updater", host()});

    EXPECT_EQ(boxes.shown, QList<SystemBoxes::Box>{InfoBox(kDone)});
    EXPECT_EQ(testsupport::entryNames(m_installDir),
              QStringList({".unpacking-old", "Frasewell", "giz", "updater"}));
    EXPECT_EQ(testsupport::readFile(m_installDir + "/.unpacking-old/kept"), "the learner's");
}

// A program of the install folder that says who it is when it runs.
QByteArray Saying(const QByteArray& words) {
    return "#!/bin/sh\necho '" + words + "'\n";
}

// What the program said when run; nullopt when it did not start or end well.
std::optional<QByteArray> SaidBy(const QString& program) {
    QProcess process;
    process.start(program, {});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput().trimmed();
}

// An update killed right after any one of its renames, for every rename in turn, leaves a trainer
// and an updater in the install folder that start. The updater's next start makes the folder whole,
// the old programs or the new ones, before anything else (here it is asked for nothing); so does
// what the trainer's start calls on the install folder.
TEST_F(UpdaterRunTest, AnUpdateKilledAtAnyRenameLeavesProgramsThatStartAndTheNextStartMakesThemWhole) {
    using testsupport::Replacement;
    const QString archive = sandbox.root() + "/package.zip";
    ASSERT_TRUE(testsupport::writePackage(
        archive, {
                     {"Frasewell", Saying("new trainer"), PackageEntry::Kind::File, true},
                     {"giz/Frasewell.giz", "new own content"},
                     {"ui/10.gif", "new picture"},
                     {"ui/11.gif", "added picture"},
                     {"updater", Saying("new updater"), PackageEntry::Kind::File, true},
                 }));
    const auto writeOld = [this] {
        QDir(m_installDir).removeRecursively();
        WriteProgram(m_installDir + "/Frasewell", Saying("old trainer"));
        WriteProgram(m_installDir + "/updater", Saying("old updater"));
        testsupport::writeFile(m_installDir + "/giz/Frasewell.giz", "old own content");
        testsupport::writeFile(m_installDir + "/ui/10.gif", "old picture");
    };
    writeOld();
    const QStringList oldFiles = testsupport::filesWithDigests(m_installDir);
    ASSERT_EQ(testsupport::runReplacement(Replacement::Update, archive, m_installDir, 0),
              testsupport::RunEnd::Finished);
    const QStringList newFiles = testsupport::filesWithDigests(m_installDir);
    ASSERT_NE(newFiles, oldFiles);

    const struct {
        const char* name;
        std::function<void()> start;
    } starts[] = {
        {"the updater's start",
         [this] {
             Run({"qev_Updater", host()});
             frmDownload::unload();
         }},
        {"what the trainer's start calls",
         [this] { platform::UnpackingFolder::removeLeftovers(m_installDir); }},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        const int renames =
            testsupport::killAtEveryRename(Replacement::Update, archive, m_installDir, writeOld, [&] {
                for (const auto& [file, who] :
                     {std::pair("Frasewell", "trainer"), std::pair("updater", "updater")}) {
                    const std::optional<QByteArray> said = SaidBy(m_installDir + '/' + file);
                    EXPECT_TRUE(said == QByteArray("old ") + who || said == QByteArray("new ") + who)
                        << file << " said: " << said.value_or("nothing, it did not start").toStdString();
                }
                s.start();
                const QStringList files = testsupport::filesWithDigests(m_installDir);
                EXPECT_TRUE(files == oldFiles || files == newFiles) << files.join('\n').toStdString();
            });
        EXPECT_GE(renames, 5) << "each entry's move, at least";
    }
}

// Whatever failed, the learner is not left without the trainer: the one installed starts again.
TEST_F(UpdaterRunTest, AFailedDownloadOrARefusedFileRunsNothingNewAndStartsTheInstalledTrainer) {
    const QByteArray package = ProgramPackage();
    const QByteArray small(102399, 'x');
    const struct {
        const char* name;
        std::function<void()> serve;
        bool refusedHost;
        QStringList lines;
        QList<SystemBoxes::Box> boxes;
    } cases[] = {
        {"102,399 bytes",
         [&] { Serve("updater", small, Sign(small)); },
         false,
         kDownloadLines,
         {InfoBox(kErrorText)}},
        {"signed by another key",
         [&] {
             Serve("updater", package,
                   platform::signData(package, platform::generateSigningKey().privateKey));
         },
         false,
         kDownloadLines,
         {InfoBox(kErrorText)}},
        {"signature of other bytes",
         [&] { Serve("updater", package, Sign(package + "x")); },
         false,
         kDownloadLines,
         {InfoBox(kErrorText)}},
        {"no signature",
         [&] { Serve("updater", package, std::nullopt); },
         false,
         kDownloadLines,
         {InfoBox(kErrorText)}},
        {"404",
         [&] { Serve("updater", "not found", Sign(package), 404); },
         false,
         kFailedLines,
         {DownloadErrorBox(static_cast<qint32>(0x800C0005u), "Resource Not Found.")}},
        {"refused connection",
         [&] { Serve("updater", package, Sign(package)); },
         true,
         kFailedLines,
         {DownloadErrorBox(static_cast<qint32>(0x800C0004u), "Cannot Connect")}},
    };
    const QStringList installed = QDir(m_installDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(report());
        c.serve();
        SystemBoxes boxes;
        const QString hostWord = c.refusedHost ? FakeWebService::refusedUrl().mid(7).chopped(1) : host();
        Run({"qev_updater", hostWord});

        EXPECT_EQ(StatusLines(), c.lines);
        EXPECT_EQ(boxes.shown, c.boxes);
        EXPECT_EQ(Leftovers(), QStringList{});
        EXPECT_EQ(QDir(m_installDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), installed);
        EXPECT_EQ(Started(), (QStringList{"old", "/"})) << "the download never runs";
        EXPECT_EQ(frmDownload::ExitCode(), 1);
        frmDownload::unload();
    }
}

// An update host that trickles the package in, slower than the download floor: the download ends
// within the floor's time as a time-out, told as the download error; the install folder stays as it
// was and the old trainer starts again.
TEST_F(UpdaterRunTest, AnUpdateDownloadBelowTheSpeedFloorEndsAndStartsTheOldTrainer) {
    const QByteArray package = ProgramPackage();
    service.trickle(Target("updater"), package, 200);
    service.reply(Target("updater") + ".sig", Sign(package));
    const QStringList installed = testsupport::filesWithDigests(m_installDir);
    SystemBoxes boxes;
    QElapsedTimer clock;
    clock.start();
    Run({"qev_updater", host()});

    EXPECT_LT(clock.elapsed(), platform::SpeedFloor().periodMs + testsupport::allowMs(10000));
    EXPECT_EQ(StatusLines(), kFailedLines);
    EXPECT_EQ(boxes.shown, QList<SystemBoxes::Box>{DownloadErrorBox(platform::BindStatus::ConnectionTimeout,
                                                                    "Connection Timeout.")});
    EXPECT_EQ(testsupport::filesWithDigests(m_installDir), installed);
    EXPECT_EQ(Started(), (QStringList{"old", "/"}));
    EXPECT_EQ(Leftovers(), QStringList{});
    EXPECT_EQ(frmDownload::ExitCode(), 1);
}

// A host fast enough for the floor and still hours from the end: the learner closes the update
// window, which ends the download there; the install folder stays as it was and the old trainer
// starts again, with no error box for a stop the learner chose.
TEST_F(UpdaterRunTest, ClosingTheWindowEndsASlowDownloadAndStartsTheOldTrainer) {
    const QByteArray package = ProgramPackage();
    service.trickle(Target("updater"), package, 2000);
    service.reply(Target("updater") + ".sig", Sign(package));
    const QStringList installed = testsupport::filesWithDigests(m_installDir);
    SystemBoxes boxes;
    QTimer::singleShot(1500, [] {
        if (frmDownload::exists())
            frmDownload::instance().close();
    });
    QElapsedTimer clock;
    clock.start();
    Run({"qev_updater", host()});

    EXPECT_LT(clock.elapsed(), 1500 + testsupport::allowMs(8500));
    EXPECT_EQ(boxes.shown, QList<SystemBoxes::Box>{});
    EXPECT_EQ(testsupport::filesWithDigests(m_installDir), installed);
    EXPECT_EQ(Started(), (QStringList{"old", "/"}));
    EXPECT_EQ(Leftovers(), QStringList{});
    EXPECT_EQ(frmDownload::ExitCode(), 1);
}

TEST_F(UpdaterRunTest, AnUpdateThatDoesNotUnpackWholeShowsTheErrorAndStartsTheOldTrainer) {
    // Exactly as large as the smallest update: it passes the check and fails as an archive.
    const QByteArray noArchive = RandomBytes(102400);
    const QByteArray escaping = ProgramPackage({{"../outside", "written next to the install folder"}});
    for (const QByteArray& body : {noArchive, escaping}) {
        SCOPED_TRACE(body.size());
        QFile::remove(report());
        Serve("updater", body, Sign(body));
        SystemBoxes boxes;
        Run({"qev_updater", host()});

        ExpectOldTrainerBack(kUnpacking, boxes);
        EXPECT_FALSE(QFile::exists(sandbox.root() + "/outside"));
        EXPECT_FALSE(QFile::exists(m_installDir + "/giz/Frasewell.giz"))
            << "nothing of a broken update stays";
        frmDownload::unload();
    }
}

// The disk fills up while the update is unpacked into the install folder, at its first byte, in the
// middle and at its last: the folder is byte for byte as it was, the error box is shown and the
// trainer as it was starts again, played in a child process whose write() runs out of room.
TEST(UpdaterFullDiskTest, AnUpdateOnAFullDiskChangesNothingAndStartsTheTrainerAsItWas) {
    testsupport::FullDisk::expectPassesInChild("UpdaterRunTest.OnAFullDiskInAChild");
}

TEST_F(UpdaterRunTest, OnAFullDiskInAChild) {
    if (!testsupport::FullDisk::inChild())
        GTEST_SKIP() << "runs as the child of "
                        "UpdaterFullDiskTest.AnUpdateOnAFullDiskChangesNothingAndStartsTheTrainerAsItWas";
    testsupport::writeFile(m_installDir + "/updater", "the old updater");
    testsupport::writeFile(m_installDir + "/giz/Frasewell.giz", "the old program's own content");
    const QByteArray package = ProgramPackage();
    Serve("updater", package, Sign(package));
    qint64 unpackedSize = 0;
    for (const PackageEntry& entry : ProgramFiles())
        unpackedSize += entry.content.size();
    const QStringList before = testsupport::filesWithDigests(m_installDir);

    for (const qint64 room : {qint64(0), unpackedSize / 2, unpackedSize - 1}) {
        SCOPED_TRACE(room);
        QFile::remove(report());
        ASSERT_TRUE(testsupport::FullDisk::fillUpAfter(m_installDir, room));
        SystemBoxes boxes;
        Run({"qev_updater", host()});
        testsupport::FullDisk::makeRoom();

        ExpectOldTrainerBack(kUnpacking, boxes);
        EXPECT_EQ(testsupport::filesWithDigests(m_installDir), before);
        frmDownload::unload();
    }
}

TEST_F(UpdaterRunTest, TheTrainerIsStartedAgainFromAFolderNamedForItInAnyLetterCase) {
    const QByteArray package = ProgramPackage();
    Serve("updater", package, Sign(package));
    const struct {
        const char* folder;
        bool started;
    } cases[] = {{"Frasewell", true}, {"frasewell", true}, {"opt/FRASEWELL-2", true}, {"Trainer", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        QFile::remove(report());
        useInstallFolder(sandbox.root() + "/" + c.folder);
        SystemBoxes boxes;
        Run({"qev_updater", host()});

        EXPECT_EQ(boxes.shown, QList<SystemBoxes::Box>{InfoBox(kDone)}) << "the update itself is done";
        EXPECT_TRUE(QFile::exists(m_installDir + "/giz/Frasewell.giz"));
        EXPECT_EQ(Started(c.started ? 10000 : 300), c.started ? QStringList({"new", "/"}) : QStringList());
        frmDownload::unload();
    }
}

TEST_F(UpdaterRunTest, AReinstallationRemovesTheProductThenStartsTheNewInstaller) {
    const QByteArray installer = RecordingScript(report(), "installer", kPadding);
    Serve("installer", installer, Sign(installer));
    const QString removed = sandbox.root() + "/removed";
    // Slow enough for the window to be seen where it waits.
    const QByteArray remover = RecordingScript(removed, "remover", "sleep 0.3\n") + "exit 0\n";
    const struct {
        const char* name;
        QString setting; // the configured remover, "" for the default
        QString program;
    } cases[] = {
        {"default remover", "", m_installDir + "/uninstall"},
        {"configured remover", sandbox.root() + "/tools/remove-product",
         sandbox.root() + "/tools/remove-product"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(report());
        QFile::remove(removed);
        sandbox.writeSettings(
            {{"TrustedKeys", m_key.publicKey}, {"InstallerProductCode", "{0A1B}"}, {"Remover", c.setting}});
        WriteProgram(c.program, remover);
        QDir(sandbox.dataRoot()).removeRecursively();
        useInstallFolder(m_installDir);

        SystemBoxes boxes;
        int leftWhileRemoving = 0; // the furthest left the window went
        int leftAtBox = 0;
        int topAtBox = 0;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            if (!frmDownload::exists() || frmDownload::instance().lblStatus->text() != kRemoving)
                return;
            leftWhileRemoving = std::min(leftWhileRemoving, frmDownload::instance().x());
        });
        sampler.start(5);
        boxes.whileOpen = [&](const SystemBoxes::Box&) {
            leftAtBox = frmDownload::instance().x();
            topAtBox = frmDownload::instance().y();
        };
        Run({"qev_reinstaller", host()});
        sampler.stop();

        EXPECT_EQ(Targets().mid(Targets().size() - 2),
                  (QStringList{"GET " + Target("installer"), "GET " + Target("installer") + ".sig"}));
        EXPECT_EQ(StatusLines(), kDownloadLines + QStringList({kRemoving}));
        EXPECT_EQ(ReadLines(removed), (QStringList{"remover", "/", "{0A1B}"}));
        EXPECT_EQ(boxes.shown, QList<SystemBoxes::Box>{InfoBox(kRemovedText)});
        // Off every screen while the remover runs, then back in the middle.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int middle = (screen.width() - 381) / 2;
        EXPECT_EQ(leftWhileRemoving, TwipsToPixels(-20000));
        EXPECT_EQ(leftAtBox, middle);
        EXPECT_EQ(topAtBox, qRound((screen.height() - 188) / 1.5)) << "at the height where it was";

        EXPECT_EQ(Started(), (QStringList{"installer", "/"}));
        // The installer goes on alone after the updater has ended: it stays, runnable by its owner only.
        const QStringList left = Leftovers();
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(left[0].startsWith("qev_setup.")) << left[0].toStdString();
        const QFile::Permissions everyone(0x7077); // owner, group and others
        EXPECT_EQ(QFile::permissions(sandbox.dataRoot() + "/" + left[0]) & everyone,
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_TRUE(QFile::exists(m_installDir + "/Frasewell")) << "what the remover leaves is its business";
        EXPECT_EQ(frmDownload::ExitCode(), 0);
        frmDownload::unload();
    }
}

// The remover runs between the check and the start of the installer, and may change any file of the
// data root meanwhile: what starts holds the bytes that passed the check all the same.
TEST_F(UpdaterRunTest, TheInstallerThatStartsHoldsTheCheckedBytesWhateverChangedMeanwhile) {
    const QByteArray installer = RecordingScript(report(), "installer", kPadding);
    Serve("installer", installer, Sign(installer));
    const QString swapped = sandbox.root() + "/swapped";
    WriteProgram(swapped, RecordingScript(report(), "swapped"));
    WriteProgram(m_installDir + "/uninstall",
                 ("#!/bin/sh\nfor f in '" + sandbox.dataRoot() + "'/qev_setup*; do [ -f \"$f\" ] && cp '" +
                  swapped + "' \"$f\"; done\nexit 0\n")
                     .toUtf8());
    SystemBoxes boxes;
    Run({"qev_reinstaller", host()});

    EXPECT_EQ(Started(), (QStringList{"installer", "/"}));
    const QStringList left = Leftovers();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(testsupport::readFile(sandbox.dataRoot() + "/" + left[0]), installer);
    EXPECT_EQ(frmDownload::ExitCode(), 0);
}

TEST_F(UpdaterRunTest, AFailedRemovalRunsNoInstallerAndStartsTheOldTrainer) {
    const QByteArray installer = RecordingScript(sandbox.root() + "/installer-ran", "installer", kPadding);
    Serve("installer", installer, Sign(installer));
    const struct {
        const char* name;
        std::optional<QByteArray> remover; // nullopt: there is none
    } cases[] = {
        {"remover fails", QByteArray("#!/bin/sh\nexit 3\n")},
        {"remover killed", QByteArray("#!/bin/sh\nkill -9 $$\n")},
        {"no remover", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(report());
        QFile::remove(m_installDir + "/uninstall");
        if (c.remover)
            WriteProgram(m_installDir + "/uninstall", *c.remover);
        SystemBoxes boxes;
        Run({"qev_reinstaller", host()});

        ExpectOldTrainerBack(kRemoving, boxes);
        EXPECT_FALSE(QFile::exists(sandbox.root() + "/installer-ran"));
        frmDownload::unload();
    }
}

TEST_F(UpdaterRunTest, WithoutAnInstallFolderNothingIsAskedForOrLeftBehind) {
    QFile::remove(sandbox.dataRoot() + "/Varmidor/setup.txt");
    SystemBoxes boxes;
    Run({"qev_updater", host()});

    EXPECT_EQ(StatusLines(), QStringList{});
    EXPECT_EQ(boxes.shown, QList<SystemBoxes::Box>{InfoBox(kErrorText)});
    EXPECT_EQ(Targets(), QStringList{});
    EXPECT_EQ(Leftovers(), QStringList{});
    EXPECT_EQ(Started(300), QStringList{});
}

// The program asked for nothing ends without a message box, a request or a file: as the trainer
// would start it with a command word that names no request kind, and as someone starts it by hand
// with no word at all, who learns on standard error how it is started.
TEST_F(UpdaterRunTest, TheProgramAskedForNothingEndsAndTellsAHandStartHowItIsStarted) {
    const QByteArray usage = "usage: updater qev_updater|qev_reinstaller [update-host]"
                             " (Frasewell starts it when a newer version is offered)\n";
    const struct {
        const char* name;
        QStringList words;
        bool told;
    } cases[] = {
        {"a command word of no request kind", {"qev_Updater", host()}, false},
        {"started by hand without words", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess updater;
        updater.start(FRASEWELL_APP_DIR "/updater", c.words);
        ASSERT_TRUE(updater.waitForFinished(30000));
        EXPECT_EQ(updater.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(updater.exitCode(), 1);
        const QByteArray said = updater.readAllStandardError();
        if (c.told)
            EXPECT_EQ(said, usage);
        else
            EXPECT_FALSE(said.contains("usage")) << said.toStdString();
        EXPECT_EQ(Targets(), QStringList{});
        EXPECT_EQ(Leftovers(), QStringList{});
    }
    EXPECT_EQ(Started(300), QStringList{});
}

// The bar as drawn agrees with the percentage beside it when the download has ended: the share of
// its track drawn filled (dark), read from the window's pixels along its middle.
TEST_F(UpdaterRunTest, TheBarIsDrawnAsFullAsThePercentageSays) {
    const QByteArray package = ProgramPackage();
    const struct {
        const char* name;
        std::function<void()> serve;
        int lowest; // of the percentage shown
        int highest;
    } cases[] = {
        {"the whole update", [&] { Serve("updater", package, Sign(package)); }, 100, 100},
        {"a connection dropped after a quarter",
         [&] { service.cutShort(Target("updater"), package, package.size() / 4); }, 1, 99},
        {"nothing found", [&] { Serve("updater", "not found", std::nullopt, 404); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(report());
        c.serve();
        SystemBoxes boxes;
        Run({"qev_updater", host()});
        Started(); // the trainer started again, done with its report

        const frmDownload& window = frmDownload::instance();
        const int percent = QString(window.lblPercent->text()).remove('%').toInt(); // "" for none
        EXPECT_GE(percent, c.lowest);
        EXPECT_LE(percent, c.highest);
        const QImage bar = window.picProgress->grab().toImage();
        int filled = 0;
        const int track = bar.width() - 2; // within the frame's border
        for (int x = 1; x <= track; ++x)   // the filled part dark, the empty track light
            filled += bar.pixelColor(x, bar.height() / 2).lightnessF() < 0.65;
        EXPECT_NEAR(100.0 * filled / track, percent, 2) << window.lblPercent->text().toStdString();
        frmDownload::unload();
    }
}

} // namespace
