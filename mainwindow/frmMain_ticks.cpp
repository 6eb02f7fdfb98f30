// The game tick of each mode and the hint flash, and the completion window at the end of a game.
#include "frmCompleteMessage.h"
#include "frmMain.h"

#include <QLabel>
#include <QTreeWidget>

namespace {

const char* const kWonText = "恭喜您，本題已完成，請選取下一動作……";
const char* const kLostText = "很抱歉，時間已超過，本題失敗，請選取下一動作……";

} // namespace

// The tick goes to the game procedure of the mode in play.
void frmMain::tmrFallControl_Timer() {
    switch (m_session->mode()) {
    case ExerciseGame::FallingWords:
        GameFallControl1();
        break;
    case ExerciseGame::ReshuffledWords:
        GameFallControl2();
        break;
    case ExerciseGame::HiddenBlocks:
        GameFallControl3();
        break;
    }
}

void frmMain::GameFallControl1() {
    m_session->Tick(ExerciseGame::FallingWords);
}

void frmMain::GameFallControl2() {
    m_session->Tick(ExerciseGame::ReshuffledWords);
}

void frmMain::GameFallControl3() {
    m_session->Tick(ExerciseGame::HiddenBlocks);
}

void frmMain::GameAddLabelObjects() {
    m_session->Reshuffle();
}

void frmMain::tmrHintFlash_Timer() {
    m_session->FlashHints();
}

// The completion window shows the result and waits for the learner's next step.
void frmMain::ShowCompletion(ExerciseGame::Outcome outcome) {
    frmCompleteMessage::instance().lblMessage[0]->setText(
        QString::fromUtf8(outcome == ExerciseGame::Outcome::Won ? kWonText : kLostText));
}

void frmMain::ShowUnitProgress() {
    if (const QTreeWidgetItem* selected = treMain->selectedItems().value(0); selected && selected->parent())
        SetStatusString(true, selected->parent()->data(0, NodeKeyRole).toString());
}
