// The updater as a child process on the tests' desktop, its window closed through the window system
// while its download hangs.
#include "Desktop.h"
#include "Files.h"
#include "PumpUntil.h"
#include "Sandbox.h"
#include "TimeAllowance.h"

#include <QDir>
#include <QProcess>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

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

TEST(UpdateWindowClosedTest, DuringAHungDownloadTheUpdaterEndsCleanlyAtOnce) {
    const testsupport::Sandbox sandbox;
    sandbox.writeSettings({});
    using testsupport::Desktop;
    ASSERT_TRUE(Desktop::current()) << "no desktop for the updater";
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

    const QString title = QString::fromUtf8("Frasewell線上更新");
    const qulonglong window = Desktop::waitForWindow(title, 60000);
    ASSERT_NE(window, 0u);
    Desktop::typeKeys(window, {"alt+F4"});
    EXPECT_TRUE(platform::pumpUntil([&] { return Desktop::windowCount(title) == 0; }, 20000));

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

} // namespace
