// Clicks on the word blocks and the word choice of each mode.
#include "CourseQuestion.h"
#include "NodeKey.h"
#include "SharedState.h"
#include "frmMain.h"

#include <QLineEdit>
#include <QTreeWidget>

using mdlCommon::State;

namespace {

constexpr qint16 kCompletedPicture = 5;

} // namespace

void frmMain::lblSelect_Click(qint16 Index) {
    switch (State.GameType) {
    case ExerciseGame::FallingWords:
        GameObjectSelectPorcess1(Index);
        break;
    case ExerciseGame::ReshuffledWords:
        GameObjectSelectPorcess2(Index);
        break;
    case ExerciseGame::HiddenBlocks:
        // A click shows the hidden word until the next tick; a double click chooses it.
        m_game->Reveal(Index);
        DrawBlocks();
        break;
    default:
        break;
    }
}

void frmMain::lblSelect_DblClick(qint16 Index) {
    if (State.GameType == ExerciseGame::HiddenBlocks)
        GameObjectSelectPorcess3(Index);
}

void frmMain::GameObjectSelectPorcess1(qint16 Index) {
    ChooseWord(ExerciseGame::FallingWords, Index);
}

void frmMain::GameObjectSelectPorcess2(qint16 Index) {
    ChooseWord(ExerciseGame::ReshuffledWords, Index);
}

void frmMain::GameObjectSelectPorcess3(qint16 Index) {
    ChooseWord(ExerciseGame::HiddenBlocks, Index);
}

void frmMain::ChooseWord(ExerciseGame::Mode pMode, qint16 Index) {
    QString answer = txtInput->text();
    UpdatePlaces();
    const ExerciseGame::Choice choice = m_game->Choose(pMode, Index, answer);
    if (choice == ExerciseGame::Choice::Ignored)
        return;
    if (State.CurrentUnitId.isEmpty())
        State.CurrentUnitId = NodeKey::unitIdOf(SelectedNodeKey());
    DrawHints();
    if (choice == ExerciseGame::Choice::Wrong) {
        WrongWordProc(pMode, m_game->blocks[Index].caption);
        return;
    }

    txtInput->setText(answer);
    DrawBlocks();
    if (choice != ExerciseGame::Choice::Completed)
        return;
    // Done: the exercise is marked at once, and the next tick, due at once, reports the win.
    CourseQuestion::SetVisited(State.ConnCourse, State.CurrentUnitId, QStringLiteral("3"));
    SetTreeIcon(static_cast<qint16>(TreeNodeIndex(treMain->selectedItems().value(0))), kCompletedPicture,
                kCompletedPicture);
    tmrFallControl->setInterval(1);
    tmrFallControl->start();
}
