// The question search over a large course: a generated course of 100 units of 30 exercises, each
// with its sentence and translation. A search for a text that no exercise holds walks the whole
// tree; it is measured through the search window (frmSearch::cmdSearch_Click: the walk, its hit
// queries and the window events it lets through at each exercise) and as the hit queries alone,
// against a raw SQLite scan of every sentence in the same run. The medians are printed at the end,
// with the cost per exercise.
#include "BrowserView.h"
#include "PumpUntil.h"
#include "ScheduleFile.h"
#include "SharedState.h"
#include "frmMain.h"
#include "frmSearch.h"
#include "mdlCommon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

using mdlCommon::State;

namespace {

constexpr int kRuns = 10;
constexpr int kUnits = 100;
constexpr int kExercises = 30; // per unit
constexpr int kAllExercises = kUnits * kExercises;
const QString kCourse = QStringLiteral("BENCH");
const QString kMissing = QStringLiteral("zebra");

std::map<std::string, std::vector<double>> samples; // milliseconds per measure

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool createCourse(const QString& path) {
    QFile schema(QStringLiteral(COURSE_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly))
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = exec(db, schema.readAll().constData()) && exec(db, "BEGIN");
    sqlite3_stmt* node = nullptr;
    sqlite3_stmt* sentence = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO unittree VALUES (?, ?, ?, ?, '1', ?)", -1, &node, nullptr) ==
                   SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO recompos VALUES (?, ?, '', ?, 's')", -1, &sentence,
                                  nullptr) == SQLITE_OK;
    int order = 0;
    const auto add = [&](sqlite3_stmt* statement, const std::vector<std::string>& values, bool withOrder) {
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(statement, static_cast<int>(i) + 1, values[i].c_str(), -1, SQLITE_TRANSIENT);
        if (withOrder)
            sqlite3_bind_int(statement, static_cast<int>(values.size()) + 1, ++order);
        ok = ok && sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
    };
    add(node, {"ROOT", "NONE", "Bench course", "F"}, true);
    for (int u = 0; u < kUnits && ok; ++u) {
        const std::string unit = "U" + std::to_string(u);
        add(node, {unit, "ROOT", "Unit " + unit, "F"}, true);
        for (int e = 0; e < kExercises; ++e) {
            const std::string exercise = unit + "E" + std::to_string(e);
            add(node, {exercise, unit, "Exercise " + exercise, "T"}, true);
            add(sentence, {exercise, "The learner reads sentence " + exercise + " aloud .",
                           "學習者大聲朗讀句子" + exercise + "。"},
                false);
        }
    }
    sqlite3_finalize(node);
    sqlite3_finalize(sentence);
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

bool createWorld(const QString& dataRoot) {
    if (!QDir().mkpath(dataRoot))
        return false;
    mdlCommon::InitGlobals();
    State.CourseCode = kCourse;
    const QString folder = mdlCommon::CourseRoot() + '/' + kCourse;
    ScheduleFile::CourseSchedule schedule;
    schedule.rootId = "ROOT";
    schedule.title = "Bench course";
    schedule.days = 30;
    schedule.start = QDateTime(QDate(2012, 3, 5), QTime(0, 0));
    schedule.end = QDateTime(QDate(2012, 4, 4), QTime(23, 59, 59));
    return QDir().mkpath(folder) && createCourse(folder + "/frasewell.mdb") &&
           ScheduleFile::write(mdlCommon::CourseRoot() + '/' + kCourse + ".wox", schedule);
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The floor: one statement that looks at every sentence and translation once for the text.
double rawScan() {
    const QByteArray path = QFile::encodeName(mdlCommon::CourseRoot() + '/' + kCourse + "/frasewell.mdb");
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* scan = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM recompos WHERE CHINESE LIKE '%zebra%' OR SENTENCE LIKE '%zebra%'",
                       -1, &scan, nullptr);
    const bool read = sqlite3_step(scan) == SQLITE_ROW && sqlite3_column_int(scan, 0) == 0;
    sqlite3_finalize(scan);
    sqlite3_close(db);
    const double ms = msSince(start);
    return read ? ms : -1;
}

bool measureScan(benchmark::State& state) {
    const double scan = rawScan();
    if (scan < 0) {
        state.SkipWithError("the scan failed");
        return false;
    }
    samples["scan"].push_back(scan);
    return true;
}

void record(benchmark::State& state, const char* name, double ms) {
    state.SetIterationTime(ms / 1000);
    samples[name].push_back(ms);
}

// The hit queries of a whole walk, without the window.
void BM_HitQueries(benchmark::State& state) {
    mdlCommon::SetConnectionStrings();
    for (auto _ : state) {
        if (!measureScan(state))
            break;
        const auto start = std::chrono::steady_clock::now();
        int hits = 0;
        for (int u = 0; u < kUnits; ++u)
            for (int e = 0; e < kExercises; ++e)
                hits += frmSearch::IsHit(QStringLiteral("U%1E%2").arg(u).arg(e), kMissing);
        record(state, "queries", msSince(start));
        if (hits != 0) {
            state.SkipWithError("a hit where there is none");
            break;
        }
    }
}

// The search window's walk from the first unit down to the end of the tree.
void BM_SearchWalk(benchmark::State& state) {
    State.StartupBusy = true;
    frmMain& form = frmMain::instance();
    State.StartupBusy = false;
    State.MainFormLoaded = true;
    form.GetListTree();
    QTreeWidgetItem* first = form.TreeNode(2);
    form.treMain->setCurrentItem(first);
    form.treMain_NodeClick(first);
    frmSearch& window = frmSearch::instance();
    window.show();
    window.txtSearch->setText(kMissing);
    platform::pumpPending();
    for (auto _ : state) {
        if (!measureScan(state))
            break;
        const auto start = std::chrono::steady_clock::now();
        window.cmdSearch_Click();
        record(state, "walk", msSince(start));
        if (window.lblMessage->text() != QString::fromUtf8("沒有找到符合的內容")) {
            state.SkipWithError("the walk did not end without a hit");
            break;
        }
    }
    frmSearch::unload();
    frmMain::unload();
    platform::pumpPending();
}

BENCHMARK(BM_HitQueries)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWalk)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

double medianMs(const std::string& name) {
    std::vector<double> values = samples[name];
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    const QString dataRoot = dir.filePath("data");
    qputenv("FRASEWELL_DATA_ROOT", QFile::encodeName(dataRoot));
    qputenv("FRASEWELL_REGISTRY", QFile::encodeName(dir.filePath("registry")));
    qputenv("FRASEWELL_CONF", QFile::encodeName(dir.filePath("frasewell.conf")));
    platform::registerBrowserSchemes();
    QApplication app(argc, argv);
    if (!createWorld(dataRoot)) {
        std::fprintf(stderr, "the bench course could not be made\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double scan = medianMs("scan");
    const double queries = medianMs("queries");
    const double walk = medianMs("walk");
    std::printf("Course of %d exercises, medians: raw SQLite scan of every sentence %.2f ms\n", kAllExercises,
                scan);
    std::printf("hit queries of a whole walk %.2f ms (%.1f us an exercise, %.1f times the scan)\n", queries,
                queries * 1000 / kAllExercises, scan > 0 ? queries / scan : 0);
    std::printf("search window, whole walk %.2f ms (%.1f us an exercise, %.1f times the scan)\n", walk,
                walk * 1000 / kAllExercises, scan > 0 ? walk / scan : 0);
    return 0;
}
