#include "frmStartup.h"

#include "BrowserView.h"
#include "Cp950.h"
#include "DataRoot.h"
#include "ProcessRunner.h"
#include "ProgramIcon.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "SingleInstance.h"
#include "Twips.h"
#include "VersionCheck.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "frmSplash.h"
#include "mdlCommon.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>

using mdlCommon::State;

namespace {

const QString kConnectFailed = QStringLiteral("ERR_CONNECT_FAILED");

bool endRequested = false;

std::function<void()>& mainFormOpener() {
    static std::function<void()> opener;
    return opener;
}

void ShowNotConnected() {
    frmMessage::Ask("1", 1, "OK", "1");
}

// The start-up may end before the event loop runs: a second instance, the hand-over to the updater,
// or a main window that closed everything during its own set-up.
bool StartupEnded() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return frmStartup::EndRequested() ||
           std::none_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible(); });
}

} // namespace

frmStartup::frmStartup() {
    setObjectName("frmStartup");
    // Never shown: it neither keeps the program running nor ends it when it closes.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void frmStartup::Form_Load() {
    endRequested = false;
    State.Edition = "QEV";
    // Without a data root it can write, the program could keep nothing and could not tell a second
    // instance: the learner is told which folder it is, and the program ends.
    State.DataRoot = platform::dataRoot();
    if (!platform::isWritableFolder(State.DataRoot)) {
        EndWithMessage("2981");
        return;
    }
    // A second instance leaves before it reads or writes anything of the running one's. A lock that
    // cannot be taken for another reason (a full disk) would let two copies work on the same data:
    // the learner is told, and the program ends.
    switch (platform::claimSingleInstance()) {
    case platform::InstanceClaim::Claimed:
        break;
    case platform::InstanceClaim::AnotherCopyRuns:
        mdlCommon::UnloadAllForms();
        EndProgram();
        return;
    case platform::InstanceClaim::LockNotWritable:
        EndWithMessage("2981");
        return;
    }
    // Every course text, settings file and service call is Big5: without its converter the program
    // would read and write nothing but replacement characters.
    if (!platform::cp950Available()) {
        EndWithMessage("2979");
        return;
    }
    move(TwipsToPixels(-10000), TwipsToPixels(-10000));
    State.StartupBusy = true;
    // The start-up's calls to the web service are short, and asked only while it answers.
    State.StartupServiceCalls = true;
    State.ServiceOffline = false;

    mdlCommon::InitGlobals();
    mdlCommon::SetConnectionStrings();
    mdlCommon::PrepareDataFolder();
    mdlCommon::InstallUpdater();
    mdlCommon::CheckPublisherNews();
    mdlCommon::CheckAccessEngine();

    frmSplash::Show();
    if (CheckVersion())
        return;

    State.StartupBusy = false;
    ShowMainForm();
}

void frmStartup::Form_Activate() {
    if (frmMain::exists())
        frmMain::instance().activateWindow();
}

bool frmStartup::CheckVersion() {
    // An installation without a course service is offline by choice: nothing to check, nothing to tell.
    if (!mdlCommon::CourseServiceSet())
        return false;
    const QString versionReply = mdlCommon::GetServerVersion("qev");
    if (versionReply == kConnectFailed) {
        ShowNotConnected();
        return false;
    }
    const QString majorReply = mdlCommon::GetServerVersion("qevbig");
    if (majorReply == kConnectFailed) {
        ShowNotConnected();
        return false;
    }
    const VersionCheck::Offer offer =
        VersionCheck::DecideOffer(versionReply, majorReply, VersionCheck::RunningVersion());
    if (!offer.offered() || frmMessage::Ask(offer.messageId, 2, "YES_NO", "3") != "YES")
        return false;
    return HandOver(offer.commandWord);
}

bool frmStartup::HandOver(const QString& commandWord) {
    const QString updater = State.DataRoot + "/Varmidor/updater";
    if (!mdlCommon::FileExists(updater)) {
        frmMessage::Ask("5", 1, "OK", "1");
        return false;
    }
    platform::releaseSingleInstance();
    if (!platform::startDetached(updater, {commandWord, State.UpdateHost}, "/"))
        qWarning("The updater could not be started.");
    mdlCommon::UnloadAllForms();
    EndProgram();
    return true;
}

bool frmStartup::EndRequested() {
    return endRequested;
}

int frmStartup::RunProgram(int argc, char* argv[], const std::function<void()>& afterStartup) {
    platform::allowBrowserEngineAsRoot();
    platform::registerBrowserSchemes();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(ProgramIcon());
    instance();
    if (StartupEnded()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return 0;
    }
    if (afterStartup)
        afterStartup();
    return app.exec();
}

void frmStartup::SetMainFormOpener(std::function<void()> opener) {
    mainFormOpener() = std::move(opener);
}

void frmStartup::changeEvent(QEvent* event) {
    SingleForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmStartup::EndWithMessage(const QString& messageId) {
    frmMessage::Ask(messageId, 1, "OK", "1");
    mdlCommon::UnloadAllForms();
    EndProgram();
}

void frmStartup::EndProgram() {
    endRequested = true;
    platform::quitProgram();
}

void frmStartup::ShowMainForm() {
    if (mainFormOpener()) {
        mainFormOpener()();
        return;
    }
    frmMain::instance();
    // The main window's own load may already have ended the program.
    if (frmMain::exists())
        frmMain::instance().show();
}
