// The learner closes the update window through the window system: the updater as a child process
// while its download hangs, and the update run in this process, so that each of its steps can be
// caught as it comes.
#include "Desktop.h"
#include "SingleForm.h"
#include "TimeAllowance.h"
#include "UpdaterRun.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testsupport::Desktop;

const QString kTitle = U("Frasewell線上更新");

// A host on 127.0.0.1 that takes connections (into the system's backlog) and never answers.
class SilentHost {
public:
    SilentHost() {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(m_socket, 8) == 0 &&
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentHost() { close(m_socket); }
    SilentHost(const SilentHost&) = delete;
    SilentHost& operator=(const SilentHost&) = delete;

    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// Closes the update window of this process through the window system (Alt+F4), once, at the first
// instant the step is reached: looked at right after each status line is shown and at every turn of
// the events, while the update stands still at that instant. Meanwhile it keeps the window's status
// lines as they are shown.
class CloseAtStep {
public:
    explicit CloseAtStep(std::function<bool(const QStringList& lines)> reached)
        : m_reached(std::move(reached)) {
        QObject::connect(&mdlCommon::FormsWatch(), &mdlCommon::FormsComingUp::cameUp, &m_context,
                         [this](QWidget* form) { watch(qobject_cast<frmDownload*>(form)); });
        QObject::connect(&m_everyTurn, &QTimer::timeout, &m_context, [this] { check(); });
        m_everyTurn.start(0);
    }

    QStringList lines;
    bool closed = false;
    // Runs from the instant the window was closed.
    QElapsedTimer sinceClosed;

private:
    void watch(frmDownload* window) {
        if (!window || window == m_window)
            return;
        m_window = window;
        QObject::connect(window->lstStatus->model(), &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex&, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 lines << m_window->lstStatus->item(row)->text();
                             check();
                         });
    }

    void check() {
        if (!m_window || m_acted || !m_reached(lines))
            return;
        m_acted = true;
        m_everyTurn.stop();
        const qulonglong window = Desktop::waitForWindow(kTitle, testsupport::allowMs(20000));
        if (window == 0)
            return;
        Desktop::typeKeys(window, {"alt+F4"});
        closed = platform::pumpUntil([] { return !frmDownload::exists(); }, testsupport::allowMs(20000));
        sinceClosed.start();
    }

    std::function<bool(const QStringList&)> m_reached;
    QObject m_context; // ends every connection with the object
    QTimer m_everyTurn;
    QPointer<frmDownload> m_window;
    bool m_acted = false;
};

class UpdateWindowClosedTest : public UpdaterRunTest {
protected:
    void SetUp() override { ASSERT_TRUE(Desktop::current()) << "no desktop for the updater"; }
};

TEST_F(UpdateWindowClosedTest, DuringAHungDownloadTheUpdaterEndsCleanlyAtOnce) {
    const SilentHost silentHost;
    ASSERT_NE(silentHost.port(), 0);
    // The trainer's install folder as its installation names it, not named for the trainer: nothing
    // is started again afterwards.
    const QString installFolder = sandbox.root() + "/install";
    QDir().mkpath(installFolder);
    testsupport::writeFile(sandbox.dataRoot() + "/Varmidor/setup.txt", installFolder.toUtf8() + "\n");

    QProcess updater;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Freed memory is overwritten at once, so that a window used after it was freed fails loudly.
    environment.insert("MALLOC_PERTURB_", "165");
    updater.setProcessEnvironment(environment);
    updater.setProcessChannelMode(QProcess::ForwardedChannels);
    updater.start(QStringLiteral(FRASEWELL_APP_DIR) + "/updater",
                  {"qev_updater", QString("http://127.0.0.1:%1/").arg(silentHost.port())});

    const qulonglong window = Desktop::waitForWindow(kTitle, 60000);
    ASSERT_NE(window, 0u);
    Desktop::typeKeys(window, {"alt+F4"});
    EXPECT_TRUE(platform::pumpUntil([&] { return Desktop::windowCount(kTitle) == 0; }, 20000));

    // Closing the window ends the download there: the updater ends at once, with no error box for a
    // stop the learner chose, and nothing installed.
    if (!updater.waitForFinished(testsupport::allowMs(10000))) {
        const QString shot = QDir::tempPath() + "/update-window-closed.png";
        Desktop::screenshot(shot);
        updater.kill();
        updater.waitForFinished(10000);
        FAIL() << "the updater stayed; the screen: " << shot.toStdString();
    }
    EXPECT_EQ(updater.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(updater.exitCode(), 1) << "the update did not happen";
}

// Whatever step the update has reached, from the instant its window shows until the new files take
// their place, the learner's close stops it there as it stops a download: no box, nothing more asked
// of the host, nothing installed or removed, the trainer as it was started again, exit code 1.
TEST_F(UpdateWindowClosedTest, AtEveryStepACloseEndsTheUpdateAtOnceAsACancelledDownload) {
    const QByteArray package = ProgramPackage();
    const QByteArray installer = RecordingScript(report(), "installer", kPadding);

    qsizetype askedBefore = 0;
    const auto shown = [](const QString& line) {
        return [line](const QStringList& lines) { return lines.endsWith(line); };
    };
    const auto asked = [&](int count) {
        return [this, &askedBefore, count](const QStringList&) {
            return service.requests().size() - askedBefore == count;
        };
    };
    const QStringList cancelledDownload = {kStart, kNoCache, kDownloading, kCancelled, kFailed, kEnd};
    const QStringList closedAfterDownload = kDownloadLines + QStringList{kCancelled};
    const QStringList closedAtUnpacking = kDownloadLines + QStringList{kUnpacking, kCancelled};
    const struct {
        const char* name;
        const char* word;                                // the request's command word
        QString hung;                                    // the target the host never answers, if any
        std::function<bool(const QStringList&)> reached; // the step
        int asked;                                       // requests that reached the host
        QStringList lines;
    } cases[] = {
        {"the window just shown",
         "qev_updater",
         {},
         [](const QStringList& lines) { return lines.isEmpty(); },
         0,
         cancelledDownload},
        {"the download about to start", "qev_updater", {}, shown(kStart), 0, cancelledDownload},
        {"no cached copy", "qev_updater", {}, shown(kNoCache), 0, cancelledDownload},
        {"the download class started", "qev_updater", {}, shown(kDownloading), 0, cancelledDownload},
        {"the package asked for", "qev_updater", Target("updater"), asked(1), 1, cancelledDownload},
        {"the download class done", "qev_updater", {}, shown(kFinished), 1, closedAfterDownload},
        {"the download done", "qev_updater", {}, shown(kDownloaded), 1, closedAfterDownload},
        {"the download ended", "qev_updater", {}, shown(kEnd), 1, closedAfterDownload},
        {"the signature asked for", "qev_updater", Target("updater") + ".sig", asked(2), 2,
         closedAfterDownload},
        {"the unpacking about to start", "qev_updater", {}, shown(kUnpacking), 2, closedAtUnpacking},
        {"the package unpacking into its staging folder",
         "qev_updater",
         {},
         [this](const QStringList&) {
             return !QDir(m_installDir).entryList({".unpacking-*"}, QDir::Dirs | QDir::Hidden).isEmpty();
         },
         2,
         closedAtUnpacking},
        {"the removal about to start",
         "qev_reinstaller",
         {},
         shown(kRemoving),
         2,
         kDownloadLines + QStringList{kRemoving, kCancelled}},
    };
    int installation = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(report());
        // An installation of its own for each step; a removal would take its trainer away.
        useInstallFolder(sandbox.root() + "/Frasewell-" + QString::number(++installation));
        WriteProgram(m_installDir + "/uninstall",
                     "#!/bin/sh\nrm -f '" + QFile::encodeName(m_installDir) + "/Frasewell'\n");
        const QStringList installed = testsupport::filesWithDigests(m_installDir);
        Serve("updater", package, Sign(package));
        Serve("installer", installer, Sign(installer));
        if (!c.hung.isEmpty())
            service.hang(c.hung);
        askedBefore = service.requests().size();
        SystemBoxes boxes;
        CloseAtStep close(c.reached);
        Run({c.word, host()});

        if (!close.closed) {
            ADD_FAILURE() << "the window was not closed at that step";
            continue;
        }
        EXPECT_LT(close.sinceClosed.elapsed(), testsupport::allowMs(5000)) << "the update went on";
        EXPECT_EQ(close.lines, c.lines) << close.lines.join(" | ").toStdString();
        EXPECT_EQ(boxes.shown, QList<SystemBoxes::Box>{});
        EXPECT_EQ(service.requests().size() - askedBefore, c.asked);
        EXPECT_EQ(testsupport::filesWithDigests(m_installDir), installed);
        EXPECT_EQ(Started(), (QStringList{"old", "/"}));
        EXPECT_EQ(Leftovers(), QStringList{});
        EXPECT_EQ(frmDownload::ExitCode(), 1);
    }
}

} // namespace
