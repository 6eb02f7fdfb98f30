#include "Files.h"
#include "KilledStaging.h"
#include "Packages.h"
#include "RemoveTree.h"
#include "Sandbox.h"
#include "Staging.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

using testsupport::Replacement;
using testsupport::RunEnd;

// The bytes of every regular file under the folder; links, pipes and devices are passed over.
QSet<QByteArray> regularFileContents(const QString& folder) {
    QSet<QByteArray> contents;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        contents.insert(testsupport::readFile(it.next()).value_or("<unreadable>"));
    return contents;
}

// Gives the last entry of the staging folder's plan another path.
void rewriteLastPath(const QString& staging, const QString& path) {
    QJsonArray entries =
        QJsonDocument::fromJson(testsupport::readFile(staging + "/plan").value_or("")).array();
    ASSERT_FALSE(entries.isEmpty());
    QJsonObject last = entries.last().toObject();
    last.insert("path", path);
    entries.replace(entries.size() - 1, last);
    ASSERT_TRUE(QFile::remove(staging + "/plan"));
    testsupport::writeFile(staging + "/plan", QJsonDocument(entries).toJson());
}

// A course folder whose replacement is killed midway, and a folder outside it.
class KilledReplacementTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        // Moved in this order: A1.wox, the new folder A2, B1/B1U1.xtm, B1/voice/B1Q0102.mp3.
        ASSERT_TRUE(testsupport::writePackage(archive(), {{"A1.wox", "new schedule"},
                                                          {"A2/A2U1.xtm", "new course"},
                                                          {"B1/B1U1.xtm", "new unit"},
                                                          {"B1/voice/B1Q0102.mp3", "new voice"}}));
        writeOld();
        oldFiles = testsupport::filesWithDigests(folder());
        renames = testsupport::killAtEveryRename(
            Replacement::Update, archive(), folder(), [this] { writeOld(); }, [] {});
        ASSERT_GT(renames, 1);
    }

    QString folder() const { return sandbox.root() + "/product"; }
    QString outside() const { return sandbox.root() + "/outside"; }
    QString takenAway() const { return sandbox.root() + "/taken-away"; }
    QString archive() const { return sandbox.root() + "/package.zip"; }

    void writeOld() const {
        for (const QString& path : {folder(), outside(), takenAway()})
            platform::removeTree(path);
        for (const auto& [path, bytes] : originals)
            testsupport::writeFile(folder() + '/' + path, bytes);
        for (const char* name : {"0", "1", "2", "3", "voice/B1Q0102.mp3"})
            testsupport::writeFile(outside() + '/' + name, QByteArray("outside ") + name);
    }

    // The old files, written anew, and the replacement killed right after its given rename; the
    // staging folder it left.
    QString killedAfter(int rename) const {
        writeOld();
        EXPECT_EQ(testsupport::runReplacement(Replacement::Update, archive(), folder(), rename),
                  RunEnd::Killed);
        const QStringList staging = QDir(folder()).entryList({".unpacking-*"}, QDir::Dirs | QDir::Hidden);
        EXPECT_EQ(staging.size(), 1);
        return folder() + '/' + staging.value(0);
    }

    const QList<std::pair<QString, QByteArray>> originals = {{"A1.wox", "old schedule"},
                                                             {"B1/B1U1.xtm", "old unit"},
                                                             {"B1/node.set", "remembered"},
                                                             {"B1/voice/B1Q0102.mp3", "old voice"}};
    QStringList oldFiles;
    int renames = 0; // of a whole replacement
};

// Gives every identity of the staging folder's plan another device number, as the same disk has when
// it is attached again after a reboot, a re-plug or a re-attach.
void renumberDevices(const QString& staging) {
    QJsonArray entries =
        QJsonDocument::fromJson(testsupport::readFile(staging + "/plan").value_or("")).array();
    ASSERT_FALSE(entries.isEmpty());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QJsonObject entry = entries[i].toObject();
        for (const char* key : {"new", "old"}) {
            const QStringList parts = entry.value(key).toString().split(':');
            if (parts.size() == 2)
                entry.insert(key, QString::number(parts[0].toULongLong() + 7) + ':' + parts[1]);
        }
        entries.replace(i, entry);
    }
    ASSERT_TRUE(QFile::remove(staging + "/plan"));
    testsupport::writeFile(staging + "/plan", QJsonDocument(entries).toJson());
}

// A replacement killed right before its last rename left its staging folder, which was then damaged
// or tampered with. The next start settles it within seconds (in a child process, which is killed
// should it hang or read without end): it touches nothing outside the folder and gives up no
// original. What it can tell for certain it brings back whole; anything else stays as it is, with
// a warning.
TEST_F(KilledReplacementTest, ADamagedStagingFolderIsSettledWithoutHarmOrLeftAsItIs) {
    const struct {
        const char* name;
        std::function<void(const QString& staging)> damage;
        bool settles; // back to the old files whole; otherwise the staging folder stays as it is
    } cases[] = {
        {"unpacked/ removed midway",
         [](const QString& staging) { platform::removeTree(staging + "/unpacked"); }, true},
        {"replaced/ a link out",
         [this](const QString& staging) {
             // The originals taken out of reach, not lost.
             ASSERT_TRUE(QDir().rename(staging + "/replaced", takenAway()));
             ASSERT_TRUE(QFile::link(outside(), staging + "/replaced"));
         },
         false},
        {"the plan removed", [](const QString& staging) { ASSERT_TRUE(QFile::remove(staging + "/plan")); },
         false},
        {"the plan a pipe",
         [](const QString& staging) {
             ASSERT_TRUE(QFile::remove(staging + "/plan"));
             ASSERT_EQ(::mkfifo(QFile::encodeName(staging + "/plan").constData(), 0600), 0);
         },
         false},
        {"the plan a link to /dev/zero",
         [](const QString& staging) {
             ASSERT_TRUE(QFile::remove(staging + "/plan"));
             ASSERT_TRUE(QFile::link("/dev/zero", staging + "/plan"));
         },
         false},
        {"a path through a linked folder",
         [this](const QString& staging) {
             ASSERT_TRUE(QFile::link(outside(), folder() + "/L"));
             rewriteLastPath(staging, "L/voice/B1Q0102.mp3");
         },
         false},
        {"a path with backslashes",
         [](const QString& staging) { rewriteLastPath(staging, "B1\\voice\\B1Q0102.mp3"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString staging = killedAfter(renames - 1);
        c.damage(staging);
        const QStringList outsideFiles = testsupport::filesWithDigests(outside());
        const QStringList stagingEntries = testsupport::entryNames(staging);

        QString warnings;
        EXPECT_EQ(testsupport::settleInChild(folder(), 0, &warnings), RunEnd::Finished)
            << "the start ends within seconds";
        EXPECT_EQ(testsupport::filesWithDigests(outside()), outsideFiles) << "nothing outside is touched";
        const QSet<QByteArray> kept = regularFileContents(sandbox.root());
        for (const auto& [path, bytes] : originals)
            EXPECT_TRUE(kept.contains(bytes)) << "the original " << path.toStdString() << " is kept";
        if (c.settles) {
            EXPECT_EQ(testsupport::filesWithDigests(folder()), oldFiles);
            EXPECT_EQ(testsupport::entryNames(folder()), QStringList({"A1.wox", "B1"}));
        } else {
            EXPECT_EQ(testsupport::entryNames(staging), stagingEntries) << "the staging folder stays";
            EXPECT_TRUE(warnings.contains(QFileInfo(staging).fileName())) << warnings.toStdString();
        }
    }
}

// A start that puts back what a killed replacement had moved is itself killed right after any one
// of its renames, for every rename in turn: no entry is missing meanwhile, and the next start
// finishes the work, the old files whole.
TEST_F(KilledReplacementTest, PuttingBackKilledAtAnyRenameIsFinishedByTheNextStart) {
    for (int moved = 1; moved < renames; ++moved)
        for (int rename = 1;; ++rename) {
            SCOPED_TRACE(testing::Message() << moved << " moved, put back until rename " << rename);
            killedAfter(moved);
            const RunEnd end = testsupport::settleInChild(folder(), rename);
            ASSERT_NE(end, RunEnd::Failed);
            for (const auto& [path, bytes] : originals)
                EXPECT_TRUE(QFileInfo::exists(folder() + '/' + path)) << path.toStdString();
            if (end == RunEnd::Killed) {
                ASSERT_EQ(testsupport::settleInChild(folder()), RunEnd::Finished);
            }
            EXPECT_EQ(testsupport::filesWithDigests(folder()), oldFiles);
            EXPECT_EQ(testsupport::entryNames(folder()), QStringList({"A1.wox", "B1"}));
            if (end == RunEnd::Finished)
                break;
        }
}

// A power cut is when a replacement is most often killed, and after the reboot the disk may carry
// another device number. Killed after each rename in turn, the next start still finds the old files
// whole, or the new ones once every entry had moved.
TEST_F(KilledReplacementTest, AReplacementKilledAtAnyRenameSettlesWholeWhenItsDiskComesBackRenumbered) {
    writeOld();
    ASSERT_EQ(testsupport::runReplacement(Replacement::Update, archive(), folder(), 0), RunEnd::Finished);
    const QStringList newFiles = testsupport::filesWithDigests(folder());
    for (int rename = 1; rename <= renames; ++rename) {
        SCOPED_TRACE(testing::Message() << "killed after rename " << rename);
        const QString staging = killedAfter(rename);
        renumberDevices(staging);

        ASSERT_EQ(testsupport::settleInChild(folder()), RunEnd::Finished);
        EXPECT_EQ(testsupport::filesWithDigests(folder()), rename < renames ? oldFiles : newFiles);
        EXPECT_FALSE(QFileInfo::exists(staging)) << "the staging folder is settled and removed";
    }
}

} // namespace
