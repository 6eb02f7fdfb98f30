/*
 * Checks how the program claims to be its only running copy through a lock file in the data
 * folder. Each case in the table first leaves something at the lock's path, then the claim is
 * made, and both its answer and the state of the lock are compared with what the case expects.
 * Every round releases and removes what it made, so that the next case starts with no lock.
 */
#include "Files.h"
#include "Sandbox.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <functional>

using testsupport::SandboxTest;

namespace {

class SingleInstanceTest : public SandboxTest {
protected:
    // The claim outlasts the call that made it, so it is given up here even when a test stops
    // early.
    void TearDown() override { platform::releaseSingleInstance(); }
    QString lockPath() const { return sandbox.dataRoot() + "/frasewell.lock"; }
};

// A lock that a copy which ended left behind is taken over, whatever it holds; one that a running
// copy holds is left as it is; one that is neither is not taken for a running copy.
TEST_F(SingleInstanceTest, ALockLeftBehindIsTakenOverAndAHeldOneIsNot) {
    // A QLockFile holds process number, program name and host name on separate lines; these three
    // describe the test's own process.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    // A second lock object in the same process plays the other copy.
    QLockFile runningCopy(lockPath());
    const struct {
        const char* name;
        std::function<void(const QString&)> leave;
        platform::InstanceClaim claim;
    } cases[] = {
        {"no lock", [](const QString&) {}, platform::InstanceClaim::Claimed},
        {"an empty lock (the copy ended before it wrote it)",
         [](const QString& path) { testsupport::writeFile(path, ""); }, platform::InstanceClaim::Claimed},
        {"a lock of zeros (the disk lost what was written)",
         [](const QString& path) { testsupport::writeFile(path, QByteArray(64, '\0')); },
         platform::InstanceClaim::Claimed},
        {"a lock of a process that ended",
         [&](const QString& path) {
             // A number far above those a system hands out, so no running process can have it.
             testsupport::writeFile(path, "2147480000\n" + self.toUtf8() + '\n' + host + '\n');
         },
         platform::InstanceClaim::Claimed},
        {"a lock whose number is now a running program of the same name",
         [&](const QString& path) {
             // The number, name and host all fit a live process, this one, yet nobody holds the
             // lock; a claim that went by the contents alone would report another copy.
             testsupport::writeFile(path, pid + '\n' + self.toUtf8() + '\n' + host + '\n');
         },
         platform::InstanceClaim::Claimed},
        {"a lock a running copy holds", [&](const QString&) { ASSERT_TRUE(runningCopy.tryLock(0)); },
         platform::InstanceClaim::AnotherCopyRuns},
        {"a folder in the lock's place", [](const QString& path) { QDir().mkpath(path + "/inside"); },
         platform::InstanceClaim::LockNotWritable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.leave(lockPath());
        // Read before the claim, so that a refused claim can be shown to have changed nothing.
        const std::optional<QByteArray> before = testsupport::readFile(lockPath());

        EXPECT_EQ(platform::claimSingleInstance(), c.claim);

        if (c.claim == platform::InstanceClaim::Claimed) {
            qint64 holder = 0;
            QString hostName, appName;
            // This temporary lock object only reads who holds the file and never tries to lock it.
            EXPECT_TRUE(QLockFile(lockPath()).getLockInfo(&holder, &hostName, &appName));
            EXPECT_EQ(holder, QCoreApplication::applicationPid());
            // A second claim by the holder succeeds again and does not mistake its own lock for
            // another copy's.
            EXPECT_EQ(platform::claimSingleInstance(), platform::InstanceClaim::Claimed) << "kept";
        } else {
            EXPECT_EQ(testsupport::readFile(lockPath()), before) << "left as it was";
        }
        platform::releaseSingleInstance();
        // Only one case locks this; for the others unlocking does nothing.
        runningCopy.unlock();
        // One case leaves a folder and the others leave a file or nothing, so both removals are
        // tried and the one that does not apply has no effect.
        QDir(lockPath()).removeRecursively();
        QFile::remove(lockPath());
    }
}

} // namespace
