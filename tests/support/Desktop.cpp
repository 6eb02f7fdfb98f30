/*
 * Brings up an X server and a window manager for the test process and drives the windows there
 * through command-line tools. start() runs the server, learns its display number from a pipe, puts
 * it into DISPLAY and only then starts the window manager; m_why stays empty only if each of these
 * steps worked. A desktop that came up registers itself in currentDesktop(), which typeKey()
 * checks before it sends a key. The window, pointer and key functions are static: they run a tool
 * as a child process, which finds the display through the inherited DISPLAY.
 */
#include "Desktop.h"

#include "PumpUntil.h"
#include "TimeAllowance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

// Limits the wait for the display number and, separately, the wait for the window manager, so a
// start can take nearly twice this long.
const int kStartMs = allowMs(10000);

const Desktop*& currentDesktop() {
    static const Desktop* desktop = nullptr;
    return desktop;
}

// posix_spawn does not search PATH, so the first argument has to be a full path. A failed start
// gives 0, which stop() ignores.
pid_t spawn(const QStringList& arguments) {
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    // These pointers lead into the arrays that bytes owns, so bytes has to live until posix_spawn
    // returns.
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

void stop(pid_t pid) {
    // Pid 0 stands for a program that was not started; kill(0, ...) would signal the tests' own
    // process group.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// The display number the server writes to the pipe once it takes connections.
QByteArray readDisplay(int fd) {
    QByteArray number;
    const QDeadlineTimer deadline(kStartMs);
    while (!number.endsWith('\n') && !deadline.hasExpired()) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, int(deadline.remainingTime())) <= 0)
            break;
        char c = 0;
        // A result of 0 is the end of the pipe: the server exited, and there is no point in
        // waiting for the deadline.
        if (read(fd, &c, 1) != 1)
            break;
        number += c;
    }
    return number.trimmed();
}

// Runs a tool on the desktop and gives its standard output.
QString run(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    tool.waitForFinished(20000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QStringList visibleWindows(const QString& title) {
    // The anchors and the escaping make the search exact: "Save" finds neither "Save as" nor
    // "Autosave".
    const QString pattern = '^' + QRegularExpression::escape(title) + '$';
    return run("xdotool", {"search", "--onlyvisible", "--name", pattern}).split('\n', Qt::SkipEmptyParts);
}

} // namespace

Desktop::Desktop() {
    start();
    if (ready())
        currentDesktop() = this;
}

Desktop::~Desktop() {
    if (currentDesktop() == this)
        currentDesktop() = nullptr;
    // The window manager is a client of the server, so it ends first.
    stop(m_windowManager);
    stop(m_server);
}

const Desktop* Desktop::current() {
    return currentDesktop();
}

void Desktop::start() {
    const QString server = QStandardPaths::findExecutable("Xvfb");
    const QString windowManager = QStandardPaths::findExecutable("openbox");
    const std::pair<QString, const char*> tools[] = {
        {server, "Xvfb"}, {windowManager, "openbox"}, {QStandardPaths::findExecutable("xdotool"), "xdotool"}};
    // The loop goes through all the tools, so that m_why names each missing one and not just the
    // first.
    for (const auto& [path, name] : tools)
        if (path.isEmpty())
            m_why += QStringLiteral("no ") + QString::fromLatin1(name) + QStringLiteral(" installed; ");
    if (!m_why.isEmpty())
        return;

    int ends[2];
    // Both ends start as close-on-exec, which keeps the read end out of the child processes.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        m_why = "no pipe";
        return;
    }
    // Only the write end goes to the server, which names its display there.
    fcntl(ends[1], F_SETFD, 0);
    m_server = spawn(
        {server, "-displayfd", QString::number(ends[1]), "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    // While this process held a write end, the pipe would not report its end if the server died,
    // and readDisplay() would wait out its deadline.
    close(ends[1]);
    const QByteArray number = m_server ? readDisplay(ends[0]) : QByteArray();
    close(ends[0]);
    if (number.isEmpty()) {
        m_why = "the X server did not start";
        return;
    }
    m_display = ':' + number;
    // Has to come before the window manager starts, because spawn() hands on the environment as it
    // is at that moment.
    qputenv("DISPLAY", m_display);

    // The window manager tells that it manages the screen by running its start-up command.
    const QString started = m_folder.filePath("started");
    m_windowManager = spawn({windowManager, "--sm-disable", "--startup", "touch " + started});
    const QDeadlineTimer deadline(kStartMs);
    while (m_windowManager && !QFile::exists(started) && !deadline.hasExpired())
        QThread::msleep(20);
    if (!QFile::exists(started))
        m_why = "the window manager did not start";
}

bool Desktop::typeKey(const QString& keyName) {
    return current() && QProcess::execute("xdotool", {"key", "--clearmodifiers", keyName}) == 0;
}

qulonglong Desktop::waitForWindow(const QString& title, int timeoutMs) {
    qulonglong window = 0;
    platform::pumpUntil(
        [&] {
            // With no match, value(0) is an empty string and converts to 0, so the wait goes on.
            window = visibleWindows(title).value(0).toULongLong();
            return window != 0;
        },
        timeoutMs);
    return window;
}

int Desktop::windowCount(const QString& title) {
    return int(visibleWindows(title).size());
}

QRect Desktop::windowGeometry(qulonglong window) {
    // The window's inside on the screen, below the manager's frame: "  Absolute upper-left X:  0".
    const QString info = run("xwininfo", {"-id", QString::number(window)});
    const auto value = [&info](const char* name) {
        // The sign is allowed for windows partly off the screen. A missing line converts to 0, so
        // a window that is gone gives an empty rectangle.
        return QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)))
            .match(info)
            .captured(1)
            .toInt();
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                 value("Height"));
}

void Desktop::moveTo(QPoint at) {
    run("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
}

void Desktop::click(QPoint at, int holdMs, int clicks) {
    // All steps go into one xdotool call: a hold of 300 ms becomes "mousedown 1 sleep 0.3 mouseup
    // 1", repeated for each click.
    QStringList arguments = {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())};
    for (int i = 0; i < clicks; ++i) {
        if (holdMs > 0)
            arguments << "mousedown"
                      << "1"
                      << "sleep" << QString::number(holdMs / 1000.0) << "mouseup"
                      << "1";
        else
            arguments << "click"
                      << "1";
    }
    run("xdotool", arguments);
}

void Desktop::typeKeys(qulonglong window, const QStringList& keys) {
    run("xdotool", QStringList{"windowactivate", "--sync", QString::number(window), "key", "--clearmodifiers",
                               "--delay", "150"} +
                       keys);
}

void Desktop::screenshot(const QString& file) {
    run("import", {"-window", "root", file});
}

} // namespace testsupport
