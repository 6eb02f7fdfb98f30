/*
 * Runs mdlCommon::InitGlobals inside a sandbox and checks both places it fills: the global State
 * and the values kept in the registry store. The sandbox supplies the settings, the data root and
 * the folder behind the store, so a test prepares these first, calls InitGlobals, then reads State
 * or regText. SetConnectionStrings and CheckAccessEngine build on State and therefore come after
 * InitGlobals. Registry failures are reported through the shared RegResult, not by a return value,
 * so it is checked right after the calls in question.
 */
#include "RegistryStore.h"
#include "Sandbox.h"
#include "mdlCommon.h"
#include "mdlRegistry.h"
#include "mdlShell.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace mdlRegistry;
using mdlCommon::State;
using testsupport::SandboxTest;

namespace {

// Keys are written in mixed case, while the store keeps them in lower-case folders: this one
// becomes software/varmidor/parsivo under the registry root, as EngineFolderRule relies on.
const QString kEngineKey = "software\\Varmidor\\Parsivo";
const QString kProductKey = "software\\Varmidor\\Frasewell";

// A missing value reads as an empty string here, so a comparison with "" cannot tell an empty
// value from an absent one.
QString regText(const QString& key, const QString& name) {
    return RegGetValue(HKEY_LOCAL_MACHINE, key, name).toString();
}

class StartUpTest : public SandboxTest {};

TEST_F(StartUpTest, InitGlobalsFillsPathsKeysAndServiceSettings) {
    // The settings have to exist before InitGlobals, which is the call that brings them into
    // State.
    sandbox.writeSettings(
        {{"ServerBaseUrl", "http://127.0.0.1:9/"}, {"UpdateHost", "upd.local"}, {"AccountNo", "77"}});
    mdlCommon::InitGlobals();

    EXPECT_EQ(State.ProductCode, "qev");
    EXPECT_EQ(State.ProductFolder, "Frasewell");
    EXPECT_EQ(State.DataRoot, sandbox.dataRoot());
    EXPECT_EQ(mdlCommon::CourseRoot(), sandbox.dataRoot() + "/Frasewell");
    EXPECT_EQ(State.ManualFolder, "manual");
    // No course is chosen at start-up; the first connection strings in a later test show the
    // effect of this empty code.
    EXPECT_EQ(State.CourseCode, "");
    EXPECT_EQ(State.SetupFilePath, sandbox.dataRoot() + "/Frasewell/publisher.set");
    EXPECT_EQ(State.EngineRegKey, kEngineKey);
    EXPECT_EQ(State.ProductRegKey, kProductKey);
    EXPECT_EQ(State.ServerBaseUrl, "http://127.0.0.1:9/");
    EXPECT_EQ(State.UpdateHost, "upd.local");
    EXPECT_EQ(State.AccountNo, "77");
    EXPECT_EQ(State.EngineTag, "beta");
}

TEST_F(StartUpTest, EngineFolderRule) {
    // A null pointer and an empty string are different starting points: no key at all, or a key
    // whose SYSPATH is empty. Both end in the fallback folder.
    struct Case {
        const char* stored; // nullptr: no key at all
        QString expected;
        bool rewritten;
    };
    const QString fallback = sandbox.dataRoot() + "/parsivo/";
    const Case cases[] = {
        {nullptr, fallback, true},
        {"", fallback, true},
        {"/opt/tools", fallback, true}, // no trailing separator: replaced whole, not completed
        {"/opt/engine/", "/opt/engine/", false},
    };
    for (const Case& c : cases) {
        // Takes the whole key away through the file system, so the path written in the previous
        // round cannot stand in for the "no key" case.
        QDir(sandbox.registryRoot() + "/software/varmidor/parsivo").removeRecursively();
        if (c.stored)
            RegSetValue(HKEY_LOCAL_MACHINE, REG_SZ, kEngineKey, "SYSPATH", QString::fromUtf8(c.stored));
        const QString syspathFile = sandbox.registryRoot() + "/software/varmidor/parsivo/syspath.sz";
        // Read after the value is stored and before InitGlobals. Where no file exists the time is
        // invalid, which does no harm because it is compared only in the row that has a stored
        // path.
        const QDateTime before = QFileInfo(syspathFile).lastModified();

        mdlCommon::InitGlobals();
        EXPECT_EQ(State.EnginePath, c.expected) << (c.stored ? c.stored : "(no key)");
        EXPECT_EQ(regText(kEngineKey, "SYSPATH"), c.expected);
        // Equal text would not reveal a needless write of the same path, so the file's time has to
        // stay unchanged too.
        if (!c.rewritten) {
            EXPECT_EQ(QFileInfo(syspathFile).lastModified(), before);
        }
    }
}

TEST_F(StartUpTest, CoursePathIsWrittenOnlyWhenEmpty) {
    mdlCommon::InitGlobals();
    // The stored path ends in a slash, unlike CourseRoot(), which returns the same folder without
    // one.
    EXPECT_EQ(regText(kProductKey, "coursePath"), sandbox.dataRoot() + "/Frasewell/");

    // The text is no path at all, yet it survives the next start: only emptiness decides whether
    // coursePath is written.
    RegSetValue(HKEY_LOCAL_MACHINE, REG_SZ, kProductKey, "coursePath", "anything");
    mdlCommon::InitGlobals();
    EXPECT_EQ(regText(kProductKey, "coursePath"), "anything");
}

TEST_F(StartUpTest, ExchangeValuesAreResetAtEveryStart) {
    // Leftovers of an earlier session. Only three of the six values are set beforehand; the other
    // three must be created by InitGlobals.
    RegSetValue(HKEY_LOCAL_MACHINE, REG_SZ, kEngineKey, "sentence", "He go home.");
    RegSetValue(HKEY_LOCAL_MACHINE, REG_SZ, kEngineKey, "collocationListHtm", "<b>x</b>");
    RegSetValue(HKEY_LOCAL_MACHINE, REG_SZ, kEngineKey, "findMistake", "1");
    mdlCommon::InitGlobals();
    // The neutral value is "0" even for the text value sentence; collocationListHtm alone is reset
    // to an empty string.
    const std::pair<const char*, const char*> expected[] = {
        {"col_suggestion", "0"}, {"collocationListHtm", ""}, {"errcode", "0"}, {"findMistake", "0"},
        {"qcode", "0"},          {"sentence", "0"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(regText(kEngineKey, name), value) << name;
    EXPECT_EQ(RegResult, 0);
}

TEST_F(StartUpTest, AnUnwritableStoreReportsThroughRegResultAndStartUpGoesOn) {
    // The store's root is a file: nothing can be created under it.
    QFile blocker(sandbox.root() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The store's root is redirected before InitGlobals runs, so its writes go to a path below a
    // plain file and fail.
    qputenv("FRASEWELL_REGISTRY", QFile::encodeName(blocker.fileName()));

    mdlCommon::InitGlobals();
    EXPECT_NE(RegResult, 0);
    // State gets the fallback folder although it could not be stored, so the rest of the program
    // still has a path to work with.
    EXPECT_EQ(State.EnginePath, sandbox.dataRoot() + "/parsivo/");
    EXPECT_EQ(State.EngineTag, "beta");
}

TEST_F(StartUpTest, RegistryProcedures) {
    // The blanks around the text are gone after one write and one read.
    RegSetValue(HKEY_LOCAL_MACHINE, REG_SZ, "software\\Test", "n", "  12  ");
    EXPECT_EQ(RegResult, 0);
    EXPECT_EQ(RegGetValue(HKEY_LOCAL_MACHINE, "software\\Test", "n"), QVariant(QString("12")));

    // A REG_DWORD comes back as a 32-bit integer, not as text.
    RegSetValue(HKEY_LOCAL_MACHINE, REG_DWORD, "software\\Test", "d", 42);
    EXPECT_EQ(RegGetValue(HKEY_LOCAL_MACHINE, "software\\Test", "d"), QVariant(qint32(42)));

    // With this type the key is created but the value is not stored: reading it gives an empty
    // string and RegResult is not 0.
    RegSetValue(HKEY_LOCAL_MACHINE, 2, "software\\Created", "e", "x");
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, "software\\Created"));
    EXPECT_EQ(RegGetValue(HKEY_LOCAL_MACHINE, "software\\Created", "e"), QVariant(QString()));
    EXPECT_NE(RegResult, 0);

    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "software\\Missing"));
    EXPECT_NE(RegResult, 0);
    // A missing key yields an empty string inside the QVariant, not an invalid QVariant, so
    // callers can use toString() without a check.
    EXPECT_EQ(RegGetValue(HKEY_LOCAL_MACHINE, "software\\Missing", "v"), QVariant(QString()));
}

TEST_F(StartUpTest, ConnectionStringsBeforeAndAfterACourseCode) {
    // InitGlobals comes first because the strings are put together from the data root and folders
    // in State.
    mdlCommon::InitGlobals();
    mdlCommon::SetConnectionStrings();
    const QString prefix = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
    const QString root = sandbox.dataRoot() + "/Frasewell";
    EXPECT_EQ(State.ConnTempDb, prefix + root + "/manual/tempdb.mdb;");
    // The course code stands between two slashes, so an empty code leaves "//". The scratch
    // database lies in the manual folder and does not depend on the code.
    EXPECT_EQ(State.ConnCourse, prefix + root + "//frasewell.mdb;");
    EXPECT_EQ(State.ConnUserData, prefix + root + "//userData.mdb;");

    // Changing the code does not touch strings already built; SetConnectionStrings must be called
    // again after each change.
    State.CourseCode = "B2";
    mdlCommon::SetConnectionStrings();
    EXPECT_EQ(State.ConnCourse, prefix + root + "/B2/frasewell.mdb;");
    EXPECT_EQ(State.ConnCourse2, State.ConnCourse);
    EXPECT_EQ(State.ConnUserData, prefix + root + "/B2/userData.mdb;");
}

TEST_F(StartUpTest, OsVersionIsNeverWindows7SoTheEngineTestReturnsAtOnce) {
    const QString version = mdlShell::GetOSVersion();
    // The pattern is anchored at both ends: exactly three numbers with dots, and nothing around
    // them.
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(version).hasMatch())
        << version.toStdString();
    EXPECT_NE(version, "2.6.1");
    mdlCommon::InitGlobals();
    mdlCommon::SetConnectionStrings();
    mdlCommon::CheckAccessEngine(); // no scratch database exists: would end the program on Windows 7
    SUCCEED();
}

} // namespace
