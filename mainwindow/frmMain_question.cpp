// The question builders of the three modes: the exercise of the selected tree node made into word
// blocks and hint rows, previewed or started.
#include "CourseQuestion.h"
#include "SharedState.h"
#include "frmMain.h"

using mdlCommon::State;

namespace {

bool isPreview(const QString& callControl) {
    return callControl == QLatin1String("SHOWONLY");
}

} // namespace

void frmMain::StartGameProcessInit1(const QString& pCallControl) {
    m_session->Build(ExerciseGame::FallingWords, isPreview(pCallControl));
}

void frmMain::StartGameProcessInit2(const QString& pCallControl) {
    m_session->Build(ExerciseGame::ReshuffledWords, isPreview(pCallControl));
}

void frmMain::StartGameProcessInit3(const QString& pCallControl) {
    m_session->Build(ExerciseGame::HiddenBlocks, isPreview(pCallControl));
}

QString frmMain::GetQuizHint(const QString& pQuizCode) {
    return CourseQuestion::QuizText(State.ConnCourse, pQuizCode);
}

void frmMain::ResetHintColor() {
    m_session->ResetHintColor();
}

void frmMain::ReGamePosition() {
    m_session->ReGamePosition();
}
