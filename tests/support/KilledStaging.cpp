#include "KilledStaging.h"

#include "Packages.h"

#include <QTemporaryDir>

namespace testsupport {

StagingRun::StagingRun(const QStringList& arguments) {
    m_process.start(QStringLiteral(FRASEWELL_TEST_BIN_DIR "/staging_run"), arguments);
    m_staged = m_process.waitForReadyRead(30000) && m_process.readLine().trimmed() == "staged";
}

StagingRun::~StagingRun() {
    kill();
}

std::unique_ptr<StagingRun> StagingRun::preparing(const QString& file) {
    return std::unique_ptr<StagingRun>(new StagingRun({"prepare", file}));
}

std::unique_ptr<StagingRun> StagingRun::unpacking(const QString& folder) {
    const QTemporaryDir scratch;
    const QString archive = scratch.path() + "/update.zip";
    if (!writePackage(archive, {{"program", QByteArray(64 * 1024, 'p')}, {"giz/content.giz", "content"}}))
        return std::unique_ptr<StagingRun>(new StagingRun({}));
    return std::unique_ptr<StagingRun>(new StagingRun({"unpack", archive, folder}));
}

void StagingRun::kill() {
    m_staged = false;
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(30000);
}

bool leaveKilledPreparing(const QString& file) {
    const std::unique_ptr<StagingRun> run = StagingRun::preparing(file);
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
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", QStringLiteral(FRASEWELL_TEST_BIN_DIR) + "/libdies_after_renames.so");
    environment.insert("FRASEWELL_KILL_AFTER_RENAMES", QString::number(killAfterRenames));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(FRASEWELL_TEST_BIN_DIR "/staging_run"),
                {kind == Replacement::Update ? "update" : "reinstall", archive, folder});
    if (!child.waitForFinished(60000))
        return RunEnd::Failed;
    if (child.exitStatus() == QProcess::CrashExit)
        return RunEnd::Killed;
    return child.exitCode() == 0 ? RunEnd::Finished : RunEnd::Failed;
}

} // namespace testsupport
