#pragma once

#include "ExerciseGame.h"
#include "ExerciseState.h"

#include <functional>

class ExerciseView;
struct SetupSettings;

// The exercise in play, apart from any window: whether a game runs, the mode it is played in, the
// exercise's fields and its word blocks, and one step for each input of the learner's or of the
// program's. What the learner is to see, and the records that go with a game, the session asks of
// its view (ExerciseView), in the order the game has them happen. The exercise is the node selected
// in the course tree; the course and the exercise last played come from the shared record, the
// learner's settings from the record it is given.
//
// The view's calls may let events through (a wait for the learner, a page written): a step then
// goes on with the state that the events left.
class ExerciseSession {
public:
    // None: no game in progress (none built yet, or the last one ended); it waits for a build.
    enum class PlayState { None, Running, Paused };
    using Mode = ExerciseGame::Mode;

    // draw gives the random draws in [0, 1); the view and the settings must outlive the session.
    ExerciseSession(ExerciseView& view, const SetupSettings& settings, std::function<double()> draw,
                    ExerciseGame::TextMeasure measure);

    PlayState playState() const { return m_playState; }
    Mode mode() const { return m_mode; }
    // The exercise's fields; a test or a benchmark may set them to reach a case.
    const ExerciseState& exercise() const { return m_exercise; }
    ExerciseState& exercise() { return m_exercise; }
    // What the exercise built needs of the exercise area's height (twips).
    double AreaNeed() const { return m_game.AreaNeed(); }

    // ---- The game control ------------------------------------------------------------------------
    // A waiting or paused game runs, a running one pauses.
    void Toggle();
    // The game stops: a game in progress pauses (it can go on), none stays none.
    void Stop();
    // A game in progress is toggled, none is left alone: a paused game goes on after a question
    // or a window of the program's, the practice tab toggles it.
    void ToggleInProgress();
    // A ticking game in progress pauses while a window of the program's asks the learner.
    void PauseWhileAsked();
    // No game in progress any more; nothing else changes (the window's load, a course loaded).
    void Abandon();
    // The mode, without anything else (the window's load).
    void SetMode(Mode mode);
    // The play state, without anything else: a test or a benchmark reaching a case.
    void SetPlayState(PlayState state) { m_playState = state; }

    // ---- The learner's inputs --------------------------------------------------------------------
    // The Start button: builds and starts a game when none is in progress, else pauses or resumes
    // it; either way it closes the explanation.
    void StartOrPause();
    // The Redo button: the exercise is built anew and waits for Start.
    void Redo();
    // A node of the tree clicked: any game but that of the node in play ends and the practice tab is
    // chosen; the node in play keeps its game as it was. True when the window is to show the node
    // chosen (a node selected that is not the one in play), and then call NodeChosen.
    bool NodeClicked(bool nodeSelected, bool nodeInPlay);
    // The node chosen is shown: the game ends, the exercise area is cleared and the exercise's hint
    // rows are previewed.
    void NodeChosen();
    // A tick of the current mode's game, or of the mode given.
    void Tick();
    void Tick(Mode mode);
    // A click and a double click on word block index: in falling and reshuffled words a click chooses
    // the word, in hidden blocks it shows the word until the next tick and a double click chooses it.
    void ClickWord(int index);
    void DoubleClickWord(int index);
    // The word of block index chosen in the mode: a right word goes into the answer, the last one
    // completes the exercise, a wrong one is explained and counted.
    void ChooseWord(Mode mode, int index);
    // The explanation of the exercise opened (the game stops) and an explanation closed.
    void OpenExplanation();
    void ExplanationClosed();
    // A mode chosen: the game ends, the mode is applied and the exercise waits for Start in it.
    void ChooseMode(Mode mode);
    // The current mode applied (not while the start-up is busy): no game in progress after it.
    void ApplyMode();
    // The hint flash's tick: the current hint step flashes while the game ticks.
    void FlashHints();
    // Settings just saved: the blocks in play take the block colour, the tick of falling words the
    // speed, the timed modes start their time limit again, and a hint row switched off goes.
    void ApplySettings();

    // ---- Parts of the game the window also calls on their own --------------------------------------
    // Builds the selected exercise in the mode: a preview shows its hint rows only; a game also makes
    // the word blocks, sets the tick and the time limit and starts. False when the node selected is
    // no exercise that the course holds: nothing was built.
    bool Build(Mode mode, bool preview);
    // Hides every block, and the hint rows unless they are held.
    void HideAll(bool holdHints);
    // Mode B's reshuffle: the blocks still in play in a new order, laid out again.
    void Reshuffle();
    // The time limit of the timed modes from the blocks and the speed, shown, and the tick of a
    // second.
    void SetGameTime();
    // The hint rows in their resting colours.
    void ResetHintColor();
    // The success layout: the sentence's words in order, in as many rows as they need.
    void ReGamePosition();

private:
    void BuildCurrentMode();
    // The tick of the mode: the fall speed for falling words, else a second with the time limit
    // started again.
    void SetModeTick(Mode mode);
    // No game in progress: the timer of the timed modes keeps nothing of the last game and shows the
    // time the exercise shown starts with, its bar full; no time when no exercise is shown.
    void ShowStartingTime(bool exerciseShown);
    // The time limit a timed game starts with: the one its word count and fall speed give, else the
    // time left over.
    qint16 StartingTime() const;
    // The controls show whether the game runs.
    void ShowPlay();
    void EndGame(ExerciseGame::Outcome outcome);
    void GameWon();
    void GameLost();
    void ExplainWrongWord(Mode mode, const QString& word);

    ExerciseView& m_view;
    const SetupSettings& m_settings;
    PlayState m_playState = PlayState::None;
    Mode m_mode = ExerciseGame::FallingWords;
    ExerciseState m_exercise;
    ExerciseGame m_game;
};
