// Clicks on the word blocks, the word choice of each mode, and the answer box they fill.
#include "frmMain.h"

#include <QLineEdit>

void frmMain::lblSelect_Click(qint16 Index) {
    m_session->ClickWord(Index);
}

void frmMain::lblSelect_DblClick(qint16 Index) {
    m_session->DoubleClickWord(Index);
}

void frmMain::GameObjectSelectPorcess1(qint16 Index) {
    m_session->ChooseWord(ExerciseGame::FallingWords, Index);
}

void frmMain::GameObjectSelectPorcess2(qint16 Index) {
    m_session->ChooseWord(ExerciseGame::ReshuffledWords, Index);
}

void frmMain::GameObjectSelectPorcess3(qint16 Index) {
    m_session->ChooseWord(ExerciseGame::HiddenBlocks, Index);
}

QString frmMain::AnswerText() const {
    return txtInput->text();
}

void frmMain::ClearAnswer() {
    txtInput->clear();
}

void frmMain::ShowAnswer(const QString& answer) {
    txtInput->setText(answer);
}
