// The answer box and the exchange with the analysis program.
#include "BrowserView.h"
#include "Clock.h"
#include "DataRoot.h"
#include "EngineExchange.h"
#include "ProcessRunner.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "mdlCommon.h"
#include "mdlRegistry.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>

using mdlCommon::State;

namespace {

constexpr qint16 kEnterKey = 13;
constexpr qint16 kEngineWaitLimit = 15;
const QString kEngineProgram = QStringLiteral("parsivo2");

QString EngineValue(const QString& name) {
    return mdlRegistry::RegGetValue(mdlRegistry::HKEY_LOCAL_MACHINE, State.EngineRegKey, name).toString();
}

void SetEngineValue(const QString& name, const QString& value) {
    mdlRegistry::RegSetValue(mdlRegistry::HKEY_LOCAL_MACHINE, mdlRegistry::REG_SZ, State.EngineRegKey, name,
                             value);
}

} // namespace

void frmMain::tmrEngineResponse_Timer() {
    ++EngineWaitSeconds;
}

bool frmMain::txtInput_KeyDown(QKeyEvent* event) {
    const qint16 key =
        mdlCommon::FilterInputKey(mdlCommon::VirtualKeyFromQt(event->key(), event->modifiers()));
    if (key == kEnterKey) {
        if (txtInput->text().trimmed().isEmpty())
            txtInput->setFocus();
        else
            PassStringToEngine(txtInput->text());
        return true;
    }
    // A key outside the filter's set does nothing in the box; Tab still moves the focus on.
    return key == 0 && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab;
}

void frmMain::PassStringToEngine(const QString& pSentence) {
    // One sentence at a time: the exchange carries no request id, so a second one would take the
    // first one's reply.
    if (m_engineBusy)
        return;
    m_engineBusy = true;
    const auto idle = qScopeGuard([this] { m_engineBusy = false; });

    // The course and the exercise of this sentence, whatever the learner chooses during the wait.
    const QString questionCode = State.CurrentUnitId;
    const QString userConnection = State.ConnUserData;
    const QString before = EngineValue("htm4kez");
    SetEngineValue("sentence", pSentence);
    SetEngineValue("qcode", questionCode);
    if (!mdlCommon::FileExists(State.EnginePath + kEngineProgram)) {
        State.EnginePath = State.DataRoot + "/parsivo/";
        SetEngineValue("SYSPATH", State.EnginePath);
    }
    const QString engineFolder = State.EnginePath;
    // A program that is missing or cannot run would leave the learner waiting for nothing.
    if (!platform::startDetached(engineFolder + kEngineProgram,
                                 EngineExchange::Arguments(State.EngineTag, EngineExchange::LaunchToken()),
                                 engineFolder)) {
        frmMessage::Ask("38", 1, "OK", "1");
        return;
    }

    QString reply;
    EngineWaitSeconds = 0;
    tmrEngineResponse->start();
    // The window stays usable during the wait; the pointer tells that an answer is on its way.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Without a time limit the wait ends early only through a quit.
    const bool quit = !platform::pumpUntil([&] {
        if (reply.isEmpty()) {
            const QString value = EngineValue("htm4kez");
            if (EngineExchange::IsReply(before, value, engineFolder)) {
                reply = value;
                tmrEngineResponse->stop();
            }
        }
        return !reply.isEmpty() || EngineWaitSeconds >= kEngineWaitLimit;
    });
    QApplication::restoreOverrideCursor();
    // The learner quit during the wait: the program ends, and shows and stores nothing more.
    if (quit) {
        tmrEngineResponse->stop();
        return;
    }

    if (EngineWaitSeconds >= kEngineWaitLimit) {
        tmrEngineResponse->stop();
        frmMessage::Ask("39", 1, "OK", "1");
    } else {
        const QString page = mdlCommon::ReadBig5File(reply).value_or(QString());
        QFile::remove(reply);
        ShowVerdictPage(page, engineFolder);
        SetEngineValue("htm4kez", QString());
        const EngineExchange::Verdict verdict = EngineExchange::ReadVerdict(
            EngineValue("findMistake"), EngineValue("errcode"), pSentence, EngineValue("sentence"));
        EngineExchange::Store(userConnection, verdict, questionCode,
                              mdlCommon::FormatDateYMD(platform::Clock::now().date(), "/"),
                              mdlCommon::MakeRequestToken());
    }
    tmrMessage->start();
}

void frmMain::ShowVerdictPage(const QString& pPage, const QString& pEngineFolder) {
    // The page view lies under the exercise area while an exercise is shown: the learner is taken to
    // the page as the info tabs do, and comes back with the practice tab.
    if (webMain->isHidden()) {
        StartGameProcess("OFF");
        for (const ButtonBarLayout::Button button : ButtonBarLayout::ExerciseButtons)
            SetMenuButtons(button, ButtonBarLayout::GreyedLook);
        SetInfoMenu(MainLayout::NoTab, CurrentInfoTab, false);
        SetRightAreaStyle(false, false);
    }
    // The page comes from another program: of local files it may show those of that program's folder
    // and the program's own pictures, and it reaches nothing else.
    webMain->ShowForeignPage(pPage, {pEngineFolder, platform::appPath() + QStringLiteral("/ui")});
}
