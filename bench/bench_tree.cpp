// Building the course tree of a large course: a generated course of 10,000 units and exercises,
// built by CourseTree (the query and the tree's decisions) and by frmMain::GetListTree (the whole
// build: schedule, tree view, progress box and the click of the first unit), against a raw SQLite
// scan of the same rows in the same run. The medians and their ratios to the scan are printed at the
// end (goal: each within 3 times the scan).
#include "BenchCourse.h"
#include "CourseTree.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmMain.h"
#include "mdlCommon.h"

#include <QTreeWidget>
#include <chrono>
#include <cstdio>

using mdlCommon::State;

namespace {

using namespace BenchCourse;

void BM_CourseTree(benchmark::State& state) {
    mdlCommon::SetConnectionStrings();
    for (auto _ : state) {
        if (!measureScan(state))
            break;
        const auto start = std::chrono::steady_clock::now();
        const std::optional<CourseTree> tree = CourseTree::load(State.ConnCourse);
        record(state, "CourseTree", msSince(start));
        if (!tree || tree->size() != kRows) {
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

} // namespace

int main(int argc, char* argv[]) {
    return BenchCourse::run(argc, argv, [] {
        const double scan = medianMs("scan");
        const double tree = medianMs("CourseTree");
        const double window = medianMs("GetListTree");
        if (scan <= 0)
            return;
        std::printf("Course of %d units and exercises, medians: raw SQLite scan %.2f ms\n", kRows, scan);
        std::printf("CourseTree::load %.2f ms, %.2f times the scan (goal: 3 or less)\n", tree, tree / scan);
        std::printf("frmMain::GetListTree %.2f ms, %.2f times the scan (goal: 3 or less)\n", window,
                    window / scan);
    });
}
