/*
 * Starts programs through QProcess, either left to themselves or awaited while events keep
 * running, with a flag set by signal handlers ending the wait.
 */
#include "ProcessRunner.h"

#include "PumpUntil.h"

#include <QProcess>

namespace platform {

bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

std::optional<int> runAndWait(const QString& program, const QStringList& arguments,
                              const QString& workingFolder) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    bool ended = false;
    QObject::connect(&process, &QProcess::finished, [&ended] { ended = true; });
    // A program that fails to start never emits finished, so without this handler the wait would
    // not end. Other errors don't set the flag: after a crash, finished still follows.
    QObject::connect(&process, &QProcess::errorOccurred, [&ended](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended = true;
    });
    process.start();
    pumpUntil([&ended] { return ended; });
    // Exit codes count only after a normal exit: a program returning 3 gives 3, one killed by a
    // signal gives nullopt.
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return process.exitCode();
}

} // namespace platform
