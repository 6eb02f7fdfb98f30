// Building the course tree of a large course: a generated course of 10,000 units and exercises,
// built by CourseTree (the query and the tree's decisions) and by frmMain::GetListTree (the whole
// build: schedule, tree view, progress box and the click of the first unit), against a raw SQLite
// scan of the same rows in the same run. The medians and their ratios to the scan are printed at the
// end (goal: GetListTree under 150 ms, CourseTree within 3 times the scan).
#include "BenchCourse.h"
#include "CourseTree.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmMain.h"
#include "mdlCommon.h"

#include <QFile>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

using mdlCommon::State;

namespace {

constexpr int kRuns = 30;
constexpr int kRows = BenchCourse::kRows;
const QString kCourse = BenchCourse::kCode;

std::map<std::string, std::vector<double>> samples; // milliseconds per measure

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The floor: every column of every row read once, nothing built. Milliseconds; < 0 when not every
// row was read.
double rawScan() {
    const QByteArray path = QFile::encodeName(mdlCommon::CourseRoot() + '/' + kCourse + "/frasewell.mdb");
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* scan = nullptr;
    sqlite3_prepare_v2(db, "SELECT UNITID, PARENT, TEXT, EXERCISE, VISITED FROM unittree", -1, &scan,
                       nullptr);
    size_t bytes = 0;
    int rows = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
        for (int i = 0; i < 5; ++i)
            bytes += sqlite3_column_bytes(scan, i) + (sqlite3_column_text(scan, i) != nullptr);
        ++rows;
    }
    sqlite3_finalize(scan);
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
    const double ms = msSince(start);
    return rows == kRows ? ms : -1;
}

// Each run measures the scan right before the build, so that both meet the same machine load.
bool measureScan(benchmark::State& state) {
    const double scan = rawScan();
    if (scan < 0) {
        state.SkipWithError("the scan did not read every row");
        return false;
    }
    samples["scan"].push_back(scan);
    return true;
}

void record(benchmark::State& state, const char* name, double ms) {
    state.SetIterationTime(ms / 1000);
    samples[name].push_back(ms);
}

void BM_CourseTree(benchmark::State& state) {
    for (auto _ : state) {
        if (!measureScan(state))
            break;
        const auto start = std::chrono::steady_clock::now();
        const std::optional<CourseTree> tree = CourseTree::load(State.ConnCourse);
        record(state, "CourseTree", msSince(start));
        if (!tree || tree->nodes().size() != kRows) {
            state.SkipWithError("the tree is not complete");
            break;
        }
    }
}

// The main window as the start-up leaves it before a course is loaded. The chooser, which clears
// the tree before each build, does so outside the measured time.
void BM_GetListTree(benchmark::State& state) {
    State.StartupBusy = true;
    frmMain& form = frmMain::instance();
    State.StartupBusy = false;
    State.MainFormLoaded = true;
    form.GetListTree(); // the first build starts the page view: not measured
    for (auto _ : state) {
        form.treMain->clear();
        State.CurrentUnitId.clear();
        platform::pumpPending();
        if (!measureScan(state))
            break;
        const auto start = std::chrono::steady_clock::now();
        form.GetListTree();
        record(state, "GetListTree", msSince(start));
        if (form.TreeNode(kRows) == nullptr) {
            state.SkipWithError("the tree view is not complete");
            break;
        }
    }
    frmMain::unload();
    platform::pumpPending();
}

BENCHMARK(BM_CourseTree)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetListTree)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

double medianMs(const std::string& name) {
    return BenchCourse::Median(samples[name]);
}

} // namespace

int main(int argc, char* argv[]) {
    if (!BenchCourse::RunBenchmarks(argc, argv, QStringLiteral(COURSE_SCHEMA)))
        return 1;

    const double scan = medianMs("scan");
    const double tree = medianMs("CourseTree");
    const double window = medianMs("GetListTree");
    if (scan > 0) {
        std::printf("Course of %d units and exercises, medians: raw SQLite scan %.2f ms\n", kRows, scan);
        std::printf("CourseTree::load %.2f ms, %.2f times the scan (goal: 3 or less)\n", tree, tree / scan);
        std::printf("frmMain::GetListTree %.2f ms (goal: under 150 ms), %.2f times the scan\n", window,
                    window / scan);
    }
    return 0;
}
