#include "ExerciseSession.h"

#include "CourseQuestion.h"
#include "ExerciseView.h"
#include "GameTime.h"
#include "NodeKey.h"
#include "PumpUntil.h"
#include "SetupSettings.h"
#include "SharedState.h"
#include "WrongWord.h"

using mdlCommon::State;

namespace {

// The tick of the timed modes, and the tick that ends a completed exercise at once.
constexpr int kSecondTick = 1000;
constexpr int kEndingTick = 1;

// The progress codes of the course's unit table.
const QString kAttempted = QStringLiteral("2");
const QString kCompleted = QStringLiteral("3");

} // namespace

ExerciseSession::ExerciseSession(ExerciseView& view, const SetupSettings& settings,
                                 std::function<double()> draw, ExerciseGame::TextMeasure measure)
    : m_view(view), m_settings(settings), m_game(m_exercise, settings, std::move(draw), std::move(measure)) {}

// ---- The game control ----------------------------------------------------------------------------

void ExerciseSession::Toggle() {
    m_playState = m_playState == PlayState::Running ? PlayState::Paused : PlayState::Running;
    ShowPlay();
}

void ExerciseSession::Stop() {
    if (m_playState != PlayState::None)
        m_playState = PlayState::Paused;
    ShowPlay();
}

void ExerciseSession::ShowPlay() {
    const bool running = m_playState == PlayState::Running;
    m_view.ShowStartButton(running);
    if (!running)
        m_view.StopTicks();
    else if (!m_view.Ticking())
        m_view.StartTicks();
    // The word blocks take clicks only while the game runs.
    m_view.EnableBlocks(running);
    m_view.EnableGameMenus(!running);
}

void ExerciseSession::ToggleInProgress() {
    if (m_playState != PlayState::None)
        Toggle();
}

void ExerciseSession::PauseWhileAsked() {
    if (m_view.Ticking() && m_playState != PlayState::None)
        Toggle();
}

void ExerciseSession::Abandon() {
    m_playState = PlayState::None;
}

void ExerciseSession::SetMode(Mode mode) {
    m_mode = mode;
}

// ---- The learner's inputs ------------------------------------------------------------------------

void ExerciseSession::StartOrPause() {
    if (m_playState != PlayState::None) {
        Toggle();
    } else {
        BuildCurrentMode();
        if (m_settings.AutoSound)
            m_view.ReadAloud();
        m_view.HideModeDescription();
    }
    // Start is the way on from the explanation, which it closes.
    m_view.CloseExplanation();
}

void ExerciseSession::Redo() {
    // The build starts the game; it is stopped at once, and no game is in progress until Start.
    m_playState = PlayState::None;
    BuildCurrentMode();
    Stop();
    m_playState = PlayState::None;
}

bool ExerciseSession::NodeClicked(bool nodeSelected, bool nodeInPlay) {
    const PlayState before = m_playState;
    // Any other node ends the game before the practice tab is chosen, whose click would otherwise let
    // a paused game run meanwhile.
    if (!nodeInPlay) {
        Stop();
        m_playState = PlayState::None;
    }
    m_view.ShowPracticeTab();
    if (!nodeSelected)
        return false;
    // The node in play is already shown, and its game stays as it was: the tab's click, which
    // toggles it, is undone.
    if (nodeInPlay) {
        if (m_playState != before) {
            if (before == PlayState::Running)
                Toggle();
            else
                Stop();
        }
        return false;
    }
    return true;
}

void ExerciseSession::NodeChosen() {
    Stop();
    m_playState = PlayState::None;
    HideAll(false);
    // The preview shows the hint rows alone, alike in every mode, in the room they will have beside
    // the game of the mode.
    const bool previewed = Build(m_mode, true);
    ShowStartingTime(previewed);
}

void ExerciseSession::Tick() {
    Tick(m_mode);
}

void ExerciseSession::Tick(Mode mode) {
    switch (mode) {
    case ExerciseGame::FallingWords: {
        m_game.places = m_view.ExercisePlaces();
        const ExerciseGame::Outcome outcome = m_game.FallTick();
        m_view.DrawMovingBlocks(m_game);
        EndGame(outcome);
        break;
    }
    case ExerciseGame::ReshuffledWords: {
        const bool reshuffle = m_game.ReshuffleTick();
        m_view.DrawTime(m_game);
        if (reshuffle)
            Reshuffle();
        EndGame(m_game.TimedOutcome());
        break;
    }
    case ExerciseGame::HiddenBlocks: {
        const ExerciseGame::Outcome outcome = m_game.HiddenTick();
        m_view.DrawTime(m_game);
        m_view.DrawBlocks(m_game);
        EndGame(outcome);
        break;
    }
    }
}

void ExerciseSession::ClickWord(int index) {
    switch (m_mode) {
    case ExerciseGame::FallingWords:
    case ExerciseGame::ReshuffledWords:
        ChooseWord(m_mode, index);
        break;
    case ExerciseGame::HiddenBlocks:
        m_game.Reveal(index);
        m_view.DrawBlocks(m_game);
        break;
    }
}

void ExerciseSession::DoubleClickWord(int index) {
    if (m_mode == ExerciseGame::HiddenBlocks)
        ChooseWord(ExerciseGame::HiddenBlocks, index);
}

void ExerciseSession::ChooseWord(Mode mode, int index) {
    QString answer = m_view.AnswerText();
    m_game.places = m_view.ExercisePlaces();
    const ExerciseGame::Choice choice = m_game.Choose(mode, index, answer);
    if (choice == ExerciseGame::Choice::Ignored)
        return;
    if (State.CurrentUnitId.isEmpty())
        State.CurrentUnitId = NodeKey::unitIdOf(m_view.SelectedNodeKey());
    m_view.DrawHints(m_game);
    if (choice == ExerciseGame::Choice::Wrong) {
        ExplainWrongWord(mode, m_game.blocks[index].caption);
        return;
    }

    m_view.ShowAnswer(answer);
    m_view.DrawBlocks(m_game);
    if (choice != ExerciseGame::Choice::Completed)
        return;
    // Done: the exercise is marked at once, and the next tick, due at once, reports the win.
    CourseQuestion::SetVisited(State.ConnCourse, State.CurrentUnitId, kCompleted);
    m_view.MarkSelectedNode(ExerciseView::Progress::Completed);
    m_view.SetTickInterval(kEndingTick);
    m_view.StartTicks();
}

void ExerciseSession::OpenExplanation() {
    const QString explanation =
        CourseQuestion::Explanation(State.ConnCourse, NodeKey::unitIdOf(m_view.SelectedNodeKey()));
    Stop();
    m_view.ShowExplanation(explanation);
}

void ExerciseSession::ExplanationClosed() {
    m_view.EnableGameMenus(m_playState != PlayState::Running);
}

void ExerciseSession::ChooseMode(Mode mode) {
    // A game in play ends first: no tick may run in the new mode on the old mode's blocks.
    Stop();
    m_mode = mode;
    ApplyMode();
    // The mode's page lets events through: a quit confirmed there ends the choice too.
    if (m_view.CourseLoaded() && !platform::programEnding())
        Redo();
}

void ExerciseSession::ApplyMode() {
    if (State.StartupBusy)
        return;
    m_view.ShowMode(m_mode);
    m_playState = PlayState::None;
    ShowStartingTime(NodeKey::isExercise(m_view.SelectedNodeKey()));
}

void ExerciseSession::FlashHints() {
    if (!m_view.Ticking() || !m_exercise.HintFlashOn)
        return;
    m_game.FlashHints();
    m_view.DrawHints(m_game);
}

void ExerciseSession::ApplySettings() {
    m_game.Recolour(m_mode);
    m_view.DrawBlocks(m_game);
    m_game.HideSwitchedOffHints();
    m_view.DrawHints(m_game);
    SetModeTick(m_mode);
}

// ---- Parts of the game ---------------------------------------------------------------------------

void ExerciseSession::BuildCurrentMode() {
    Build(m_mode, false);
}

bool ExerciseSession::Build(Mode mode, bool preview) {
    const QString key = m_view.SelectedNodeKey();
    if (!NodeKey::isExercise(key))
        return false;
    m_view.ClearAnswer();
    HideAll(false);
    const std::optional<QuestionRecord> question =
        CourseQuestion::Read(State.ConnCourse, NodeKey::unitIdOf(key));
    if (!question)
        return false;

    m_game.places = m_view.ExercisePlaces();
    const bool playable = m_game.Prepare(mode, preview, *question);
    // The hint rows take their place first, giving way to what the mode needs of the exercise area;
    // the blocks and the pace of falling words are then set for the area the learner sees.
    m_view.DrawHints(m_game);
    m_game.places = m_view.ExercisePlaces();
    m_game.LayOut(mode, preview);
    m_view.DrawBlocks(m_game);
    // A sentence without words gives nothing to play: the exercise waits as it is.
    if (preview || !playable)
        return true;

    m_view.StartHintFlash();
    SetModeTick(mode);
    Toggle();
    return true;
}

void ExerciseSession::HideAll(bool holdHints) {
    m_game.HideAll(holdHints);
    m_view.DrawBlocks(m_game);
    if (!holdHints)
        m_view.DrawHints(m_game);
}

void ExerciseSession::Reshuffle() {
    m_game.places = m_view.ExercisePlaces();
    m_game.ReArrabgeObjects();
    m_view.DrawBlocks(m_game);
}

void ExerciseSession::SetModeTick(Mode mode) {
    if (mode == ExerciseGame::FallingWords)
        m_view.SetTickInterval(m_settings.FallSpeed);
    else
        SetGameTime();
}

qint16 ExerciseSession::StartingTime() const {
    return GameTimeLimit(m_settings.FallSpeed, m_exercise.WordCount).value_or(m_exercise.TimeLeft);
}

void ExerciseSession::ShowStartingTime(bool exerciseShown) {
    if (m_mode == ExerciseGame::FallingWords)
        return;
    m_view.ShowTimeLimit(exerciseShown ? StartingTime() : 0);
}

void ExerciseSession::SetGameTime() {
    m_exercise.TimeLeft = StartingTime();
    m_exercise.TimeTotal = m_exercise.TimeLeft;
    m_view.ShowTimeLimit(m_exercise.TimeLeft);
    m_view.SetTickInterval(kSecondTick);
}

void ExerciseSession::ResetHintColor() {
    m_game.ResetHintColor();
    m_view.DrawHints(m_game);
}

void ExerciseSession::ReGamePosition() {
    m_game.places = m_view.ExercisePlaces();
    m_game.ReGamePosition();
    m_view.DrawBlocks(m_game);
    m_view.DrawHints(m_game);
}

// ---- The end of a game and a wrong word ------------------------------------------------------------

void ExerciseSession::EndGame(ExerciseGame::Outcome outcome) {
    if (outcome == ExerciseGame::Outcome::Won)
        GameWon();
    else if (outcome == ExerciseGame::Outcome::Lost)
        GameLost();
}

void ExerciseSession::GameLost() {
    // The exercise that ended, whatever the waits of the uploads let happen meanwhile.
    const QString unitId = State.CurrentUnitId;
    Stop();
    m_playState = PlayState::None;
    ResetHintColor();
    m_view.UploadMistakes(unitId);
    m_view.ShowCompletion(ExerciseGame::Outcome::Lost);
}

void ExerciseSession::GameWon() {
    const QString unitId = State.CurrentUnitId;
    Stop();
    ReGamePosition();
    m_playState = PlayState::None;
    m_view.RestartStartBlink();
    ResetHintColor();
    m_view.ShowCompletion(ExerciseGame::Outcome::Won);
    // The unit's count of completed exercises takes this one in.
    m_view.ShowUnitProgress();
    m_view.UploadCompletion(unitId);
}

void ExerciseSession::ExplainWrongWord(Mode mode, const QString& word) {
    Stop();
    // The exercise that met the word, whatever the waits below let happen meanwhile.
    const QString unitId = State.CurrentUnitId;
    const QString code =
        WrongWord::ErrorCode(State.ConnCourse, unitId, m_exercise.AnswerPos, WrongWord::Normalize(word));
    const QString page = WrongWord::Page(WrongWord::Summary(State.ConnCourse, mode, code),
                                         WrongWord::Detail(State.ConnCourse, code));

    // The records are written before the learner sees the explanation.
    m_view.CountMistake(code);
    CourseQuestion::SetVisited(State.ConnCourse, unitId, kAttempted);
    m_view.MarkSelectedNode(ExerciseView::Progress::Attempted);
    platform::pumpPending();

    m_view.ShowWrongWord(page);

    // The uploads come before the game goes on: no tick runs behind a notice that they failed.
    m_view.UploadMistakes(unitId);
    ToggleInProgress();
}
