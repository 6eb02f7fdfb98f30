#include "ButtonBarLayout.h"
#include "NodeKey.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "mdlCommon.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QTreeWidget>
#include <optional>

using mdlCommon::State;
using enum ButtonBarLayout::Button;
using enum ButtonBarLayout::Look;

namespace {

// The blink phase after this one: 0, 1, 0, ... while a game waits or is paused, 10, 11, 10, ...
// while it runs. nullopt for a tag that is not a number.
std::optional<int> nextBlinkPhase(const QString& tag) {
    bool ok = false;
    const int phase = tag.toInt(&ok) + 1;
    if (!ok)
        return std::nullopt;
    return phase == 2 ? 0 : phase == 12 ? 10 : phase;
}

// The control's own enabled flag, whatever its window's: the blink goes on while a box waits.
bool ownEnabled(const QWidget* control) {
    return !control->testAttribute(Qt::WA_ForceDisabled);
}

// Closes the side window of this class when one is open (its close handling unloads it).
void unloadWindowOfClass(const char* className) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits(className))
            window->close();
}

} // namespace

void frmMain::CreateTimers() {
    const auto timer = [this](QTimer* t, int interval, void (frmMain::*tick)()) {
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, tick);
        return t;
    };
    tmrFormMoveControl = timer(new QTimer(this), 800, &frmMain::tmrFormMoveControl_Timer);
    tmrMessage = timer(new QTimer(this), 1000, &frmMain::tmrMessage_Timer);
    tmrReloadClassWaitProc = timer(new QTimer(this), 3000, &frmMain::tmrReloadClassWaitProc_Timer);
    tmrSyncMessageWait = new TaggedTimer(this);
    timer(tmrSyncMessageWait, 1000, &frmMain::tmrSyncMessageWait_Timer);
}

void frmMain::tmrFormMoveControl_Timer() {
    const bool blink = treMain->topLevelItemCount() > 0 && NodeKey::isExercise(SelectedNodeKey()) &&
                       ownEnabled(picMenus[StartButton]);
    if (blink) {
        EventLabel* icon = imgMenus[StartButton];
        if (const std::optional<int> phase = nextBlinkPhase(icon->Tag)) {
            icon->Tag = QString::number(*phase);
            switch (*phase) {
            case 0:
                icon->setPixmap(imgMenusPicDisable[StartButton]);
                break;
            case 1:
                icon->setPixmap(imgMenusPic[StartButton]);
                break;
            case 10:
                icon->setPixmap(imgOnGame[0]);
                break;
            case 11:
                icon->setPixmap(imgOnGame[1]);
                break;
            default:
                break;
            }
        }
    }
    if (windowState() == Qt::WindowNoState && pos() != QPoint(0, 0))
        move(0, 0);
}

void frmMain::tmrMessage_Timer() {
    tmrMessage->stop();
    SetStatusString(true, State.ParentNodeKey);
}

void frmMain::tmrReloadClassWaitProc_Timer() {
    tmrReloadClassWaitProc->stop();
    // The caller waits for this flag: it is set however the reload ends.
    const auto reloaded = qScopeGuard([] { State.CourseReloaded = true; });
    ReloadCourse(State.CourseCode);
}

void frmMain::tmrSyncMessageWait_Timer() {
    tmrSyncMessageWait->stop();
    const QString tag = tmrSyncMessageWait->Tag;
    tmrSyncMessageWait->Tag.clear();
    if (tag == "CLEAR_ERROR")
        frmMessage::Ask("2994", 1, "OK", "1");
    else if (tag == "CLEAR_SCHEDULE")
        frmMessage::Ask("2995", 1, "OK", "1");
    else if (tag == "SYNC" || tag.isEmpty())
        frmMessage::Ask("50", 1, "OK", "4");
}

void frmMain::InvisableAllObject(const QString& pStyle) {
    m_session->HideAll(pStyle == "HOLD_HINT");
}

void frmMain::CloseOtherUpForm() {
    if (State.SearchFormOpen) {
        State.SearchFormOpen = false;
        unloadWindowOfClass("frmSearch");
    }
    if (State.ErrSentenceFormOpen) {
        State.ErrSentenceFormOpen = false;
        unloadWindowOfClass("frmErrSentence");
    }
}

void frmMain::DisableAllButtonMenus(bool pDisable) {
    if (pDisable) {
        // Only Settings and Exit stay usable without a course.
        for (const ButtonBarLayout::Button button : ButtonBarLayout::AllButtons)
            if (button != SettingsButton && button != ExitButton)
                SetMenuButtons(button, GreyedLook);
    } else {
        SetMenuButtons(WholeBar, RestLook);
        InitialClassInterface(true);
    }
    for (QAction* item : {mnuFileSave, mnuPrintSetup, mnuPrint, mnuPrintPreview, mnuSchedule, mnuCleanError,
                          mnuCleanSchedule, mnuCleanRec, mnuSync})
        item->setEnabled(!pDisable);
    if (pDisable)
        for (const MainLayout::InfoTab tab :
             {MainLayout::PracticeTab, MainLayout::ErrorStatisticsTab, MainLayout::ProgressTab})
            PaintInfoTab(tab, false, true);
}

void frmMain::RestoreMenuButtons() {
    if (treMain->topLevelItemCount() > 0) {
        for (const ButtonBarLayout::Button button : ButtonBarLayout::AllButtons)
            SetMenuButtons(button, ActiveLook);
    } else {
        SetMenuButtons(ExitButton, ActiveLook);
    }
}

void frmMain::QueryForCloseProc() {
    m_session->PauseWhileAsked();
    setEnabled(false);
    for (const ButtonBarLayout::Button button : ButtonBarLayout::AllButtons)
        SetMenuButtons(button, GreyedLook);

    if (frmMessage::Ask("40", 2, "OK_CANCEL", "2") == "OK") {
        // The last window closed ends the program, also from within a wait (for the analysis
        // program), which ends with it.
        mdlCommon::UnloadAllForms();
        platform::quitProgram();
        return;
    }

    RestoreMenuButtons();
    setEnabled(true);
    // A game not finished runs again, whether the question paused it or the learner had.
    m_session->ToggleInProgress();
}
