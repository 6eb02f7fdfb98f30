#include "Files.h"
#include "KilledStaging.h"
#include "Sandbox.h"
#include "Staging.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QStringList added(const QStringList& after, const QStringList& before) {
    QStringList names = after;
    for (const QString& name : before)
        names.removeAll(name);
    return names;
}

// Runs killed while they staged leave a prepared file and an unpacking folder behind; a run that
// still stages, and everything that merely looks like staging, stay.
TEST(StagingLeftoversTest, OnlyWhatAKilledRunStagedIsRemoved) {
    testsupport::Sandbox sandbox;
    const QString folder = sandbox.root() + "/product";
    const QString outside = sandbox.root() + "/outside";
    testsupport::writeFile(folder + "/A1.wox", "the schedule");
    testsupport::writeFile(outside + "/kept", "not in the folder");
    enum Kind { File, Folder, LinkToFolder, LinkToFile };
    const struct {
        const char* name;
        Kind kind;
    } lookAlikes[] = {
        {"A1.wox.bak", File},
        {"A1.wox.AbCdEf", File}, // random characters without the mark
        {"A1.wox.preparing-AbCdE", File},
        {"A1.wox.preparing-AbCdEfG", File},
        {"A1.wox.preparing-AbC.Ef", File},
        {".preparing-AbCdEf", File}, // the mark with no file before it
        {"B1.wox.preparing-AbCdEf", Folder},
        {"C1.wox.preparing-AbCdEf", LinkToFile},
        {".unpacking-AbCdEf", File},
        {".unpacking-AbCdE", Folder},
        {".unpacking-AbCdEfG", Folder},
        {".unpacking-AbCdEf.old", Folder},
        {"unpacking-AbCdEf", Folder},
        {".Unpacking-AbCdEf", Folder},
        {".unpacking-LnKtoF", LinkToFolder},
    };
    for (const auto& entry : lookAlikes) {
        const QString path = folder + '/' + entry.name;
        switch (entry.kind) {
        case File:
            testsupport::writeFile(path, "the learner's");
            break;
        case Folder:
            testsupport::writeFile(path + "/inside", "the learner's");
            break;
        case LinkToFolder:
            ASSERT_TRUE(QFile::link(outside, path));
            break;
        case LinkToFile:
            ASSERT_TRUE(QFile::link(outside + "/kept", path));
            break;
        }
    }
    const QStringList before = testsupport::entryNames(folder);
    const QStringList files = testsupport::filesWithDigests(folder);

    ASSERT_TRUE(testsupport::leaveKilledPreparing(folder + "/A1.wox"));
    ASSERT_TRUE(testsupport::leaveKilledUnpacking(folder));
    const QStringList killed = added(testsupport::entryNames(folder), before);
    ASSERT_EQ(killed.size(), 2) << killed.join(' ').toStdString();
    const std::unique_ptr<testsupport::StagingRun> running = testsupport::StagingRun::unpacking(folder);
    ASSERT_TRUE(running->staged());
    const QStringList stillStaging = added(testsupport::entryNames(folder), before + killed);
    ASSERT_EQ(stillStaging.size(), 1);

    platform::removeStagingLeftovers(folder);
    QStringList expected = before + stillStaging;
    expected.sort();
    EXPECT_EQ(testsupport::entryNames(folder), expected)
        << "the killed runs' staging is gone, the running one's stays";
    EXPECT_EQ(testsupport::readFile(outside + "/kept"), "not in the folder");
    EXPECT_EQ(testsupport::readFile(folder + "/A1.wox"), "the schedule");

    running->kill();
    platform::removeStagingLeftovers(folder);
    EXPECT_EQ(testsupport::entryNames(folder), before);
    EXPECT_EQ(testsupport::filesWithDigests(folder), files);
}

} // namespace
