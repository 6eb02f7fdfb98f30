/*
 * Fills the shared State at program start and gives the registry store usable engine and course
 * entries. InitGlobals has to run first, because it sets the data root, product folder and
 * registry keys that the helpers and SetConnectionStrings build on. SetConnectionStrings in turn
 * has to come before CheckAccessEngine, which opens the temp database through the string made
 * there. The course strings also need a course code, which InitGlobals leaves empty.
 */
#include "DataRoot.h"
#include "Database.h"
#include "InstallSettings.h"
#include "mdlCommon.h"
#include "mdlRegistry.h"
#include "mdlShell.h"

#include <QMessageBox>
#include <cstdlib>

namespace mdlCommon {

namespace {

using mdlRegistry::HKEY_LOCAL_MACHINE;
using mdlRegistry::REG_SZ;

const char* const kWindows7 = "2.6.1";

void SetEnginePath() {
    if (mdlRegistry::RegKeyExists(HKEY_LOCAL_MACHINE, State.EngineRegKey))
        State.EnginePath =
            mdlRegistry::RegGetValue(HKEY_LOCAL_MACHINE, State.EngineRegKey, "SYSPATH").toString();
    // A folder without its trailing separator is replaced as a whole, not completed.
    if (State.EnginePath.isEmpty() || !State.EnginePath.endsWith('/')) {
        State.EnginePath = State.DataRoot + "/parsivo/";
        mdlRegistry::RegSetValue(HKEY_LOCAL_MACHINE, REG_SZ, State.EngineRegKey, "SYSPATH", State.EnginePath);
    }
}

void SetCoursePath() {
    QString coursePath;
    if (mdlRegistry::RegKeyExists(HKEY_LOCAL_MACHINE, State.ProductRegKey))
        coursePath =
            mdlRegistry::RegGetValue(HKEY_LOCAL_MACHINE, State.ProductRegKey, "coursePath").toString();
    // Only a missing or empty value is filled in; a folder already stored stays as it is.
    if (coursePath.isEmpty())
        mdlRegistry::RegSetValue(HKEY_LOCAL_MACHINE, REG_SZ, State.ProductRegKey, "coursePath",
                                 CourseRoot() + '/');
}

// Runs with each InitGlobals, so that values left in the store by an earlier session are not taken
// for new ones.
void ResetEngineExchange() {
    const std::pair<const char*, const char*> values[] = {
        {"col_suggestion", "0"}, {"collocationListHtm", ""}, {"errcode", "0"}, {"findMistake", "0"},
        {"qcode", "0"},          {"sentence", "0"},
    };
    for (const auto& [name, value] : values)
        mdlRegistry::RegSetValue(HKEY_LOCAL_MACHINE, REG_SZ, State.EngineRegKey, name,
                                 QString::fromLatin1(value));
}

} // namespace

void InitGlobals() {
    const platform::InstallSettings settings = platform::InstallSettings::load();
    State.ProductCode = "qev";
    State.ProductFolder = "Frasewell";
    State.ServerBaseUrl = settings.ServerBaseUrl;
    State.UpdateHost = settings.UpdateHost;
    State.DataRoot = platform::dataRoot();
    State.ManualFolder = "manual";
    State.CourseCode.clear();
    // The news key has a file of its own: setup.set holds only the eight settings.
    State.SetupFilePath = CourseRoot() + "/publisher.set";
    // Each registry key must be set before the helper below it runs, and the data root before
    // SetEnginePath, which falls back to a folder under it.
    State.EngineRegKey = "software\\Varmidor\\Parsivo";
    SetEnginePath();
    State.ProductRegKey = "software\\Varmidor\\" + State.ProductFolder;
    SetCoursePath();
    ResetEngineExchange();
    State.AccountNo = settings.AccountNo;
    State.EngineTag = "beta";
}

void CheckAccessEngine() {
    if (mdlShell::GetOSVersion() != kWindows7)
        return;
    // An open recordset shows that the installed driver reads the database. Otherwise the message
    // and the download page follow and the process ends, so the caller never gets control back.
    if (platform::Recordset("select * from tempdb", State.ConnTempDb).isOpen())
        return;
    const QString text =
        QString::fromUtf8("您的作業系統是 Windows 7，且並未安裝有 AccessDatabaseEngine.exe \r\r"
                          "這個套件是用作支援謮寫資料庫，是本軟體所需。\r\r"
                          "請按下 [確定] 後，將帶您前往下載該檔案\r\r"
                          "出現下載的詢問視窗時，請直接按 [執行]，並依照畫面指示進行安裝");
    QMessageBox::warning(nullptr, QString::fromUtf8("安裝提示"), text);
    OpenWebPage(State.ServerBaseUrl + "p_download_ace.asp");
    std::exit(0);
}

void SetConnectionStrings() {
    const QString prefix = mdlShell::GetOSVersion() == kWindows7
                               ? QStringLiteral("Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=")
                               : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
    const QString root = State.DataRoot + '/' + State.ProductFolder;
    State.ConnTempDb = prefix + root + "/manual/tempdb.mdb;";
    // With data root /data and course code A1 the path is /data/Frasewell/A1/frasewell.mdb. The
    // code is copied into the text, so a change of course needs another call.
    State.ConnCourse2 = prefix + root + '/' + State.CourseCode + "/frasewell.mdb;";
    State.ConnCourse = State.ConnCourse2;
    State.ConnUserData = prefix + root + '/' + State.CourseCode + "/userData.mdb;";
}

} // namespace mdlCommon
