#include "ArchiveUnpacker.h"
#include "Files.h"
#include "InstallRemoval.h"
#include "Sandbox.h"
#include "SharedState.h"
#include "StandInService.h"
#include "mdlCommon.h"
#include "mdlRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <functional>

using mdlCommon::State;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Every file under the folder (links too), by its path.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// The line of a desktop entry that sets the key, without the key.
QString desktopValue(const QByteArray& entry, const QByteArray& key) {
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith(key + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    return {};
}

// A learner's world under one XDG data home: the default data root beside the install folder, as
// scripts/dev install lays them out.
class InstallTest : public testsupport::SandboxTest {
protected:
    QString dataHome() const { return sandbox.root() + "/share"; }
    QString installFolder() const { return dataHome() + "/frasewell-program"; }
    QString dataRoot() const { return dataHome() + "/frasewell"; }

    // The environment of a learner's session: no test variable but the registry's.
    QProcessEnvironment learnerEnvironment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"FRASEWELL_DATA_ROOT", "FRASEWELL_CONF", "FRASEWELL_APP_PATH"})
            environment.remove(name);
        environment.insert("XDG_DATA_HOME", dataHome());
        return environment;
    }

    // Runs the program to its end; its exit code, or -1 when it did not end normally in time.
    int run(const QString& program, const QStringList& arguments, QString* output = nullptr) const {
        QProcess process;
        process.setProcessEnvironment(learnerEnvironment());
        process.setWorkingDirectory("/");
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool ended = process.waitForFinished(90000);
        if (output)
            *output = QString::fromUtf8(process.readAll());
        return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Starts the installed program as its desktop entry does, offscreen, and waits until it stands
    // idle: its start-up over, and no message box of the start-up waiting for an answer. False when
    // it did not get there.
    bool startUntilIdle(QProcess& trainer) const {
        QProcessEnvironment environment = learnerEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("FRASEWELL_BENCH_REPORT_IDLE", "1");
        trainer.setProcessEnvironment(environment);
        trainer.setWorkingDirectory("/");
        trainer.start(installFolder() + "/Frasewell", {});
        QByteArray said;
        while (!said.contains("FRASEWELL_IDLE") && trainer.waitForReadyRead(60000))
            said += trainer.readAllStandardOutput();
        return said.contains("FRASEWELL_IDLE");
    }

    // Ends a program that stands idle; its exit code.
    static int endIdle(QProcess& trainer) {
        trainer.closeWriteChannel();
        return trainer.waitForFinished(30000) ? trainer.exitCode() : -1;
    }

    // The demonstration course installed from the installed package into the data root, and
    // remembered as the learner's last course, as the chooser leaves it.
    void installCourse() {
        qputenv("FRASEWELL_DATA_ROOT", QFile::encodeName(dataRoot()));
        mdlCommon::InitGlobals();
        ASSERT_TRUE(
            platform::unpackArchive(installFolder() + "/giz/B1.giz", mdlCommon::CourseRoot()).complete);
        mdlRegistry::RegSetValue(mdlRegistry::HKEY_LOCAL_MACHINE, mdlRegistry::REG_SZ, State.ProductRegKey,
                                 "lastCourse", "B1");
    }
};

TEST_F(InstallTest, TheInstalledProgramStartsAndItsRemoverLeavesNothingButTheDataRoot) {
    QString output;
    ASSERT_EQ(run(CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", installFolder()}, &output), 0)
        << output.toStdString();

    // The folder the updater expects, and nothing else.
    EXPECT_EQ(testsupport::entryNames(installFolder()),
              QStringList({"Frasewell", "frasewell.conf", "giz", "ui", "uninstall", "updater"}));
    for (const char* program : {"Frasewell", "updater", "uninstall"})
        EXPECT_TRUE(QFileInfo(installFolder() + '/' + program).isExecutable()) << program;
    EXPECT_TRUE(QFileInfo::exists(installFolder() + "/giz/Frasewell.giz"));
    EXPECT_EQ(testsupport::entryNames(installFolder() + "/ui"),
              testsupport::entryNames(QStringLiteral(FRASEWELL_APP_DIR) + "/ui"));
    const QString settings = installFolder() + "/frasewell.conf";
    EXPECT_EQ(readFile(settings), readFile(QStringLiteral(FRASEWELL_APP_DIR) + "/frasewell.conf"));
    EXPECT_EQ(QFileInfo(settings).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
        << "it may hold the access key";

    // Registered for the user: a desktop entry that starts this program, with the program's icon.
    const QByteArray entry = readFile(InstallRemoval::DesktopEntryPath(dataHome())).value_or("");
    EXPECT_EQ(desktopValue(entry, "Exec"), '"' + installFolder() + "/Frasewell\"");
    EXPECT_EQ(desktopValue(entry, "TryExec"), installFolder() + "/Frasewell");
    EXPECT_EQ(desktopValue(entry, "Icon"), "frasewell");
    EXPECT_EQ(readFile(InstallRemoval::IconPath(dataHome())),
              readFile(testsupport::sourcePath("resources/ui/program_icon.svg")));

    // A learner's start: the course installed, the service online in the installation's settings.
    installCourse();
    testsupport::StandInService service(sandbox.root() + "/records.sqlite", "key",
                                        {QStringLiteral(FRASEWELL_APP_DIR) + "/giz/B1.giz"});
    ASSERT_TRUE(service.isRunning()) << service.output().toStdString();
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(("ServerBaseUrl=" + service.baseUrl() + "\nAccessKey=key\nAccountNo=LEARNER\n").toUtf8());
    file.close();

    QProcess trainer;
    ASSERT_TRUE(startUntilIdle(trainer)) << trainer.readAllStandardError().toStdString();
    EXPECT_EQ(endIdle(trainer), 0);
    // It knew its install folder: the updater it placed in the data root will find it.
    EXPECT_EQ(readFile(dataRoot() + "/Varmidor/setup.txt"), QFile::encodeName(installFolder()) + "\r\n");
    EXPECT_TRUE(QFileInfo(dataRoot() + "/Varmidor/updater").isExecutable());
    EXPECT_TRUE(QFileInfo(dataRoot() + "/Frasewell/B1/userData.mdb").isFile());
    const QStringList learnersFiles = filesUnder(dataRoot());

    // Started as the updater starts it, with the installation's product code.
    ASSERT_EQ(run(installFolder() + "/uninstall", {"{0A1B}"}, &output), 0) << output.toStdString();

    EXPECT_FALSE(QFileInfo::exists(installFolder()));
    EXPECT_EQ(filesUnder(dataHome()), learnersFiles) << "nothing left but the data root, whole";
}

// A learner's first start of a new installation, with the settings it was installed with (which
// name no course service) on an empty data root: the program installs the demonstration course it
// carries and shows its tree, and no message box waits.
TEST_F(InstallTest, TheFirstStartOnAnEmptyDataRootMeetsTheDemonstrationCourse) {
    QString output;
    ASSERT_EQ(run(CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", installFolder()}, &output), 0)
        << output.toStdString();

    QProcess trainer;
    ASSERT_TRUE(startUntilIdle(trainer)) << trainer.readAllStandardError().toStdString();
    EXPECT_EQ(endIdle(trainer), 0);

    const QString course = dataRoot() + "/Frasewell/B1";
    EXPECT_TRUE(QFileInfo(course + "/frasewell.mdb").isFile());
    EXPECT_TRUE(QFileInfo(course + "/userData.mdb").isFile());
    State.ProductRegKey = "software\\Varmidor\\Frasewell";
    EXPECT_EQ(mdlRegistry::RegGetValue(mdlRegistry::HKEY_LOCAL_MACHINE, State.ProductRegKey, "lastCourse"),
              "B1");
    // The tree was built and its first unit chosen, which the course remembers.
    EXPECT_TRUE(QFileInfo(course + "/node.set").isFile());
}

// Besides a whole installation: what the remover leaves, and where it removes nothing.
class InstallRemovalTest : public testsupport::SandboxTest {
protected:
    QString dataHome() const { return sandbox.root() + "/share"; }

    // An installation as `cmake --install` lays it out, registered for the user.
    void install(const QString& folder) const {
        for (const char* name : {"Frasewell", "updater", "uninstall", "frasewell.conf", "giz/Frasewell.giz",
                                 "giz/B1.giz", "ui/10.gif"})
            writeFile(folder + '/' + name, name);
        writeFile(InstallRemoval::DesktopEntryPath(dataHome()),
                  "[Desktop Entry]\nExec=\"" + folder.toUtf8() + "/Frasewell\"\nTryExec=" + folder.toUtf8() +
                      "/Frasewell\nIcon=frasewell\n");
        writeFile(InstallRemoval::IconPath(dataHome()), "<svg/>");
    }
};

TEST_F(InstallRemovalTest, OnlyTheInstallationsOwnFilesGo) {
    const QString folder = sandbox.root() + "/share/frasewell-program";
    const QString other = sandbox.root() + "/elsewhere";
    const QString entry = InstallRemoval::DesktopEntryPath(dataHome());
    const QString icon = InstallRemoval::IconPath(dataHome());
    const struct {
        const char* name;
        std::function<void()> change; // after the installation
        QStringList left;             // files left under the sandbox, relative to it
        bool removed;                 // whether the remover reports success
    } cases[] = {
        {"a whole installation", [] {}, {}, true},
        {"a file of the learner's in the folder",
         [&] { writeFile(folder + "/notes.txt", "mine"); },
         {"share/frasewell-program/notes.txt"},
         true},
        {"an update's new updater not yet in place",
         [&] { writeFile(folder + "/updater0", "new"); },
         {},
         true},
        {"the desktop entry of another installation",
         [&] {
             install(other);
             QDir(other).removeRecursively();
         },
         {"share/applications/frasewell.desktop", "share/icons/hicolor/scalable/apps/frasewell.svg"},
         true},
        {"a link in the place of giz/ that leads elsewhere",
         [&] {
             QDir(folder + "/giz").removeRecursively();
             writeFile(other + "/course.giz", "elsewhere");
             QFile::link(other, folder + "/giz");
         },
         {"elsewhere/course.giz"},
         true},
        {"a folder without the program",
         [&] { QFile::remove(folder + "/Frasewell"); },
         {"share/applications/frasewell.desktop", "share/frasewell-program/frasewell.conf",
          "share/frasewell-program/giz/B1.giz", "share/frasewell-program/giz/Frasewell.giz",
          "share/frasewell-program/ui/10.gif", "share/frasewell-program/uninstall",
          "share/frasewell-program/updater", "share/icons/hicolor/scalable/apps/frasewell.svg"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install(folder);
        c.change();
        writeFile(sandbox.dataRoot() + "/Frasewell/B1/userData.mdb", "records");

        const QStringList failed = InstallRemoval::Remove(folder, dataHome());

        EXPECT_EQ(failed.isEmpty(), c.removed) << failed.join('\n').toStdString();
        QStringList left;
        for (const QString& file : filesUnder(sandbox.root()))
            if (!file.startsWith(sandbox.dataRoot() + '/'))
                left << QDir(sandbox.root()).relativeFilePath(file);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(QFileInfo::exists(folder), !c.left.filter("frasewell-program/").isEmpty());
        EXPECT_EQ(readFile(sandbox.dataRoot() + "/Frasewell/B1/userData.mdb"), QByteArray("records"));
        QDir(folder).removeRecursively();
        QDir(other).removeRecursively();
        QFile::remove(entry);
        QFile::remove(icon);
    }
}

} // namespace
