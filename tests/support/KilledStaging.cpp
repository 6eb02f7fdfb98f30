/*
 * Runs the program staging_run as a child process and ends it at chosen moments, so that tests can
 * examine what it leaves on disk. StagingRun holds a child that has reported "staged" until kill()
 * or the destructor ends it. runStagingChild instead preloads a library that ends the child after
 * a given rename, and sums up the outcome as a RunEnd. killAtEveryRename repeats such runs, one
 * rename later each time.
 */
#include "KilledStaging.h"

#include "Packages.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testsupport {

namespace {

// A start settles in moments, a replacement of a few files takes not much longer; these leave room
// for a sanitised build on a busy machine.
constexpr int kStartSeconds = 20;
constexpr int kReplacementSeconds = 60;
constexpr qint64 kMemory = qint64(1) << 30;

// The second field of statm counts resident pages, hence the page size. A process that is already
// gone gives 0 and so stays under the limit.
qint64 residentBytes(qint64 pid) {
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// Runs staging_run with the arguments, killed right after its killAfterRenames-th rename (0: never),
// or by the test once it outlasts the seconds or outgrows the memory (then it Failed).
RunEnd runStagingChild(const QStringList& arguments, int killAfterRenames, int seconds,
                       QString* errors = nullptr) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", QStringLiteral(FRASEWELL_TEST_BIN_DIR) + "/libdies_after_renames.so");
    environment.insert("FRASEWELL_KILL_AFTER_RENAMES", QString::number(killAfterRenames));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(FRASEWELL_TEST_BIN_DIR "/staging_run"), arguments);
    QElapsedTimer clock;
    clock.start();
    // waitForFinished is also false when the process has already ended, so the state is checked
    // too. The limits are tested about every 100 ms.
    while (!child.waitForFinished(100) && child.state() != QProcess::NotRunning)
        if (clock.elapsed() > seconds * 1000 || residentBytes(child.processId()) > kMemory) {
            child.kill();
            child.waitForFinished(30000);
            return RunEnd::Failed;
        }
    if (errors)
        *errors = QString::fromLocal8Bit(child.readAllStandardError());
    // On Unix QProcess reports death by a signal as CrashExit. A child killed for breaking a limit
    // does not get here: it has already returned Failed.
    if (child.exitStatus() == QProcess::CrashExit)
        return RunEnd::Killed;
    return child.exitCode() == 0 ? RunEnd::Finished : RunEnd::Failed;
}

} // namespace

StagingRun::StagingRun(const QStringList& arguments) {
    m_process.start(QStringLiteral(FRASEWELL_TEST_BIN_DIR "/staging_run"), arguments);
    // Blocks for up to 30 seconds until the child writes something; silence or another first line
    // leaves m_staged false.
    m_staged = m_process.waitForReadyRead(30000) && m_process.readLine().trimmed() == "staged";
}

StagingRun::~StagingRun() {
    kill();
}

std::unique_ptr<StagingRun> StagingRun::preparing(const QString& file) {
    return std::unique_ptr<StagingRun>(new StagingRun({"prepare", file}));
}

std::unique_ptr<StagingRun> StagingRun::unpacking(const QString& folder) {
    // The folder and its archive are deleted on return, which comes only after the constructor has
    // waited for the child's report.
    const QTemporaryDir scratch;
    const QString archive = scratch.path() + "/update.zip";
    if (!writePackage(archive, {{"program", QByteArray(64 * 1024, 'p')}, {"giz/content.giz", "content"}}))
        return std::unique_ptr<StagingRun>(new StagingRun({}));
    return std::unique_ptr<StagingRun>(new StagingRun({"unpack", archive, folder}));
}

void StagingRun::kill() {
    m_staged = false;
    // Lets the destructor follow an explicit kill() without signalling or waiting again.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(30000);
}

bool leaveKilledPreparing(const QString& file) {
    const std::unique_ptr<StagingRun> run = StagingRun::preparing(file);
    // Taken before kill(), which sets m_staged to false.
    const bool staged = run->staged();
    run->kill();
    return staged;
}

bool leaveKilledUnpacking(const QString& folder) {
    const std::unique_ptr<StagingRun> run = StagingRun::unpacking(folder);
    const bool staged = run->staged();
    run->kill();
    return staged;
}

RunEnd runReplacement(Replacement kind, const QString& archive, const QString& folder, int killAfterRenames) {
    return runStagingChild({kind == Replacement::Update ? "update" : "reinstall", archive, folder},
                           killAfterRenames, kReplacementSeconds);
}

// Returns how many renames a whole run makes. With three renames, runs 1 to 3 are killed, run 4
// finishes, and 4 - 1 = 3 comes back. prepare must set up the starting state afresh, as each
// killed run leaves its folder half done; afterRun also follows the finished run, but not a failed
// one.
int killAtEveryRename(Replacement kind, const QString& archive, const QString& folder,
                      const std::function<void()>& prepare, const std::function<void()>& afterRun) {
    for (int renames = 1;; ++renames) {
        SCOPED_TRACE(::testing::Message() << "killed after rename " << renames);
        prepare();
        const RunEnd end = runReplacement(kind, archive, folder, renames);
        if (end == RunEnd::Failed) {
            ADD_FAILURE() << "the replacement failed";
            return renames - 1;
        }
        afterRun();
        if (end == RunEnd::Finished)
            return renames - 1;
    }
}

// warnings receives the child's whole standard error, but stays untouched when the child broke the
// time or memory limit.
RunEnd settleInChild(const QString& folder, int killAfterRenames, QString* warnings) {
    return runStagingChild({"settle", folder}, killAfterRenames, kStartSeconds, warnings);
}

} // namespace testsupport
