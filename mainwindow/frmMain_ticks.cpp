// The game tick of each mode and its end, and the hint flash.
#include "ButtonBarLayout.h"
#include "SharedState.h"
#include "frmCompleteMessage.h"
#include "frmMain.h"
#include "mdlCommon.h"

#include <QLabel>
#include <QTreeWidget>

using mdlCommon::State;

namespace {

const char* const kWonText = "恭喜您，本題已完成，請選取下一動作……";
const char* const kLostText = "很抱歉，時間已超過，本題失敗，請選取下一動作……";

// The completion window shows the result and waits for the learner's next step.
void ShowCompletion(const char* text) {
    frmCompleteMessage::instance().lblMessage[0]->setText(QString::fromUtf8(text));
}

} // namespace

void frmMain::tmrFallControl_Timer() {
    switch (State.GameType) {
    case ExerciseGame::FallingWords:
        GameFallControl1();
        break;
    case ExerciseGame::ReshuffledWords:
        GameFallControl2();
        break;
    case ExerciseGame::HiddenBlocks:
        GameFallControl3();
        break;
    default:
        break;
    }
}

void frmMain::GameFallControl1() {
    UpdatePlaces();
    const ExerciseGame::Outcome outcome = m_game->FallTick();
    // The moves show at once, however fast the tick.
    picMainArea->repaint(DrawBlocks());
    EndGame(outcome);
}

void frmMain::GameFallControl2() {
    const bool reshuffle = m_game->ReshuffleTick();
    DrawTime();
    lblTimer->repaint();
    picTimeProgress->repaint();
    if (reshuffle)
        GameAddLabelObjects();
    EndGame(m_game->TimedOutcome());
}

void frmMain::GameAddLabelObjects() {
    UpdatePlaces();
    m_game->ReArrabgeObjects();
    DrawBlocks();
}

void frmMain::GameFallControl3() {
    const ExerciseGame::Outcome outcome = m_game->HiddenTick();
    DrawTime();
    lblTimer->repaint();
    picTimeProgress->repaint();
    DrawBlocks();
    EndGame(outcome);
}

void frmMain::EndGame(ExerciseGame::Outcome pOutcome) {
    if (pOutcome == ExerciseGame::Outcome::Won)
        GameWon();
    else if (pOutcome == ExerciseGame::Outcome::Lost)
        GameLost();
}

void frmMain::GameLost() {
    // The exercise that ended, whatever the waits of the uploads let happen meanwhile.
    const QString unitId = State.CurrentUnitId;
    StartGameProcess(QStringLiteral("OFF"));
    State.GameState = 99;
    ResetHintColor();
    const QString errors = QEVCreateErrorRecByMDB();
    {
        const mdlCommon::ServiceCallSequence uploads;
        QEVInsertErrstringProc(State.AccountNo, State.CourseCode, errors);
        QEVInsertProgressProc(State.AccountNo, State.CourseCode, unitId, QStringLiteral("2"));
    }
    ShowCompletion(kLostText);
}

void frmMain::GameWon() {
    const QString unitId = State.CurrentUnitId;
    StartGameProcess(QStringLiteral("OFF"));
    ReGamePosition();
    State.GameState = 99;
    imgMenus[ButtonBarLayout::StartButton]->Tag = QStringLiteral("0");
    ResetHintColor();
    ShowCompletion(kWonText);
    // The unit's count of completed exercises in the status line takes this one in.
    if (const QTreeWidgetItem* selected = treMain->selectedItems().value(0); selected && selected->parent())
        SetStatusString(true, selected->parent()->data(0, NodeKeyRole).toString());
    QEVInsertProgressProc(State.AccountNo, State.CourseCode, unitId, QStringLiteral("3"));
    // A notice that the upload failed gave the main window back on its OK: it waits while the
    // completion window is open.
    if (frmCompleteMessage::exists())
        setEnabled(false);
}

void frmMain::tmrHintFlash_Timer() {
    if (!tmrFallControl->isActive() || !State.HintFlashOn)
        return;
    m_game->FlashHints();
    DrawHints();
}
