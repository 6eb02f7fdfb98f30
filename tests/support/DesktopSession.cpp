/*
 * Runs a separate X display for programs that tests start as child processes, and leaves the
 * DISPLAY of the test process itself alone. The constructor starts the server, reads its display
 * number, starts the window manager there and waits until the manager has announced itself; a
 * failure at any step leaves m_display empty, which isRunning() reports. environment() points a
 * child program at the display, while the window, pointer and key methods go through onDisplay(),
 * which sets DISPLAY for the one tool it runs.
 */
#include "DesktopSession.h"

#include "PumpUntil.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace testsupport {

DesktopSession::DesktopSession() {
    // The server picks a free display number and writes it to its standard output once it takes
    // connections, so that sessions of tests running side by side never meet.
    m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    if (!m_server.waitForStarted(10000))
        return;
    QByteArray number;
    QElapsedTimer waited;
    waited.start();
    // The number may arrive in parts, so only the newline shows that it is complete. The loop also
    // ends when the server has exited, since nothing more can come then.
    while (!number.endsWith('\n') && waited.elapsed() < 20000 && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(200);
        number += m_server.readAllStandardOutput();
    }
    if (!number.endsWith('\n'))
        return;
    const QString display = ':' + QString::fromLatin1(number.trimmed());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.start("openbox", {});
    if (!m_windowManager.waitForStarted(10000))
        return;
    // Set before the wait below, because onDisplay() reads it; cleared again if the manager does
    // not announce itself in time.
    m_display = display;
    // The manager has taken the screen once it names its window on the root window.
    if (!platform::pumpUntil(
            [this] {
                return onDisplay("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
            },
            10000))
        m_display.clear();
}

DesktopSession::~DesktopSession() {
    // The window manager goes first, as it is a client of the server. A process that ignores the
    // request for five seconds is killed, and the last wait lets it end before its QProcess is
    // destroyed.
    for (QProcess* process : {&m_windowManager, &m_server}) {
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
        process->waitForFinished(5000);
    }
}

QProcessEnvironment DesktopSession::environment(QProcessEnvironment base) const {
    base.insert("DISPLAY", m_display);
    // The child has to use X11 even if the caller's environment names another Qt platform or a
    // Wayland display.
    base.insert("QT_QPA_PLATFORM", "xcb");
    base.remove("WAYLAND_DISPLAY");
    return base;
}

QString DesktopSession::onDisplay(const QString& program, const QStringList& arguments) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", m_display);
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    tool.waitForFinished(20000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString DesktopSession::xdotool(const QStringList& arguments) const {
    return onDisplay("xdotool", arguments);
}

qulonglong DesktopSession::waitForWindow(const QString& title, int timeoutMs) const {
    qulonglong window = 0;
    const QString pattern = '^' + QRegularExpression::escape(title) + '$';
    platform::pumpUntil(
        [&] {
            // xdotool prints one window id per line; the first is taken, and empty output converts
            // to 0, which keeps the wait going.
            window =
                xdotool({"search", "--onlyvisible", "--name", pattern}).section('\n', 0, 0).toULongLong();
            return window != 0;
        },
        timeoutMs);
    return window;
}

int DesktopSession::windowCount(const QString& title) const {
    const QString pattern = '^' + QRegularExpression::escape(title) + '$';
    return xdotool({"search", "--onlyvisible", "--name", pattern}).split('\n', Qt::SkipEmptyParts).size();
}

void DesktopSession::moveTo(QPoint at) const {
    xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
}

void DesktopSession::click(QPoint at, int holdMs, int clicks) const {
    QStringList arguments = {"mousemove", QString::number(at.x()), QString::number(at.y())};
    for (int i = 0; i < clicks; ++i) {
        // With holdMs 250 the button is pressed, xdotool sleeps 0.25 seconds and then releases it,
        // all within the same call.
        if (holdMs > 0)
            arguments << "mousedown"
                      << "1"
                      << "sleep" << QString::number(holdMs / 1000.0) << "mouseup"
                      << "1";
        else
            arguments << "click"
                      << "1";
    }
    xdotool(arguments);
}

void DesktopSession::key(qulonglong window, const QString& keys) const {
    // --sync waits until the window is active, so that the keys do not go to the window that was
    // active before.
    xdotool({"windowactivate", "--sync", QString::number(window), "key", "--clearmodifiers", keys});
}

void DesktopSession::screenshot(const QString& file) const {
    onDisplay("import", {"-window", "root", file});
}

} // namespace testsupport
