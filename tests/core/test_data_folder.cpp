/*
 * Checks what the program does to its folders at start: PrepareDataFolder brings the product
 * folder's own content up to date from the package in the install folder, and InstallUpdater
 * copies the updater to a folder of its own. The fixture points both at a sandbox through an
 * environment variable and State, so a test lays out files, makes the start-up calls and looks at
 * the disk afterwards. Where both calls run, PrepareDataFolder comes first. Later tests leave
 * behind what killed runs would leave and let the next start tidy it. Two tests at the end need no
 * folders and cover version texts.
 */
#include "Files.h"
#include "Fixtures.h"
#include "KilledStaging.h"
#include "MessageBoxScript.h"
#include "Packages.h"
#include "PumpUntil.h"
#include "Sandbox.h"
#include "TimeAllowance.h"
#include "VersionedElf.h"
#include "frmMessage.h"
#include "mdlCommon.h"
#include "mdlFileVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

using mdlCommon::State;
using testsupport::PackageEntry;
using testsupport::writeFile;

namespace {

// The stamp a rebuild must write, line end included, because the tests compare the whole file byte
// for byte.
const QByteArray kStamp = "20111226-2038\r\n";

// A file that cannot be read gives a text no test writes, so a missing file never passes for an
// empty one.
QByteArray readAll(const QString& path) {
    return testsupport::readFile(path).value_or("<missing>");
}

// The install folder (App.Path) of each test is a folder of its own.
class DataFolderTest : public testsupport::SandboxTest {
protected:
    // Must be complete before a test calls into mdlCommon, which takes the install folder from the
    // environment and the data folder from State.
    void SetUp() override {
        QDir().mkpath(installFolder());
        qputenv("FRASEWELL_APP_PATH", QFile::encodeName(installFolder()));
        State.DataRoot = sandbox.dataRoot();
        State.ProductFolder = "Frasewell";
    }
    void TearDown() override {
        qunsetenv("FRASEWELL_APP_PATH");
        // The message window may need the event loop to go away. Waiting for it here, up to a
        // bound, keeps it out of the next test.
        platform::pumpUntil([] { return !frmMessage::exists(); }, testsupport::allowMs(2000));
    }

    // The space and the Chinese characters are deliberate: a path that is split at blanks or
    // encoded wrongly makes the tests fail.
    QString installFolder() const { return sandbox.root() + QString::fromUtf8("/安裝 目錄"); }
    QString courseRoot() const { return sandbox.dataRoot() + "/Frasewell"; }
    QString manual() const { return courseRoot() + "/manual"; }
    QString updaterFolder() const { return sandbox.dataRoot() + "/Varmidor"; }

    // The ASSERT ends only this helper when it fails, not the calling test, which goes on with the
    // failure recorded. A second call writes the package anew at the same path.
    void installPackage(const QByteArray& scratch, const QList<PackageEntry>& more = {}) const {
        const QList<PackageEntry> entries =
            QList<PackageEntry>{{"manual/", {}, PackageEntry::Kind::Folder}, {"manual/tempdb.mdb", scratch}} +
            more;
        QDir().mkpath(installFolder() + "/giz");
        ASSERT_TRUE(testsupport::writePackage(installFolder() + "/giz/Frasewell.giz", entries));
    }
};

// A product folder as an earlier program left it: its own content and the learner's.
void fillProductFolder(const QString& root) {
    writeFile(root + "/manual/tempdb.mdb", "old scratch");
    writeFile(root + "/manual/tmp.htm", "old page");
    writeFile(root + "/A1/frasewell.mdb", "course");
    writeFile(root + "/A1/userData.mdb", "records");
    writeFile(root + "/A1.wox", "schedule");
    writeFile(root + "/setup.set", "settings");
}

// Stamps compare as text with the dash left out, not as numbers. "3" is a smaller number than
// 201112262038 yet counts as later, because its first character is greater than "2"; so that case
// is not rebuilt. An empty or absent stamp counts as earlier, and a stamp later than the program's
// own is left alone.
TEST_F(DataFolderTest, TheStampDecidesWhetherTheProgramsContentIsRebuilt) {
    const struct {
        const char* name;
        std::optional<QByteArray> stamp; // nullopt: no verify.set
        bool rebuilt;
    } cases[] = {
        {"no stamp", std::nullopt, true},
        {"equal stamp", kStamp, false},
        {"equal without the dash", "201112262038\r\n", false},
        {"earlier date", "20111225-2038\r\n", true},
        {"earlier time", "20111226-2037\r\n", true},
        {"later date", "20120101-0000\r\n", false},
        {"later time, no line end", "20111226-2039", false},
        {"later by its first character", "3\r\n", false},
        {"empty file", "", true},
    };
    installPackage("new scratch");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start each case from nothing, or the verify.set of the case before would stand in for
        // the missing one in "no stamp".
        QDir(courseRoot()).removeRecursively();
        fillProductFolder(courseRoot());
        if (c.stamp)
            writeFile(courseRoot() + "/verify.set", *c.stamp);

        mdlCommon::PrepareDataFolder();

        // The stamp is dereferenced only where no rebuild is expected, and those cases all have
        // one.
        EXPECT_EQ(readAll(courseRoot() + "/verify.set"), c.rebuilt ? kStamp : *c.stamp);
        EXPECT_EQ(readAll(manual() + "/tempdb.mdb"), c.rebuilt ? "new scratch" : "old scratch");
        // The package holds no tmp.htm, so its absence shows that the manual folder was emptied
        // first and not merely unpacked over.
        EXPECT_EQ(QFile::exists(manual() + "/tmp.htm"), !c.rebuilt);
        // From here on the learner's and the courses' files: they lie outside the manual folder
        // and must survive a rebuild too.
        EXPECT_EQ(readAll(courseRoot() + "/A1/frasewell.mdb"), "course");
        EXPECT_EQ(readAll(courseRoot() + "/A1/userData.mdb"), "records");
        EXPECT_EQ(readAll(courseRoot() + "/A1.wox"), "schedule");
        EXPECT_EQ(readAll(courseRoot() + "/setup.set"), "settings");
    }
}

TEST_F(DataFolderTest, FirstStartUnpacksUnderTheProgressBoxAndTheNextStartLeavesAllAlone) {
    testsupport::MessageBoxScript script;
    installPackage("scratch", {{"manual/study.tmp.htm", "template"}});

    mdlCommon::PrepareDataFolder();

    EXPECT_EQ(readAll(courseRoot() + "/verify.set"), kStamp);
    EXPECT_EQ(readAll(manual() + "/tempdb.mdb"), "scratch");
    EXPECT_EQ(readAll(manual() + "/study.tmp.htm"), "template");
    // Exactly one progress message for the first start; the window itself must be gone again when
    // the call returns.
    EXPECT_EQ(script.progressShown(), QStringList{"3001"});
    EXPECT_FALSE(frmMessage::exists());

    // Both the scratch file and the package now differ from what was unpacked, so a second
    // unpacking would show in either of the next two checks.
    writeFile(manual() + "/tempdb.mdb", "used scratch");
    installPackage("other scratch", {{"manual/added.htm", "added"}});
    mdlCommon::PrepareDataFolder();

    EXPECT_EQ(readAll(manual() + "/tempdb.mdb"), "used scratch");
    EXPECT_FALSE(QFile::exists(manual() + "/added.htm"));
    EXPECT_EQ(readAll(courseRoot() + "/verify.set"), kStamp);
}

// Uses the package of the real build instead of one written here, and proves that its database can
// be opened and queried: the table tempdb must hold one row.
TEST_F(DataFolderTest, TheBuiltPackageGivesAWorkingScratchDatabase) {
    // Replaces the value set by SetUp; TearDown removes the variable whichever value it holds.
    qputenv("FRASEWELL_APP_PATH", FRASEWELL_APP_DIR);
    mdlCommon::PrepareDataFolder();
    const QString connection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + manual() + "/tempdb.mdb;";
    EXPECT_EQ(mdlCommon::GetSqlCount("select count(*) from tempdb", connection), 1);
}

// Clearing the manual folder must not follow symbolic links. Otherwise a link to a folder
// elsewhere would cost the user the files in it, here outside/keep.txt.
TEST_F(DataFolderTest, ARebuildRemovesLinksNotWhatTheyPointTo) {
    const QString outside = sandbox.root() + "/outside";
    writeFile(outside + "/keep.txt", "keep");
    installPackage("new scratch");
    for (const bool manualIsALink : {false, true}) {
        SCOPED_TRACE(manualIsALink ? "the manual folder is a link" : "links inside the manual folder");
        QDir(courseRoot()).removeRecursively();
        QDir().mkpath(courseRoot());
        if (manualIsALink) {
            ASSERT_TRUE(QFile::link(outside, manual()));
        } else {
            writeFile(manual() + "/locked/page.htm", "page");
            // Without write permission on the folder, an ordinary user cannot delete the page
            // inside it, so the rebuild has to restore the permission before it can empty the
            // folder.
            QFile::setPermissions(manual() + "/locked", QFile::ReadOwner | QFile::ExeOwner);
            ASSERT_TRUE(QFile::link(outside, manual() + "/folder link"));
            ASSERT_TRUE(QFile::link(outside + "/keep.txt", manual() + "/file link"));
        }
        // Any stamp earlier than the program's own would do; it is what sets off the rebuild.
        writeFile(courseRoot() + "/verify.set", "20000101-0000\r\n");

        mdlCommon::PrepareDataFolder();

        EXPECT_EQ(readAll(outside + "/keep.txt"), "keep");
        // If the manual folder was itself a link, the link must give way to a real folder;
        // unpacking through it would put the scratch database into the outside folder.
        EXPECT_FALSE(QFileInfo(manual()).isSymLink());
        // QDir::System adds broken links and special files to the listing, so a leftover link
        // shows even if its target is gone.
        EXPECT_EQ(QDir(manual()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"tempdb.mdb"});
        EXPECT_EQ(readAll(courseRoot() + "/verify.set"), kStamp);
    }
}

TEST_F(DataFolderTest, AMissingOrBrokenPackageLeavesStartUpGoingAndTheNextStartTriesAgain) {
    mdlCommon::PrepareDataFolder(); // no package at all
    // The stamp is current although nothing was unpacked. An equal stamp alone therefore must not
    // settle the matter: the last start below still has to deliver the scratch database.
    EXPECT_EQ(readAll(courseRoot() + "/verify.set"), kStamp);
    EXPECT_FALSE(QFile::exists(manual() + "/tempdb.mdb"));

    // The package has a good scratch database and one entry that climbs out of the folder it is
    // unpacked to.
    installPackage("scratch", {{"../../escaped.txt", "x"}});
    mdlCommon::PrepareDataFolder();
    // One bad entry spoils the whole package: the good entry beside it must not arrive either.
    EXPECT_FALSE(QFile::exists(manual() + "/tempdb.mdb"));
    EXPECT_FALSE(QFile::exists(sandbox.dataRoot() + "/escaped.txt"));

    installPackage("scratch");
    mdlCommon::PrepareDataFolder();
    EXPECT_EQ(readAll(manual() + "/tempdb.mdb"), "scratch");
}

// Versions compare part by part as numbers. As text "99" would come after "141" and an older
// updater would be copied; as numbers 99 is less than 141 and the copy stays. An installed copy
// without a version gives way to one that has a version, while a delivered updater without one
// replaces nothing.
TEST_F(DataFolderTest, TheUpdaterIsCopiedWhenNewerByItsNumbersOrMissing) {
    const struct {
        const char* name;
        std::optional<QString> installed; // nullopt: no copy in the updater folder
        QString delivered;
        bool copied;
    } cases[] = {
        {"no copy yet", std::nullopt, "2.3903.141.0", true},
        {"build 142 replaces 141", "2.3903.141.0", "2.3903.142.0", true},
        {"build 99 is older than 141", "2.3903.141.0", "2.3903.99.0", false},
        {"equal versions", "2.3903.141.0", "2.3903.141.0", false},
        {"a newer minor part", "2.3903.141.0", "2.3904.1.0", true},
        {"a copy without version", "", "1.0.0.0", true},
        {"a delivered updater without version", "2.3903.141.0", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the manifest copied in an earlier case, so that finding one below means it
        // was copied in this case.
        QDir(updaterFolder()).removeRecursively();
        ASSERT_TRUE(testsupport::writeVersionedExecutable(installFolder() + "/updater", c.delivered));
        writeFile(installFolder() + "/updater.exe.manifest", "manifest");
        if (c.installed) {
            QDir().mkpath(updaterFolder());
            ASSERT_TRUE(testsupport::writeVersionedExecutable(updaterFolder() + "/updater", *c.installed));
        }

        mdlCommon::InstallUpdater();

        const QString copy = updaterFolder() + "/updater";
        // The installed version is dereferenced only where no copy is expected; the one case
        // without it expects a copy.
        EXPECT_EQ(mdlFileVersion::GetFileVersion(copy), c.copied ? c.delivered : *c.installed);
        // The manifest travels with the updater: it is copied when the updater is and stays behind
        // otherwise.
        EXPECT_EQ(QFile::exists(updaterFolder() + "/updater.exe.manifest"), c.copied);
        // The install folder of this test has no olelib.tlb, so none may turn up beside the copy.
        EXPECT_FALSE(QFile::exists(updaterFolder() + "/olelib.tlb"));
        // Copying must keep the permission to execute, or the updater could not be started.
        EXPECT_TRUE(QFileInfo(copy).isExecutable());
    }
}

// The delivered updater, 141, is older than the copy, 142, and would change nothing by itself.
// That the copy ends as 150 can only come from updater0, which is moved rather than copied: it is
// gone from the install folder afterwards.
TEST_F(DataFolderTest, AnUpdaterZeroTakesThePlaceOfTheCopyAndLeavesTheInstallFolder) {
    ASSERT_TRUE(testsupport::writeVersionedExecutable(installFolder() + "/updater", "2.3903.141.0"));
    QDir().mkpath(updaterFolder());
    ASSERT_TRUE(testsupport::writeVersionedExecutable(updaterFolder() + "/updater", "2.3903.142.0"));
    ASSERT_TRUE(testsupport::writeVersionedExecutable(installFolder() + "/updater0", "2.3903.150.0"));

    mdlCommon::InstallUpdater();

    EXPECT_EQ(mdlFileVersion::GetFileVersion(updaterFolder() + "/updater"), "2.3903.150.0");
    EXPECT_TRUE(QFileInfo(updaterFolder() + "/updater").isExecutable());
    EXPECT_FALSE(QFile::exists(installFolder() + "/updater0"));
}

TEST_F(DataFolderTest, SetupTxtNamesTheInstallFolderAtEveryStart) {
    testsupport::MessageBoxScript script;
    // A text left by another installation must be replaced as a whole, neither kept nor added to.
    writeFile(updaterFolder() + "/setup.txt", "/an/earlier/install\r\n");

    mdlCommon::InstallUpdater(); // nothing to copy: the install folder holds no updater

    // The path is written in the encoding of file names, so that the Chinese characters in it lead
    // back to the same folder.
    EXPECT_EQ(readAll(updaterFolder() + "/setup.txt"), QFile::encodeName(installFolder()) + "\r\n");
    EXPECT_FALSE(QFile::exists(updaterFolder() + "/updater"));
    // The progress box appears even though there is nothing to copy.
    EXPECT_EQ(script.progressShown(), QStringList{"3001"});
    EXPECT_FALSE(frmMessage::exists());
}

// Runs killed in the middle left their staging: a clear, the new schedule prepared beside the old
// one; a course installation in the product folder and an update in the install folder, both
// unpacked and not yet moved into place. The next start removes that and nothing else.
TEST_F(DataFolderTest, TheStartRemovesWhatKilledRunsLeftInTheMiddleOfStaging) {
    testsupport::MessageBoxScript script;
    installPackage("scratch");
    // This start brings stamp and scratch database up to date, so the later start has no reason to
    // rebuild and whatever it changes is the removal of staging.
    mdlCommon::PrepareDataFolder();
    fillProductFolder(courseRoot());
    for (const QString& folder : {courseRoot(), installFolder()}) {
        // Names that come close to those of staging but belong to the learner. Cleaning by a loose
        // pattern would take them as well, and the comparison with the lists below would fail.
        writeFile(folder + "/A1.wox.bak", "the learner's");
        writeFile(folder + "/.unpacking/kept", "the learner's");
    }
    // Taken before the staging is laid down, these lists are what the folders must return to, in
    // names and in content.
    const QStringList product = testsupport::filesWithDigests(courseRoot());
    const QStringList productNames = testsupport::entryNames(courseRoot());
    const QStringList install = testsupport::filesWithDigests(installFolder());
    const QStringList installNames = testsupport::entryNames(installFolder());

    ASSERT_TRUE(testsupport::leaveKilledPreparing(courseRoot() + "/A1.wox"));
    ASSERT_TRUE(testsupport::leaveKilledUnpacking(courseRoot()));
    ASSERT_TRUE(testsupport::leaveKilledUnpacking(installFolder()));
    // Proof that there is something to remove: a prepared schedule and an unpacking in the product
    // folder, one unpacking in the install folder. Without it the test could pass with nothing
    // left behind.
    ASSERT_EQ(testsupport::entryNames(courseRoot()).size(), productNames.size() + 2);
    ASSERT_EQ(testsupport::entryNames(installFolder()).size(), installNames.size() + 1);

    mdlCommon::PrepareDataFolder();
    // May write setup.txt, but into the updater folder, which lies outside both folders compared
    // below.
    mdlCommon::InstallUpdater();

    EXPECT_EQ(testsupport::entryNames(courseRoot()), productNames);
    EXPECT_EQ(testsupport::filesWithDigests(courseRoot()), product);
    EXPECT_EQ(testsupport::entryNames(installFolder()), installNames);
    EXPECT_EQ(testsupport::filesWithDigests(installFolder()), install);
}

// A course download killed before its package was checked leaves it, and maybe its signature,
// under the downloading name in the data root; the start removes them and nothing that merely
// looks like them.
TEST_F(DataFolderTest, TheStartRemovesWhatAKilledCourseDownloadLeft) {
    testsupport::MessageBoxScript script;
    installPackage("scratch");
    const QString root = sandbox.dataRoot();
    writeFile(sandbox.root() + "/outside.giz", "not in the data root");
    const struct {
        const char* name;
        bool removed;
    } cases[] =
        {
            {"A1.giz.part", true},     {"A1.giz.part.sig", true}, {"A1.giz", false},
            {"A1.GIZ.PART", false},    {"notes.part", false},     {"A1.giz.part.bak", false},
            {"B1.giz.part/in", false}, // a folder of such a name
        };
    for (const auto& c : cases)
        writeFile(root + '/' + c.name, "bytes");
    // A link with a matching name: neither the link nor the file it leads to may be removed.
    ASSERT_TRUE(QFile::link(sandbox.root() + "/outside.giz", root + "/C1.giz.part"));

    mdlCommon::PrepareDataFolder();

    for (const auto& c : cases)
        EXPECT_EQ(QFile::exists(root + '/' + c.name), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(root + "/C1.giz.part").isSymLink());
    EXPECT_EQ(readAll(sandbox.root() + "/outside.giz"), "not in the data root");
}

// A folder's files by their paths below it.
using FolderFiles = QMap<QString, QByteArray>;

// Empties the folder first, so that it holds exactly the given files and nothing from an earlier
// run.
void writeFolder(const QString& folder, const FolderFiles& files) {
    QDir(folder).removeRecursively();
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(folder + '/' + it.key(), it.value());
}

// Gives file entries only, in the order of their paths; folders such as A1/voice have no entry of
// their own.
QList<PackageEntry> entriesOf(const FolderFiles& files) {
    QList<PackageEntry> entries;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        entries.append({it.key(), it.value()});
    return entries;
}

// Builds a database at the scratch path and returns its file content, so that it can be laid down
// or packed like any other file. The path is used again for the next database, hence the removal
// first: rows left from the last one would mix in.
QByteArray databaseBytes(const QString& scratch, testsupport::Schema schema, const QString& table,
                         const QList<QVariantList>& rows) {
    QFile::remove(scratch);
    testsupport::createDatabase(scratch, schema);
    testsupport::insertRows(scratch, table, rows);
    return readAll(scratch);
}

// A replacement killed right after each of its renames in turn, as a kill -9 or a power cut ends
// it: what the next start runs leaves the folder byte for byte as it was or as the whole
// replacement leaves it, never a mix, with no staging left; a reinstalled course keeps the
// learner's records and progress either way. An update replaces and adds program files; a course
// package changes the course database, a voice, the schedule, and brings a course of its own.
TEST_F(DataFolderTest, AReplacementKilledAtAnyRenameLeavesTheOldOrTheNewFilesWhole) {
    using testsupport::Replacement;
    using testsupport::RunEnd;
    testsupport::MessageBoxScript script;
    installPackage("scratch");
    const QString scratch = sandbox.root() + "/scratch.db";
    // The fifth value of a row is VISITED. Q1 has "3" here and "1" in the new tree, so the value
    // found after a reinstallation tells whether the learner's progress was carried over.
    const QList<QVariantList> tree = {{"R", "NONE", "Course", "F", "1", 0},
                                      {"U1", "R", "Unit one", "F", "1", 1},
                                      {"Q1", "U1", "first", "T", "3", 2},
                                      {"Q2", "U1", "second", "T", "1", 3}};
    // Differs from the old tree in each way that matters: a unit renamed, Q2 dropped, Q4 added, Q1
    // kept.
    const QList<QVariantList> newTree = {{"R", "NONE", "Course", "F", "1", 0},
                                         {"U1", "R", "Unit one, revised", "F", "1", 1},
                                         {"Q1", "U1", "first", "T", "1", 2},
                                         {"Q4", "U1", "fourth", "T", "1", 3}};
    const QByteArray courseDb = databaseBytes(scratch, testsupport::Schema::Course, "unittree", tree);
    const QByteArray newCourseDb = databaseBytes(scratch, testsupport::Schema::Course, "unittree", newTree);
    const QByteArray recordsDb = databaseBytes(scratch, testsupport::Schema::User, "mistakes", {{"E1A", 3}});
    // The package brings a user database without records. Were it to replace the learner's, the
    // mistake E1A would be lost.
    const QByteArray emptyUserDb = databaseBytes(scratch, testsupport::Schema::User, "mistakes", {});
    // Has a current stamp and a scratch database, so the starts in the test do not rebuild the
    // manual folder and blur the comparison.
    FolderFiles course = {{"verify.set", kStamp},
                          {"manual/tempdb.mdb", "scratch"},
                          {"A1.wox", "R\r\nAlpha\r\nplan\r\n30\r\n2024/1/1\r\n2024/1/31\r\n"},
                          {"A1/frasewell.mdb", courseDb},
                          {"A1/userData.mdb", recordsDb},
                          {"A1/voice/A1Q0101.mp3", "first voice"},
                          {"A1/voice/A1Q0102.mp3", "second voice"}};

    const struct {
        const char* name;
        Replacement kind;
        QString folder;
        FolderFiles old;
        FolderFiles package;
    } cases[] = {
        {"an update of the install folder",
         Replacement::Update,
         installFolder(),
         {{"Frasewell", "old program"},
          {"updater", "old updater"},
          {"ui/10.gif", "old picture"},
          {"giz/Frasewell.giz", readAll(installFolder() + "/giz/Frasewell.giz")}},
         {{"Frasewell", "new program"},
          {"updater", "new updater"},
          {"ui/10.gif", "new picture"},
          {"ui/11.gif", "added picture"},
          {"giz/Frasewell.giz", "new own package"}}},
        {"a course reinstalled",
         Replacement::CourseReinstall,
         courseRoot(),
         course,
         {{"A1.wox", "R\r\nAlpha, revised\r\nplan\r\n30\r\n2024/1/1\r\n2024/1/31\r\n"},
          {"A1/frasewell.mdb", newCourseDb},
          {"A1/userData.mdb", emptyUserDb},
          {"A1/voice/A1Q0102.mp3", "second voice, new"},
          {"A1/voice/A1Q0103.mp3", "third voice"},
          {"B1.wox", "R\r\nBeta\r\nplan\r\n30\r\n2024/1/1\r\n2024/1/31\r\n"},
          {"B1/frasewell.mdb", newCourseDb},
          {"B1/userData.mdb", emptyUserDb}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = sandbox.root() + "/package.zip";
        ASSERT_TRUE(testsupport::writePackage(archive, entriesOf(c.package)));
        // The start-up calls in the order used throughout; the repair after a kill is shared
        // between them, as either folder may be the one affected.
        const auto start = [] {
            mdlCommon::PrepareDataFolder();
            mdlCommon::InstallUpdater();
        };
        writeFolder(c.folder, c.old);
        start();
        // Both reference lists are taken after a start, so that what a start itself changes is in
        // them and is not mistaken for a mixed state.
        const QStringList oldFiles = testsupport::filesWithDigests(c.folder);
        // With 0 the replacement runs to its end without a kill and gives the new state.
        ASSERT_EQ(testsupport::runReplacement(c.kind, archive, c.folder, 0), RunEnd::Finished);
        start();
        const QStringList newFiles = testsupport::filesWithDigests(c.folder);
        // If old and new were alike, the check for one or the other would prove nothing.
        ASSERT_NE(newFiles, oldFiles);

        // The first function lays the old files down again before a run, the second looks at the
        // folder after a kill.
        testsupport::killAtEveryRename(
            c.kind, archive, c.folder, [&] { writeFolder(c.folder, c.old); },
            [&] {
                start();
                const QStringList files = testsupport::filesWithDigests(c.folder);
                // Whichever side of the decisive rename the kill fell on, the lists must match one
                // state entirely. One new voice beside the old course database would match
                // neither.
                EXPECT_TRUE(files == oldFiles || files == newFiles) << files.join('\n').toStdString();
                // The install folder holds no databases to ask.
                if (c.kind != Replacement::CourseReinstall)
                    return;
                // Asked separately, because the comparison would also accept a new state that had
                // lost the records in the uninterrupted run.
                EXPECT_EQ(testsupport::queryValue(c.folder + "/A1/userData.mdb",
                                                  "SELECT COUNT(*) FROM mistakes WHERE errcode = 'E1A'")
                              .toInt(),
                          1);
                EXPECT_EQ(testsupport::queryValue(c.folder + "/A1/frasewell.mdb",
                                                  "SELECT TRIM(VISITED) FROM unittree WHERE UNITID = 'Q1'")
                              .toString(),
                          "3");
            });
    }
}

// A file that is no versioned executable gives an empty text and not an error, which the updater
// cases without a version rely on.
TEST(FileVersionText, FourNumbersJoinedByDotsOrEmpty) {
    EXPECT_EQ(mdlFileVersion::GetFileVersion(FRASEWELL_TEST_BIN_DIR "/versioned_stub"), "3.1407.141.0");
    EXPECT_EQ(mdlFileVersion::GetFileVersion(FRASEWELL_SOURCE_DIR "/CMakeLists.txt"), "");
}

// Takes the second digit from the right of the part after the first dot: 3903 gives "0", 3993
// gives "9", 39 gives "3". A part of one digit gives that digit, so "x.5" gives "5", and the first
// part need not be a number. Without a dot, or with nothing between two dots, the result is empty.
TEST(GetVersionFlagDigit, TakesTheTensDigitOfTheSecondPart) {
    const struct {
        const char* version;
        const char* digit;
    } cases[] = {
        {"2.3903.201", "0"}, {"2.3993.1", "9"}, {"x.5", "5"},  {"2..1", ""},
        {"2391", ""},        {"", ""},          {"2.39", "3"}, {"2.3903", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mdlCommon::GetVersionFlagDigit(c.version), c.digit) << c.version;
}

} // namespace
