/*
 * Launches a program, watches its standard output for the idle marker and meanwhile samples the
 * memory of its process tree from /proc. startUntilIdle drives one run: the /proc readers supply
 * its figures while the process lives, so the readings at idle come before endGroup closes the
 * program's input and kills what is left of its group. Samples then reduces the collected outcomes
 * to medians, which printRatio can set against a floor.
 */
#include "StartupProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace StartupProbe {

namespace {

constexpr int kIdleTimeoutMs = 60000;
constexpr int kExitTimeoutMs = 10000;
constexpr int kSampleMs = 50;
const QByteArray kMarker = "FRASEWELL_IDLE";

// A "Name:   1234 kB" line of a /proc file; 0 when missing.
qint64 kilobytes(const QString& file, const QByteArray& name) {
    QFile proc(file);
    if (!proc.open(QIODevice::ReadOnly))
        return 0;
    // Files in /proc report a size of 0, so the text is read whole instead of looping until
    // atEnd(). The colon keeps "Pss" from matching "Pss_Anon:".
    for (const QByteArray& line : proc.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The kernel lists children under the thread that created them, hence the walk over every task. A
// process that ends meanwhile can't be opened and adds nothing.
QList<qint64> descendants(qint64 pid) {
    QList<qint64> found;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + "/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().split(' '))
            if (const qint64 id = child.trimmed().toLongLong(); id > 0)
                found << id << descendants(id);
    }
    return found;
}

// Pss divides shared pages among their users, so the sum doesn't count them once per process as
// resident sizes would.
qint64 treePssKb(qint64 pid) {
    qint64 total = 0;
    for (const qint64 member : QList<qint64>{pid} + descendants(pid))
        total += kilobytes(QStringLiteral("/proc/%1/smaps_rollup").arg(member), "Pss");
    return total;
}

QString ending(const QProcess& process) {
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("ended by a signal before it reported idle");
    return QStringLiteral("ended with exit code %1 before it reported idle").arg(process.exitCode());
}

// Closing the input asks the program to end; a negative id makes kill address the whole group,
// whose id is the program's pid.
void endGroup(QProcess& process, qint64 group) {
    process.closeWriteChannel();
    if (!process.waitForFinished(kExitTimeoutMs)) {
        ::kill(static_cast<pid_t>(-group), SIGKILL);
        process.waitForFinished();
    }
    // Helpers of the browser engine that outlived the program go with it.
    ::kill(static_cast<pid_t>(-group), SIGKILL);
}

} // namespace

Outcome startUntilIdle(const Program& program, const QString& logPath) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : program.environment)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(logPath);
    // A group of its own, so that the program's helpers can be ended with it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    Outcome outcome;
    QElapsedTimer clock;
    clock.start();
    process.start(program.path, {});
    if (!process.waitForStarted(kIdleTimeoutMs)) {
        outcome.why = "could not be started: " + process.errorString();
        return outcome;
    }
    const qint64 pid = process.processId();
    QByteArray output;
    while (!outcome.idle) {
        if (process.state() == QProcess::NotRunning) {
            outcome.why = ending(process);
            break;
        }
        if (clock.elapsed() > kIdleTimeoutMs) {
            outcome.why = QStringLiteral("did not report idle within %1 s").arg(kIdleTimeoutMs / 1000);
            break;
        }
        process.waitForReadyRead(kSampleMs);
        // Output accumulates, so a marker split over two reads is still found.
        output += process.readAllStandardOutput();
        outcome.idle = output.contains(kMarker);
        // The time is taken before the tree is walked, which keeps that cost out of it.
        if (outcome.idle)
            outcome.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        outcome.treePssKb = std::max(outcome.treePssKb, treePssKb(pid));
    }
    // The program is still waiting for its input to close, so its status file can be read.
    if (outcome.idle) {
        const QString status = QStringLiteral("/proc/%1/status").arg(pid);
        outcome.rssKb = kilobytes(status, "VmRSS");
        outcome.peakRssKb = kilobytes(status, "VmHWM");
    }
    endGroup(process, pid);
    return outcome;
}

namespace {

template <typename T> double medianOf(const QList<Outcome>& outcomes, T Outcome::*field) {
    QList<double> values;
    for (const Outcome& outcome : outcomes)
        values << static_cast<double>(outcome.*field);
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    // With 10, 20, 30 and 40, middle is 2 and the result (20 + 30) / 2 = 25.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

// An unknown name yields an empty list and so a median of 0.
double Samples::median(const QString& name, double Outcome::*field) const {
    return medianOf(m_outcomes.value(name), field);
}

double Samples::median(const QString& name, qint64 Outcome::*field) const {
    return medianOf(m_outcomes.value(name), field);
}

// A floor of 0, as from no samples, prints a ratio of 0 instead of dividing.
void printRatio(const char* what, double value, double floor, const char* unit, double goal) {
    std::printf("%-34s Frasewell %7.1f %s, floor %7.1f %s: %.2f times (goal: %.2f or less)\n", what, value,
                unit, floor, unit, floor > 0 ? value / floor : 0, goal);
}

} // namespace StartupProbe
