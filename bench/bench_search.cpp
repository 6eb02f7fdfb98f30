// The question search over the generated course of 10,000 units and exercises, each exercise with
// its sentence and (added here) its translation. A search for a text that no exercise holds walks the whole
// tree; it is measured through the search window (frmSearch::cmdSearch_Click: the walk, its hit queries and
// the window events it lets through at each exercise) and as the hit queries alone, against a raw
// SQLite scan of every sentence in the same run. The medians are printed at the end, with the cost
// of one exercise.
#include "BenchCourse.h"
#include "Database.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmMain.h"
#include "frmSearch.h"
#include "mdlCommon.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

using mdlCommon::State;

namespace {

using namespace BenchCourse;

constexpr int kAllExercises = kUnits * kSubUnits * kExercises;
const QString kMissing = QStringLiteral("zebra");

QByteArray CoursePath() {
    return QFile::encodeName(mdlCommon::CourseRoot() + '/' + kCourse + "/frasewell.mdb");
}

// The course's sentences get their translations, once.
bool AddTranslations() {
    static bool added = false;
    if (added)
        return true;
    sqlite3* db = nullptr;
    added = sqlite3_open(CoursePath().constData(), &db) == SQLITE_OK &&
            sqlite3_exec(db, "UPDATE recompos SET CHINESE = '學習者大聲朗讀句子' || UNITID || '。'", nullptr,
                         nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return added;
}

// The floor: one statement that looks at every sentence and translation once for the text.
bool MeasureSentenceScan(benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(CoursePath().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* scan = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT COUNT(*) FROM recompos WHERE CHINESE LIKE '%zebra%' OR SENTENCE LIKE '%zebra%'", -1,
        &scan, nullptr);
    const bool none = sqlite3_step(scan) == SQLITE_ROW && sqlite3_column_int(scan, 0) == 0;
    sqlite3_finalize(scan);
    sqlite3_close(db);
    record(state, "sentence scan", msSince(start));
    if (!none)
        state.SkipWithError("the scan failed");
    return none;
}

// The hit queries of a whole walk, without the window.
void BM_HitQueries(benchmark::State& state) {
    if (!AddTranslations()) {
        state.SkipWithError("the translations could not be added");
        return;
    }
    mdlCommon::SetConnectionStrings();
    for (auto _ : state) {
        if (!MeasureSentenceScan(state))
            break;
        const auto start = std::chrono::steady_clock::now();
        const std::unique_ptr<platform::Database> course = platform::Database::open(State.ConnCourse);
        int hits = 0;
        for (int u = 0; u < kUnits; ++u)
            for (int s = 0; s < kSubUnits; ++s)
                for (int e = 0; e < kExercises; ++e)
                    hits += frmSearch::IsHit(
                        course.get(), QStringLiteral("U%1S%2E%3").arg(u, 3, 10, QChar('0')).arg(s).arg(e),
                        kMissing);
        record(state, "queries", msSince(start));
        if (hits != 0) {
            state.SkipWithError("a hit where there is none");
            break;
        }
    }
}

// The search window's walk from the first unit down to the end of the tree.
void BM_SearchWalk(benchmark::State& state) {
    if (!AddTranslations()) {
        state.SkipWithError("the translations could not be added");
        return;
    }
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
        if (!MeasureSentenceScan(state))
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

BENCHMARK(BM_HitQueries)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWalk)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[]) {
    return run(argc, argv, [] {
        const double scan = medianMs("sentence scan");
        const double queries = medianMs("queries");
        const double walk = medianMs("walk");
        std::printf("Course of %d exercises, medians: raw SQLite scan of every sentence %.2f ms\n",
                    kAllExercises, scan);
        std::printf("hit queries of a whole walk %.2f ms (%.1f us an exercise, %.1f times the scan)\n",
                    queries, queries * 1000 / kAllExercises, scan > 0 ? queries / scan : 0);
        std::printf("search window, whole walk %.2f ms (%.1f us an exercise, %.1f times the scan)\n", walk,
                    walk * 1000 / kAllExercises, scan > 0 ? walk / scan : 0);
    });
}
