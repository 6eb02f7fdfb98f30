// Playing an exercise of the large generated course (BenchCourse): building one question (its
// database reads, the block list, the shuffle and the layout) against the raw SQLite reads it needs,
// each run measuring both; and one game tick of each mode with 20 word blocks, the exercise alone
// and drawn into the main window (offscreen, repainted). Times are the thread's CPU time, so that
// other work on the machine weighs little. Medians are printed at the end against the goals: a
// question under 5 ms and within 3 times its reads, a tick under 1 ms with the drawing. A measure
// that finds nothing to measure fails the program.
#include "BenchCourse.h"
#include "CourseQuestion.h"
#include "ExerciseGame.h"
#include "FontMeasure.h"
#include "NodeKey.h"
#include "PumpUntil.h"
#include "Random.h"
#include "SharedState.h"
#include "Twips.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "mdlCommon.h"

#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <string>

using mdlCommon::State;
using Mode = ExerciseGame::Mode;

namespace {

constexpr int kRuns = 300;
const char* const kModeNames[] = {"", "A", "B", "C"};

bool failed = false;

double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

std::string measure(const char* what, qint64 mode) {
    return std::string(what) + ' ' + kModeNames[mode];
}

void fail(benchmark::State& state, const char* why) {
    state.SkipWithError(why);
    failed = true;
}

void record(benchmark::State& state, const std::string& name, double ms) {
    BenchCourse::record(state, name.c_str(), ms);
}

double medianMs(const std::string& name) {
    return BenchCourse::medianMs(name);
}

// Exercises spread over the whole course, one after the other.
QString exercise(int run) {
    return BenchCourse::ExerciseId(run * 7919 % BenchCourse::kExerciseCount);
}

// What a question build reads, read raw: the sentence row and the hint rows of the unit, on a
// connection of its own. The number of rows read.
int rawReads(const QString& unitId) {
    const QByteArray path =
        QFile::encodeName(mdlCommon::CourseRoot() + '/' + BenchCourse::kCourse + "/frasewell.mdb");
    const QByteArray id = unitId.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    int rows = 0;
    size_t bytes = 0;
    for (const char* sql :
         {"SELECT TRIM(SENTENCE), TRIM(BOMBS) FROM recompos WHERE UNITID = ? ORDER BY rowid",
          "SELECT TRIM(WGROUP), TRIM(HINTLAST), TRIM(PTN_PART), TRIM(SHOW_ORDER), SHOW_ORDER "
          "FROM recostru WHERE UNITID = ? ORDER BY PRIORITY, rowid"}) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, id.constData(), static_cast<int>(id.size()), SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                bytes += sqlite3_column_bytes(statement, i) + (sqlite3_column_text(statement, i) != nullptr);
            ++rows;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

QFont wordFont() {
    QFont font(QStringLiteral("Arial"), 18);
    font.setBold(true);
    return font;
}

QFont hintFont() {
    QFont font;
    font.setPointSize(12);
    return font;
}

// The learner's settings, with the course's database connected.
SetupSettings courseSettings() {
    mdlCommon::SetConnectionStrings();
    return State.Settings;
}

// An exercise apart from the window, in an area of a common size.
struct Exercise {
    SetupSettings settings = courseSettings();
    ExerciseState fields;
    ExerciseGame game{fields, settings, &platform::Random::next, FontMeasure(wordFont(), hintFont())};

    Exercise() { game.places = {9000, 6000, 1310, 1310}; }

    bool build(Mode mode, const QString& unitId) {
        const std::optional<QuestionRecord> question = CourseQuestion::Read(State.ConnCourse, unitId);
        return question && game.Build(mode, false, *question) && fields.WordCount == BenchCourse::kBlocks;
    }
};

void BM_Question(benchmark::State& state) {
    const auto mode = static_cast<Mode>(state.range(0));
    Exercise exercise;
    int run = 0;
    for (auto _ : state) {
        const QString unitId = ::exercise(run++);
        double start = cpuMs();
        const int rows = rawReads(unitId);
        record(state, measure("reads", mode), cpuMs() - start);
        if (rows != 1 + BenchCourse::kHintSteps) {
            fail(state, "the raw reads found no question");
            break;
        }
        start = cpuMs();
        const bool built = exercise.build(mode, unitId);
        record(state, measure("question", mode), cpuMs() - start);
        if (!built) {
            fail(state, "no question of 20 blocks was built");
            break;
        }
    }
}

// Gets a game of the mode ready for its next tick, outside the measured time: a falling game that
// was lost starts again, the timed ones get their time back, hidden blocks show two words.
void prepareTick(Mode mode, ExerciseState& fields, const std::function<void(int)>& reveal,
                 const std::function<void()>& rebuild, bool lost) {
    if (lost)
        rebuild();
    if (mode != Mode::FallingWords)
        fields.TimeLeft = fields.TimeTotal = 100;
    if (mode == Mode::HiddenBlocks) {
        reveal(1);
        reveal(2);
    }
}

void BM_Tick(benchmark::State& state) {
    const auto mode = static_cast<Mode>(state.range(0));
    Exercise exercise;
    int run = 0;
    const auto rebuild = [&] { exercise.build(mode, ::exercise(run++)); };
    rebuild();
    bool lost = false;
    bool changed = false;
    for (auto _ : state) {
        prepareTick(
            mode, exercise.fields, [&](int i) { exercise.game.Reveal(i); }, rebuild, lost);
        const QRectF before = exercise.game.blocks[1].label;
        const double start = cpuMs();
        ExerciseGame::Outcome outcome = ExerciseGame::Outcome::Playing;
        switch (mode) {
        case Mode::FallingWords:
            outcome = exercise.game.FallTick();
            break;
        case Mode::ReshuffledWords:
            // The window's tick: the reshuffle when it is due, then the timed outcome.
            if (exercise.game.ReshuffleTick())
                exercise.game.ReArrabgeObjects();
            outcome = exercise.game.TimedOutcome();
            break;
        case Mode::HiddenBlocks:
            outcome = exercise.game.HiddenTick();
            break;
        }
        const double ms = cpuMs() - start;
        record(state, measure("tick", mode), ms);
        if (mode == Mode::ReshuffledWords && exercise.fields.ShuffleTicks == 0)
            record(state, measure("reshuffle tick", mode), ms);
        lost = outcome == ExerciseGame::Outcome::Lost;
        changed = changed || exercise.game.blocks[1].label != before || exercise.fields.TimeLeft == 99 ||
                  exercise.game.blocks[1].foreColor == exercise.settings.BlockColor;
    }
    if (!changed)
        fail(state, "the ticks changed nothing");
}

// A game lost in a drawn tick sends the learner's records; without a web service the program says
// so and waits for the learner's OK, which the benchmark gives at once.
void AnswerMessagesWithOk() {
    QObject::connect(&frmMessage::notifier(), &frmMessageNotifier::shown, [](const QString&, bool progress) {
        if (!progress)
            QTimer::singleShot(0, [] {
                if (frmMessage::exists())
                    frmMessage::instance().cmdOK->click();
            });
    });
}

// The main window with the course's tree and its first exercise selected, shown offscreen.
frmMain& mainWindow() {
    static frmMain* form = [] {
        AnswerMessagesWithOk();
        State.StartupBusy = true;
        frmMain& window = frmMain::instance();
        State.StartupBusy = false;
        State.MainFormLoaded = true;
        const SetupSettings defaults = SetupSettings::Defaults();
        State.Settings.BlockColor = defaults.BlockColor;
        State.Settings.FallSpeed = defaults.FallSpeed;
        window.show();
        window.GetListTree();
        for (int i = 1; i <= window.TreeNodeCount(); ++i)
            if (QTreeWidgetItem* node = window.TreeNode(i);
                NodeKey::isExercise(node->data(0, frmMain::NodeKeyRole).toString())) {
                window.treMain->setCurrentItem(node);
                window.treMain_NodeClick(node);
                break;
            }
        platform::pumpUntil([] { return false; }, 200);
        return &window;
    }();
    return *form;
}

bool running(frmMain& form) {
    return form.Session().playState() == ExerciseSession::PlayState::Running;
}

void startInWindow(frmMain& form, Mode mode) {
    form.Session().SetMode(mode);
    form.Session().Abandon();
    if (mode == Mode::FallingWords)
        form.StartGameProcessInit1(QString());
    else if (mode == Mode::ReshuffledWords)
        form.StartGameProcessInit2(QString());
    else
        form.StartGameProcessInit3(QString());
    // The ticks are called here, one by one.
    form.tmrFallControl->stop();
    form.tmrHintFlash->stop();
}

void BM_QuestionDrawn(benchmark::State& state) {
    const auto mode = static_cast<Mode>(state.range(0));
    frmMain& form = mainWindow();
    for (auto _ : state) {
        const double start = cpuMs();
        startInWindow(form, mode);
        record(state, measure("question drawn", mode), cpuMs() - start);
        if (!running(form) || form.Session().exercise().WordCount != BenchCourse::kBlocks) {
            fail(state, "the window built no game");
            break;
        }
    }
}

void BM_TickDrawn(benchmark::State& state) {
    const auto mode = static_cast<Mode>(state.range(0));
    frmMain& form = mainWindow();
    startInWindow(form, mode);
    bool changed = false;
    for (auto _ : state) {
        prepareTick(
            mode, form.Session().exercise(), [&](int i) { form.lblSelect_Click(static_cast<qint16>(i)); },
            [&] { startInWindow(form, mode); }, !running(form));
        const QRectF before = TwipsGeometry(form.lblSelect[1]);
        const QString time = form.lblTimer->text();
        const QColor color = form.lblSelect[1]->palette().color(QPalette::WindowText);
        const double start = cpuMs();
        form.tmrFallControl_Timer();
        const double ms = cpuMs() - start;
        record(state, measure("tick drawn", mode), ms);
        if (mode == Mode::ReshuffledWords && form.Session().exercise().ShuffleTicks == 0)
            record(state, measure("reshuffle tick drawn", mode), ms);
        changed = changed || TwipsGeometry(form.lblSelect[1]) != before || form.lblTimer->text() != time ||
                  form.lblSelect[1]->palette().color(QPalette::WindowText) != color;
    }
    if (!changed)
        fail(state, "the ticks drew nothing");
}

BENCHMARK(BM_Question)->DenseRange(1, 3)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tick)->DenseRange(1, 3)->UseManualTime()->Iterations(kRuns * 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuestionDrawn)
    ->DenseRange(1, 3)
    ->UseManualTime()
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickDrawn)
    ->DenseRange(1, 3)
    ->UseManualTime()
    ->Iterations(kRuns * 10)
    ->Unit(benchmark::kMicrosecond);

void report() {
    // The window the ticks were drawn in goes while the application is there.
    if (frmMain::exists()) {
        frmMain::unload();
        platform::pumpPending();
    }
    std::printf("\nMedians of the thread's CPU time; course of %d exercises, %d blocks each\n",
                BenchCourse::kExerciseCount, BenchCourse::kBlocks);
    for (int mode = 1; mode <= 3; ++mode) {
        const double reads = medianMs(measure("reads", mode));
        const double question = medianMs(measure("question", mode));
        std::printf("mode %s: question %.3f ms (goal: under 5), raw reads %.3f ms, %.2f times the reads "
                    "(goal: 3 or less); drawn into the window %.3f ms\n",
                    kModeNames[mode], question, reads, reads > 0 ? question / reads : 0,
                    medianMs(measure("question drawn", mode)));
    }
    for (int mode = 1; mode <= 3; ++mode) {
        std::printf("mode %s: tick %.4f ms alone, %.4f ms drawn (goal: under 1)", kModeNames[mode],
                    medianMs(measure("tick", mode)), medianMs(measure("tick drawn", mode)));
        if (mode == 2)
            std::printf("; the reshuffle ticks %.4f ms alone, %.4f ms drawn",
                        medianMs(measure("reshuffle tick", mode)),
                        medianMs(measure("reshuffle tick drawn", mode)));
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char* argv[]) {
    const int code = BenchCourse::run(argc, argv, report);
    if (failed) {
        std::fprintf(stderr, "FAILED: a benchmark measured nothing\n");
        return 1;
    }
    return code;
}
