#include "PageWatchdog.h"

#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

// What a renderer may take of data memory, its scripts' and its documents' alike. A page of 4 MB of
// words, laid out, takes some 500 MB.
constexpr rlim_t MemoryBound = rlim_t(768) << 20;
// Processor time a renderer may spend without answering: on its page's script, and on reading and
// laying out a long page. A million Chinese characters keep a renderer from answering for about half
// a second of the processor on an idle machine, and for up to four times as long on one whose cores
// are all busy with other work, which takes from it the caches and cores it shares. The allowance is
// several times that, so that a page that is only slow is shown.
constexpr double StuckCpuSeconds = 2.0;
constexpr double LayoutCpuSecondsPerMillionCharacters = 12.0;
constexpr int CheckIntervalMs = 1000;

// The fields of the system's line on a process after its name, which may hold any character; empty
// once the process is gone.
QList<QByteArray> statFields(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd < 0 ? QList<QByteArray>{} : line.mid(nameEnd + 2).split(' ');
}

// Whether the process was started by this one, directly or through a process of its own (the
// engine starts its renderers through one).
bool isOwnDescendant(qint64 pid) {
    const qint64 self = getpid();
    for (int depth = 0; depth < 4 && pid > 1; ++depth) {
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() < 2)
            return false;
        pid = fields[1].toLongLong();
        if (pid == self)
            return true;
    }
    return false;
}

double cpuSeconds(qint64 pid) {
    const QList<QByteArray> fields = statFields(pid);
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

PageWatchdog::PageWatchdog(QWebEnginePage* page) : QObject(page), m_page(page) {
    // The engine tells of a renderer it starts for a page only when it replaces another; the first
    // one is known once the page's first document is there, before its scripts have run for long.
    connect(page, &QWebEnginePage::renderProcessPidChanged, this, &PageWatchdog::boundMemory);
    connect(page, &QWebEnginePage::urlChanged, this, &PageWatchdog::boundMemory);
    connect(page, &QWebEnginePage::loadingChanged, this, &PageWatchdog::boundMemory);
    m_timer.setInterval(CheckIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PageWatchdog::check);
}

void PageWatchdog::watch(qsizetype pageLength) {
    m_stuckCpuSeconds = StuckCpuSeconds + LayoutCpuSecondsPerMillionCharacters * double(pageLength) / 1e6;
    if (!m_timer.isActive()) {
        m_question = {};
        m_timer.start();
    }
}

void PageWatchdog::stop() {
    m_timer.stop();
}

void PageWatchdog::boundMemory() {
    const qint64 renderer = m_page->renderProcessPid();
    if (renderer <= 0 || renderer == m_boundRenderer || !isOwnDescendant(renderer))
        return;
    m_boundRenderer = renderer;
    const rlimit bound{MemoryBound, MemoryBound};
    if (prlimit(pid_t(renderer), RLIMIT_DATA, &bound, nullptr) != 0)
        qWarning("The memory of a page's renderer could not be bounded.");
}

void PageWatchdog::check() {
    const qint64 renderer = m_page->renderProcessPid();
    if (renderer <= 0 || !isOwnDescendant(renderer))
        return;
    if (!m_question.answered || m_question.renderer != renderer || *m_question.answered) {
        ask(renderer);
        return;
    }
    if (cpuSeconds(renderer) - m_question.cpuSeconds >= m_stuckCpuSeconds) {
        m_question = {};
        kill(pid_t(renderer), SIGKILL);
    }
}

void PageWatchdog::ask(qint64 renderer) {
    auto answered = std::make_shared<bool>(false);
    m_question = {.renderer = renderer, .cpuSeconds = cpuSeconds(renderer), .answered = answered};
    // In the program's own script world, which the page's scripts cannot touch.
    m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                          [answered](const QVariant&) { *answered = true; });
}

} // namespace platform
