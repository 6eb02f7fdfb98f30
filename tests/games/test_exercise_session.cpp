// The exercise in play without a window: a course database file, and a fake view that keeps the
// controls' state the session asks for and writes down what it is told, in order.
#include "ExerciseSession.h"
#include "ExerciseView.h"
#include "Fixtures.h"
#include "Sandbox.h"
#include "ScriptedDraws.h"
#include "SetupSettings.h"
#include "SharedState.h"
#include "SimpleTextMeasure.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using mdlCommon::State;
using testsupport::simpleTextMeasure;
using Mode = ExerciseGame::Mode;
using PlayState = ExerciseSession::PlayState;

namespace {

// Drives an exercise session through starts, pauses, word clicks and ticks, and checks the play
// state together with what the view was told. Control states such as the ticks, the menus and the
// answer text are kept as latest values in fields, while events such as sounds, explanations,
// results and uploads are appended to log, where their order can be compared. The fixture puts one
// sentence into a course database, and prepare brings the session to a chosen state and empties
// the log before a test acts.
class FakeView : public ExerciseView {
public:
    QString SelectedNodeKey() const override { return selectedKey; }
    ExerciseGame::Places ExercisePlaces() const override { return {12000, 6000, 1000, 1200}; }
    QString AnswerText() const override { return answer; }
    bool Ticking() const override { return ticking; }
    bool CourseLoaded() const override { return true; }

    void ShowStartButton(bool running) override { startShowsPause = running; }
    void RestartStartBlink() override { log << "restart blink"; }
    void StartTicks() override { ticking = true; }
    void StopTicks() override { ticking = false; }
    void SetTickInterval(int milliseconds) override { tickInterval = milliseconds; }
    void StartHintFlash() override {}
    void EnableBlocks(bool enabled) override { blocksEnabled = enabled; }
    void EnableGameMenus(bool enabled) override { menusEnabled = enabled; }

    void ClearAnswer() override { answer.clear(); }
    void ShowAnswer(const QString& text) override { answer = text; }
    // Keeps the address of the session's game, not a copy, so blockOf reads captions and shapes as
    // they are when it is called. The pointer is null until the first draw.
    void DrawBlocks(const ExerciseGame& drawn) override { game = &drawn; }
    void DrawMovingBlocks(const ExerciseGame& drawn) override { game = &drawn; }
    void DrawHints(const ExerciseGame&) override {}
    void DrawTime(const ExerciseGame&) override {}
    void ShowTimeLimit(qint16) override {}
    void ShowMode(Mode mode) override { log << QStringLiteral("mode %1").arg(mode); }
    void HideModeDescription() override { log << "description hidden"; }
    // The window's practice tab lets a game in progress pause or go on, as its click does.
    void ShowPracticeTab() override {
        // Logged before the callback runs, so that entries the callback causes come after it.
        log << "practice tab";
        if (onPracticeTab)
            onPracticeTab();
    }

    void ReadAloud() override { log << "read aloud"; }
    void ShowExplanation(const QString& html) override { log << "explanation " + html; }
    void CloseExplanation() override { log << "explanation closed"; }
    void ShowWrongWord(const QString&) override { log << "wrong word shown"; }
    void ShowCompletion(ExerciseGame::Outcome outcome) override {
        log << (outcome == ExerciseGame::Outcome::Won ? "won" : "lost");
    }
    void MarkSelectedNode(Progress progress) override {
        log << (progress == Progress::Completed ? "node completed" : "node attempted");
    }
    void ShowUnitProgress() override { log << "unit progress"; }
    void CountMistake(const QString&) override { log << "mistake counted"; }
    void UploadMistakes(const QString& unitId) override { log << "mistakes uploaded " + unitId; }
    void UploadCompletion(const QString& unitId) override { log << "completion uploaded " + unitId; }

    QString selectedKey = QStringLiteral("QUIZ_E1");
    QString answer;
    bool ticking = false;
    int tickInterval = 0;
    bool startShowsPause = false;
    bool blocksEnabled = false;
    bool menusEnabled = true;
    const ExerciseGame* game = nullptr;
    std::function<void()> onPracticeTab;
    QStringList log;
};

class ExerciseSessionTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        const QString path = sandbox.dataRoot() + "/course/frasewell.mdb";
        testsupport::createDatabase(path, testsupport::Schema::Course);
        // The sentence gives the blocks I, am, here and the full stop, each clicked on its own;
        // "was" is an extra word that does not belong to the answer.
        testsupport::insertRows(path, "recompos", {{"E1", "I am here .", "was", "", "e1voice"}});
        testsupport::insertRows(path, "recohint", {{"E1", "Why"}});
        State.ConnCourse = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";";
        // State outlives a test, so what an earlier one left there is set back: the last test, for
        // one, ends with StartupBusy true.
        State.CurrentUnitId.clear();
        State.StartupBusy = false;
        settings.FallSpeed = 80;
        // The callback leads back into the session, so a call of ShowPracticeTab can change the
        // play state before it returns.
        view.onPracticeTab = [this] { session.ToggleInProgress(); };
    }

    // The exercise shown anew and left waiting, running or paused.
    void prepare(PlayState state) {
        // NodeChosen brings the session to None from wherever the last case left it. One
        // StartOrPause then gives Running, and a second one Paused.
        session.NodeChosen();
        if (state != PlayState::None)
            session.StartOrPause();
        if (state == PlayState::Paused)
            session.StartOrPause();
        // A failure here leaves this helper with the log uncleared, while the calling test goes
        // on.
        ASSERT_EQ(session.playState(), state);
        view.log.clear();
    }

    // Blocks are numbered from 1, so 0 can mean not found. A block whose shape is not shown is
    // passed over, and of two with the same caption the lower number is taken. view.game is read
    // without a check, so a game must have been drawn before.
    int blockOf(const QString& word) const {
        for (int i = 1; i < view.game->blocks.size(); ++i)
            if (view.game->blocks[i].caption == word && view.game->blocks[i].shapeShown)
                return i;
        ADD_FAILURE() << "no block " << word.toStdString();
        return 0;
    }

    void choose(const QString& word) { session.ClickWord(blockOf(word)); }

    // Members are built in this order and the session's initialiser uses the three before it, so
    // it has to stay last. The session works with this same settings object: a change made after
    // construction takes effect, which the AutoSound test relies on.
    SetupSettings settings;
    FakeView view;
    testsupport::ScriptedDraws draws{{}, testsupport::Keep};
    ExerciseSession session{view, settings, draws.source(), simpleTextMeasure()};
};

// Each input over a game waiting for Start, running and paused: the state after it, and the controls
// of play as the view was told to show them.
TEST_F(ExerciseSessionTest, ThePlayStateAfterEachInput) {
    constexpr PlayState None = PlayState::None, Running = PlayState::Running, Paused = PlayState::Paused;
    const struct {
        const char* input;
        std::function<void(ExerciseSession&)> step;
        PlayState after[3]; // from none, from running, from paused
    } cases[] = {
        {"start or pause", [](ExerciseSession& s) { s.StartOrPause(); }, {Running, Paused, Running}},
        {"redo", [](ExerciseSession& s) { s.Redo(); }, {None, None, None}},
        {"explanation opened", [](ExerciseSession& s) { s.OpenExplanation(); }, {None, Paused, Paused}},
        {"explanation closed", [](ExerciseSession& s) { s.ExplanationClosed(); }, {None, Running, Paused}},
        {"another node clicked", [](ExerciseSession& s) { s.NodeClicked(true, false); }, {None, None, None}},
        {"the node in play clicked",
         [](ExerciseSession& s) { s.NodeClicked(true, true); },
         {None, Running, Paused}},
        {"a node chosen", [](ExerciseSession& s) { s.NodeChosen(); }, {None, None, None}},
        {"a mode chosen",
         [](ExerciseSession& s) { s.ChooseMode(ExerciseGame::HiddenBlocks); },
         {None, None, None}},
        {"stopped", [](ExerciseSession& s) { s.Stop(); }, {None, Paused, Paused}},
        {"toggled", [](ExerciseSession& s) { s.Toggle(); }, {Running, Paused, Running}},
        {"toggled when in progress",
         [](ExerciseSession& s) { s.ToggleInProgress(); },
         {None, Paused, Running}},
        {"a window asks", [](ExerciseSession& s) { s.PauseWhileAsked(); }, {None, Paused, Paused}},
    };
    // Same order as the columns of after, so k picks both the starting state and the expected one.
    // Twelve inputs from three states make 36 runs.
    const PlayState before[] = {None, Running, Paused};
    for (const auto& c : cases) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << c.input << " from " << static_cast<int>(before[k]));
            // The mode outlives a case: the row that chooses HiddenBlocks would otherwise leave it
            // to the rows after it.
            session.SetMode(ExerciseGame::FallingWords);
            prepare(before[k]);

            c.step(session);

            EXPECT_EQ(session.playState(), c.after[k]);
            // The controls follow every state the session took, the ticks only a running game.
            const bool running = c.after[k] == Running;
            EXPECT_EQ(view.ticking, running);
            // Buttons and menus are compared when the state changed or the game runs. For a game
            // that stays None or Paused, as when the explanation is opened over a paused one,
            // their state is left open here.
            if (c.after[k] != before[k] || c.after[k] == Running) {
                EXPECT_EQ(view.startShowsPause, running);
                EXPECT_EQ(view.blocksEnabled, running);
                EXPECT_EQ(view.menusEnabled, !running);
            }
        }
    }
}

TEST_F(ExerciseSessionTest, StartBuildsOnceReadsAloudWhenAskedAndClosesTheExplanation) {
    for (const bool autoSound : {false, true}) {
        SCOPED_TRACE(autoSound);
        settings.AutoSound = autoSound;
        prepare(PlayState::None);

        // The first press builds the game and hides the description, the second pauses and the
        // third resumes. Each of the three closes the explanation, hence three such entries
        // against one "description hidden".
        session.StartOrPause();
        choose("I");
        session.StartOrPause();
        session.StartOrPause();

        EXPECT_EQ(view.answer, " I") << "not built again";
        // AnswerPos counts from 1 and points at the word awaited next, so it is 2 after one right
        // word.
        EXPECT_EQ(session.exercise().AnswerPos, 2);
        QStringList expected = {"description hidden", "explanation closed", "explanation closed",
                                "explanation closed"};
        // The voice comes before the other entries, and once for the three presses.
        if (autoSound)
            expected.prepend("read aloud");
        EXPECT_EQ(view.log, expected);
    }
}

TEST_F(ExerciseSessionTest, TheExplanationStopsTheGameAndItsClosingGivesTheMenusBack) {
    prepare(PlayState::Running);
    // Without the callback a practice tab shown by the session toggles nothing, so the state seen
    // below comes from the two explanation calls alone.
    view.onPracticeTab = nullptr;
    session.OpenExplanation();
    // The hint row "Why" gets a line break after it on its way to the page.
    EXPECT_EQ(view.log, QStringList({"explanation Why<br>"}));
    EXPECT_FALSE(view.ticking);
    session.ExplanationClosed();
    EXPECT_TRUE(view.menusEnabled) << "the explanation paused the game";
}

// The last right word completes the exercise and the next tick, due at once, wins it; the records and
// windows come in the order the learner meets them.
TEST_F(ExerciseSessionTest, ACompletedSentenceIsWonAtTheNextTick) {
    prepare(PlayState::Running);
    for (const char* word : {"I", "am", "here", "."})
        choose(word);
    // Each word is put after a space, the first one too, while the full stop joins the word before
    // it.
    EXPECT_EQ(view.answer, " I am here.");
    EXPECT_EQ(view.log, QStringList({"node completed"}));
    // The last click does not end the game itself: it shortens the interval to 1 ms and leaves the
    // ticks running, so the win is declared from Tick.
    EXPECT_EQ(view.tickInterval, 1);
    EXPECT_TRUE(view.ticking);

    session.Tick();

    EXPECT_EQ(session.playState(), PlayState::None);
    EXPECT_FALSE(view.ticking);
    EXPECT_EQ(view.log, QStringList({"node completed", "restart blink", "won", "unit progress",
                                     "completion uploaded E1"}));
}

// A timed game whose time runs out is lost: the game ends before the records are uploaded, and the
// learner hears of it last.
TEST_F(ExerciseSessionTest, ATimedGameRunOutOfTimeIsLost) {
    session.SetMode(ExerciseGame::ReshuffledWords);
    prepare(PlayState::Running);
    State.CurrentUnitId = "E1";
    EXPECT_EQ(session.exercise().TimeTotal, session.exercise().TimeLeft);
    // Shortened by hand so that two ticks are enough: the first leaves the game running with
    // nothing logged, the second ends it.
    session.exercise().TimeLeft = 2;

    session.Tick();
    EXPECT_EQ(session.playState(), PlayState::Running);
    EXPECT_TRUE(view.log.isEmpty());

    session.Tick();
    EXPECT_EQ(session.playState(), PlayState::None);
    EXPECT_FALSE(view.ticking);
    EXPECT_EQ(view.log, QStringList({"mistakes uploaded E1", "lost"}));
}

// A wrong word pauses the game while its records are written and its explanation is read, uploads
// the records, and lets the game go on where it stood.
TEST_F(ExerciseSessionTest, AWrongWordIsExplainedAndThePlayGoesOn) {
    prepare(PlayState::Running);
    choose("I");
    // "was" is not the word awaited, so the answer text and AnswerPos stay where the first word
    // put them, at " I" and 2.
    choose("was");

    EXPECT_EQ(view.log,
              QStringList({"mistake counted", "node attempted", "wrong word shown", "mistakes uploaded E1"}));
    EXPECT_EQ(session.playState(), PlayState::Running);
    // StopTicks and StartTicks leave no entry in the log, so this shows just that the ticks run at
    // the end, whatever stops came between.
    EXPECT_TRUE(view.ticking);
    EXPECT_EQ(view.answer, " I");
    EXPECT_EQ(session.exercise().AnswerPos, 2);
}

TEST_F(ExerciseSessionTest, AModeChosenEndsTheGameAndWaitsInTheNewMode) {
    prepare(PlayState::Running);
    session.ChooseMode(ExerciseGame::ReshuffledWords);
    EXPECT_EQ(session.mode(), ExerciseGame::ReshuffledWords);
    EXPECT_EQ(session.playState(), PlayState::None);
    // ShowMode logs the enum's number, and ReshuffledWords is 2. The game ended by the choice adds
    // no result and no upload.
    EXPECT_EQ(view.log, QStringList({"mode 2"}));

    // While the start-up is busy the mode is taken but not shown.
    State.StartupBusy = true;
    session.ChooseMode(ExerciseGame::HiddenBlocks);
    EXPECT_EQ(session.mode(), ExerciseGame::HiddenBlocks);
    EXPECT_EQ(view.log, QStringList({"mode 2"}));
}

} // namespace
