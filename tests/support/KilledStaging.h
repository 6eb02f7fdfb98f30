#pragma once

#include <QProcess>
#include <QString>
#include <memory>

namespace testsupport {

// A real child process (staging_run) that stages new content as the program does and stays there.
class StagingRun {
public:
    // New bytes for file wait beside it.
    static std::unique_ptr<StagingRun> preparing(const QString& file);
    // A small archive has unpacked into folder's staging folder and waits to move into place.
    static std::unique_ptr<StagingRun> unpacking(const QString& folder);

    ~StagingRun();
    StagingRun(const StagingRun&) = delete;
    StagingRun& operator=(const StagingRun&) = delete;

    // Whether its staging stands (it came that far and has not been killed).
    bool staged() const { return m_staged; }
    // Kills it with SIGKILL where it stands, as a learner's kill -9 or a power cut would, and waits
    // until it is gone.
    void kill();

private:
    explicit StagingRun(const QStringList& arguments);
    QProcess m_process;
    bool m_staged = false;
};

// What a run killed while it staged leaves behind; false when the run did not come that far.
bool leaveKilledPreparing(const QString& file);
bool leaveKilledUnpacking(const QString& folder);

} // namespace testsupport
