// The question builders of the three modes: the exercise of the selected tree node made into word
// blocks and hint rows, previewed or started.
#include "CourseQuestion.h"
#include "NodeKey.h"
#include "SharedState.h"
#include "frmMain.h"

#include <QLineEdit>

using mdlCommon::State;

namespace {

constexpr int kSecondTick = 1000;

} // namespace

void frmMain::StartGameProcessInit1(const QString& pCallControl) {
    BuildQuestion(ExerciseGame::FallingWords, pCallControl);
}

void frmMain::StartGameProcessInit2(const QString& pCallControl) {
    BuildQuestion(ExerciseGame::ReshuffledWords, pCallControl);
}

void frmMain::StartGameProcessInit3(const QString& pCallControl) {
    BuildQuestion(ExerciseGame::HiddenBlocks, pCallControl);
}

void frmMain::BuildCurrentMode(const QString& pCallControl) {
    switch (State.GameType) {
    case ExerciseGame::FallingWords:
        StartGameProcessInit1(pCallControl);
        break;
    case ExerciseGame::ReshuffledWords:
        StartGameProcessInit2(pCallControl);
        break;
    case ExerciseGame::HiddenBlocks:
        StartGameProcessInit3(pCallControl);
        break;
    default:
        break;
    }
}

void frmMain::BuildQuestion(ExerciseGame::Mode pMode, const QString& pCallControl) {
    const QString key = SelectedNodeKey();
    if (!key.contains(QLatin1String("QUIZ")))
        return;
    txtInput->clear();
    InvisableAllObject(QString());
    const std::optional<QuestionRecord> question =
        CourseQuestion::Read(State.ConnCourse, NodeKey::unitIdOf(key));
    if (!question)
        return;

    const bool preview = pCallControl == QLatin1String("SHOWONLY");
    UpdatePlaces();
    const bool playable = m_game->Build(pMode, preview, *question);
    DrawBlocks();
    DrawHints();
    // A sentence without words gives nothing to play: the exercise waits as it is.
    if (preview || !playable)
        return;

    tmrHintFlash->start();
    if (pMode == ExerciseGame::FallingWords) {
        tmrFallControl->setInterval(State.Settings.FallSpeed);
    } else {
        tmrFallControl->setInterval(kSecondTick);
        SetGameTime();
    }
    StartGameProcess(QString());
}

QString frmMain::GetQuizHint(const QString& pQuizCode) {
    return CourseQuestion::QuizText(State.ConnCourse, pQuizCode);
}

void frmMain::ResetHintColor() {
    m_game->ResetHintColor();
    DrawHints();
}

void frmMain::ReGamePosition() {
    UpdatePlaces();
    m_game->ReGamePosition();
    DrawBlocks();
    DrawHints();
}
