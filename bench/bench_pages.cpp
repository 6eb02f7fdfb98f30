// Building the progress page and the error-statistics page of a large course: the generated course
// of 10,000 units and exercises, with 300 counted error codes of which each gathers ten
// explanations by its prefix, out of 3,000 in the course. The progress page (its counts and the
// filled template) is measured against a raw SQLite scan of the course's rows in the same run. The
// medians are printed at the end (goals: the progress page within 4 times the scan; the error page
// under 100 ms).
#include "BenchCourse.h"
#include "DataRoot.h"
#include "Database.h"
#include "ErrorStatisticsPage.h"
#include "ProgressPage.h"
#include "SharedState.h"
#include "mdlCommon.h"

#include <QDate>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <memory>

using mdlCommon::State;

namespace {

using namespace BenchCourse;

constexpr int kCountedCodes = 300;
constexpr int kNotesPerCode = 10;

QString readTemplate() {
    QFile file(QStringLiteral(PROGRESS_TEMPLATE));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A user database of the one table the page reads (the first of the schema), with the counted codes,
// and the course's explanations, each code's ten under codes that begin with it.
bool addErrorRecords() {
    const QString userDb = mdlCommon::CourseRoot() + '/' + kCourse + "/userData.mdb";
    QFile schema(QStringLiteral(USER_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly))
        return false;
    QFile(userDb).open(QIODevice::WriteOnly);
    const std::unique_ptr<platform::Database> user = platform::Database::openFile(userDb);
    const std::unique_ptr<platform::Database> course = platform::Database::open(State.ConnCourse);
    if (!user || !course || !user->exec(QString::fromUtf8(schema.readAll()).section(';', 0, 0)))
        return false;
    bool ok = user->begin() && course->begin();
    int id = 0;
    for (int c = 0; c < kCountedCodes && ok; ++c) {
        const QString code = QString("E%1").arg(c, 3, 10, QChar('0'));
        ok = user->exec("INSERT INTO mistakes VALUES (?, ?)", {code, c + 1});
        for (int n = 0; n < kNotesPerCode && ok; ++n)
            ok = course->exec(
                "INSERT INTO errpoint VALUES (?, ?, ?)",
                {code + QString::number(n), QString("Explanation %1 of %2").arg(n).arg(code), ++id});
    }
    return ok && user->commit() && course->commit();
}

void BM_ProgressPage(benchmark::State& state) {
    mdlCommon::SetConnectionStrings();
    const QString pageTemplate = readTemplate();
    for (auto _ : state) {
        if (!measureScan(state))
            break;
        const auto start = std::chrono::steady_clock::now();
        const ProgressPage::Course course = ProgressPage::Load(State.ConnCourse);
        const QDateTime now(QDate(2012, 3, 20), QTime(9, 0));
        const QString page = ProgressPage::Fill(
            pageTemplate, course, now.date(), ProgressPage::ScheduleLag(course, QDate(2012, 3, 5), 30, now));
        record(state, "ProgressPage", msSince(start));
        if (course.units.size() != kUnits * (1 + kSubUnits) || !page.contains("%</FONT>")) {
            state.SkipWithError("the page is not complete");
            break;
        }
    }
}

void BM_ErrorPage(benchmark::State& state) {
    mdlCommon::SetConnectionStrings();
    if (!addErrorRecords()) {
        state.SkipWithError("the error records could not be made");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ErrorStatisticsPage::Records records =
            ErrorStatisticsPage::Load(State.ConnUserData, State.ConnCourse);
        const QString page = ErrorStatisticsPage::Build(records, platform::appPath());
        record(state, "ErrorPage", msSince(start));
        if (records.categories.size() != kCountedCodes ||
            records.categories.first().notes.size() != kNotesPerCode || page.isEmpty()) {
            state.SkipWithError("the page is not complete");
            break;
        }
    }
}

BENCHMARK(BM_ProgressPage)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErrorPage)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[]) {
    return BenchCourse::run(argc, argv, [] {
        const double scan = medianMs("scan");
        const double progress = medianMs("ProgressPage");
        const double errors = medianMs("ErrorPage");
        if (scan <= 0)
            return;
        std::printf("Course of %d units and exercises, medians: raw SQLite scan %.2f ms\n", kRows, scan);
        std::printf("Progress page %.2f ms, %.2f times the scan (goal: 4 or less)\n", progress,
                    progress / scan);
        std::printf("Error page of %d codes, %d explanations: %.2f ms (goal: under 100 ms)\n", kCountedCodes,
                    kCountedCodes * kNotesPerCode, errors);
    });
}
