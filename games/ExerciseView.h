#pragma once

#include "ExerciseGame.h"

#include <QString>

// What the exercise in play (ExerciseSession) asks of the window that shows it: what the window
// holds that the exercise reads, the controls of play, what the exercise area shows, and the
// windows, sounds and records that go with the game. The main window implements it; each call does
// what its name says and decides nothing about the game.
class ExerciseView {
public:
    // How far the learner got with the exercise, as its node in the course tree shows it.
    enum class Progress { Attempted, Completed };

    // ---- What the window holds -----------------------------------------------------------------
    // The key of the course tree's selected node ("QUIZ_" and the unit id for an exercise); "" when
    // no node is selected.
    virtual QString SelectedNodeKey() const = 0;
    // Where the exercise is laid out (the exercise area, the starts of the hint rows), as it is now.
    virtual ExerciseGame::Places ExercisePlaces() const = 0;
    // The answer box's text, to which right words are added; the learner may paste into it too.
    virtual QString AnswerText() const = 0;
    // Whether the game tick runs.
    virtual bool Ticking() const = 0;
    // Whether a course is loaded: its tree holds nodes.
    virtual bool CourseLoaded() const = 0;

    // ---- The controls of play --------------------------------------------------------------------
    // The Start button as a running game shows it (the Pause caption and icon) or as a waiting or
    // paused one does; the blink of its icon goes on from that look.
    virtual void ShowStartButton(bool running) = 0;
    // The blink of the Start icon starts over from its first phase.
    virtual void RestartStartBlink() = 0;
    // The game tick starts anew at its interval, or stops.
    virtual void StartTicks() = 0;
    virtual void StopTicks() = 0;
    virtual void SetTickInterval(int milliseconds) = 0;
    virtual void StartHintFlash() = 0;
    // Whether the word blocks take clicks.
    virtual void EnableBlocks(bool enabled) = 0;
    // The menus File, Setup and Help, which a running game takes away.
    virtual void EnableGameMenus(bool enabled) = 0;

    // ---- What the exercise area shows -------------------------------------------------------------
    virtual void ClearAnswer() = 0;
    virtual void ShowAnswer(const QString& answer) = 0;
    // The word blocks as the game holds them; DrawMovingBlocks also paints the area they moved in at
    // once, however fast the tick.
    virtual void DrawBlocks(const ExerciseGame& game) = 0;
    virtual void DrawMovingBlocks(const ExerciseGame& game) = 0;
    virtual void DrawHints(const ExerciseGame& game) = 0;
    // The seconds left and the time bar, painted at once.
    virtual void DrawTime(const ExerciseGame& game) = 0;
    // A new time limit: its seconds shown and the time bar full.
    virtual void ShowTimeLimit(qint16 seconds) = 0;
    // The mode applied: its button selected, the time display for the timed modes, the decoration
    // and the mode's description in the exercise area.
    virtual void ShowMode(ExerciseGame::Mode mode) = 0;
    // The mode's description gives way to the game: it is hidden, pending events run, and the
    // decoration is painted anew.
    virtual void HideModeDescription() = 0;
    // The practice tab is chosen, as its click chooses it.
    virtual void ShowPracticeTab() = 0;

    // ---- Windows, sounds and records --------------------------------------------------------------
    // The selected exercise's sentence is read aloud.
    virtual void ReadAloud() = 0;
    // The exercise's explanation (HTML) in the explanation window, with Start as the way on.
    virtual void ShowExplanation(const QString& html) = 0;
    // The answer or explanation window, when one is open, closes.
    virtual void CloseExplanation() = 0;
    // The explanation of a wrong word; returns once the learner has closed it.
    virtual void ShowWrongWord(const QString& page) = 0;
    // The completion window with the text of a won or a lost game.
    virtual void ShowCompletion(ExerciseGame::Outcome outcome) = 0;
    // The selected node of the course tree shows the exercise attempted or completed.
    virtual void MarkSelectedNode(Progress progress) = 0;
    // The status line counts the completed exercises of the selected node's unit anew.
    virtual void ShowUnitProgress() = 0;
    // The learner's count of the error code rises by one.
    virtual void CountMistake(const QString& code) = 0;
    // The uploads of an exercise that met a wrong word or was lost (the error counts and its
    // progress flag), and of a completed exercise.
    virtual void UploadMistakes(const QString& unitId) = 0;
    virtual void UploadCompletion(const QString& unitId) = 0;

protected:
    ~ExerciseView() = default;
};
