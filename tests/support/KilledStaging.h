#pragma once

#include <QProcess>
#include <QString>
#include <functional>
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

// A replacement of folder's entries with the archive's, run in a child process (staging_run) as the
// program runs it: as the updater does in the install folder, or as a course installation does in
// the product folder (the learner's records kept).
enum class Replacement { Update, CourseReinstall };
enum class RunEnd { Killed, Finished, Failed };
// The child is killed with SIGKILL right after its killAfterRenames-th rename of a file or folder
// (every one counts, whichever call makes it); 0 lets it run. Killed when it came that far,
// Finished when it put the archive in place before, Failed otherwise.
RunEnd runReplacement(Replacement kind, const QString& archive, const QString& folder, int killAfterRenames);

// Runs the replacement killed right after its first rename, then, from what prepare writes again,
// after its second, and so on for every rename in turn, until a run finishes before it is killed;
// afterRun looks at what each run left (the finished one too). The number of runs that were killed:
// the renames of a whole run.
int killAtEveryRename(Replacement kind, const QString& archive, const QString& folder,
                      const std::function<void()>& prepare, const std::function<void()>& afterRun);

// Settles what runs killed midway left in folder, as the trainer's and the updater's start do, in a
// child process (staging_run), killed as above after its killAfterRenames-th rename. Finished when
// it ended well within the seconds and the memory that a start may take; Failed when it did not,
// or had to be killed for it (a start that would hang or read without end). warnings: what it wrote
// to standard error.
RunEnd settleInChild(const QString& folder, int killAfterRenames = 0, QString* warnings = nullptr);

} // namespace testsupport
