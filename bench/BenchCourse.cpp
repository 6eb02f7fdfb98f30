/*
 * Builds an artificial course in a temporary folder and times work on it. run sets the environment
 * before the application object exists, creates the database and the schedule file, runs the
 * benchmarks and then calls the report. measureScan and record gather times in one shared map that
 * medianMs reads, so medians are available only once the benchmarks have run.
 */
#include "BenchCourse.h"

#include "BrowserView.h"
#include "ScheduleFile.h"
#include "SharedState.h"
#include "mdlCommon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

using mdlCommon::State;

namespace BenchCourse {

const QString kCourse = QStringLiteral("BENCH");

namespace {

std::map<std::string, std::vector<double>> samples; // milliseconds per measure

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

const char* const kSentence =
    "The quick brown fox jumps over the lazy dog while the young children play in the park .";
const char* const kBombs = "jumped plays";

// One statement run once per row: the texts bound in order (nullptr: Null), then a number.
class Inserter {
public:
    // The flag belongs to the caller and is shared by its inserters: after one failure, later ones
    // prepare nothing, further rows are skipped, and the caller sees the failure in its own
    // variable.
    Inserter(sqlite3* db, const char* sql, bool& ok) : m_ok(ok) {
        m_ok = m_ok && sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) == SQLITE_OK;
    }
    // The statement is still null when preparing failed or was skipped; sqlite3_finalize accepts
    // that.
    ~Inserter() { sqlite3_finalize(m_statement); }
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    // The texts and the number must together fill the statement's placeholders: five texts and the
    // order make the six of unittree.
    void row(std::initializer_list<const char*> texts, int number) {
        if (!m_ok)
            return;
        int column = 0;
        for (const char* text : texts) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so callers may pass temporary strings.
            if (text)
                sqlite3_bind_text(m_statement, ++column, text, -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(m_statement, ++column);
        }
        // SQLite counts parameters from 1, hence the increment before each use; the number takes
        // the place after the last text.
        sqlite3_bind_int(m_statement, ++column, number);
        m_ok = sqlite3_step(m_statement) == SQLITE_DONE;
        // Without the reset the statement could not take the bindings of the next row.
        sqlite3_reset(m_statement);
    }

private:
    sqlite3_stmt* m_statement = nullptr;
    bool& m_ok;
};

// The course database with its tables, and the rows of the course in one transaction: the tree,
// and each exercise's sentence and hint steps (their lower row in the reverse of the upper's order).
bool createCourse(const QString& path) {
    QFile schema(QStringLiteral(COURSE_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly))
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = exec(db, schema.readAll().constData()) && exec(db, "BEGIN");
    {
        // The inserters live in a block of their own so that their statements are finalized before
        // sqlite3_close, which refuses a connection that still has some.
        Inserter tree(db, "INSERT INTO unittree VALUES (?, ?, ?, ?, ?, ?)", ok);
        Inserter sentence(db, "INSERT INTO recompos (UNITID, SENTENCE, BOMBS, SOUNDCODE) VALUES (?, ?, ?, ?)",
                          ok);
        Inserter hint(db, "INSERT INTO recostru VALUES (?, ?, ?, ?, ?, ?)", ok);
        const char* const progress[] = {"1", "2", "3"};
        const char* const groups[kHintSteps] = {"狐狸", "跳過", "懶狗", "孩子們", "公園"};
        const char* const lasts[kHintSteps] = {"fox", "over", "dog", "children", "park"};
        const char* const parts[kHintSteps] = {"主詞", "動詞片語", "受詞", "子句", "地點"};
        // Counts the tree rows depth first, starting at 1 with the root, while exercise counts the
        // exercises alone from 0.
        int order = 0;
        int exercise = 0;
        tree.row({"ROOT", "NONE", "Bench course", "F", nullptr}, ++order);
        for (int u = 0; u < kUnits && ok; ++u) {
            char unit[16];
            std::snprintf(unit, sizeof unit, "U%03d", u);
            tree.row({unit, "ROOT", (std::string("Unit ") + unit).c_str(), "F", nullptr}, ++order);
            for (int s = 0; s < kSubUnits; ++s) {
                const std::string sub = unit + std::string("S") + std::to_string(s);
                tree.row({sub.c_str(), unit, ("Lesson " + sub).c_str(), "F", nullptr}, ++order);
                for (int e = 0; e < kExercises; ++e, ++exercise) {
                    const std::string id = sub + "E" + std::to_string(e);
                    // The three codes rotate over the tree: for U001S2E1 the sum is 4, the
                    // remainder 1 and the code "2".
                    tree.row(
                        {id.c_str(), sub.c_str(), ("Exercise " + id).c_str(), "T", progress[(u + s + e) % 3]},
                        ++order);
                    sentence.row({id.c_str(), kSentence, kBombs}, exercise);
                    for (int k = 0; k < kHintSteps; ++k) {
                        const std::string step = std::to_string(k + 1);
                        hint.row({id.c_str(), groups[k], lasts[k], parts[k], step.c_str()}, kHintSteps - k);
                    }
                }
            }
        }
    }
    // After a failure nothing is committed, and closing the connection rolls the open transaction
    // back.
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
    // The dates below fit this length: 30 days after 5 March 2012 is 4 April 2012.
    schedule.days = 30;
    schedule.start = QDateTime(QDate(2012, 3, 5), QTime(0, 0));
    schedule.end = QDateTime(QDate(2012, 4, 4), QTime(23, 59, 59));
    // The folder comes first because SQLite creates a missing database file but not its folder.
    return QDir().mkpath(folder) && createCourse(folder + "/frasewell.mdb") &&
           ScheduleFile::write(mdlCommon::CourseRoot() + '/' + kCourse + ".wox", schedule);
}

} // namespace

// Must match the ids createCourse writes, with n counted from 0 in their order. If there were 4
// sub-units of 5 exercises, n = 47 would give sub = 9, so unit 2, sub-unit 1, exercise 2:
// "U002S1E2".
QString ExerciseId(int n) {
    const int sub = n / kExercises;
    return QStringLiteral("U%1S%2E%3")
        .arg(sub / kSubUnits, 3, 10, QLatin1Char('0'))
        .arg(sub % kSubUnits)
        .arg(n % kExercises);
}

// The steady clock does not jump when the system time is set.
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

namespace {

// The floor: every column of every row read once, nothing built. Milliseconds; < 0 when not every
// row was read.
double rawScan() {
    const QByteArray path = QFile::encodeName(mdlCommon::CourseRoot() + '/' + kCourse + "/frasewell.mdb");
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    // A failed open or prepare shows in the row count: no row is stepped, and the result is -1.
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
    // Keeps the compiler from dropping the sum, whose value is not used otherwise.
    benchmark::DoNotOptimize(bytes);
    // Taken after the close, so the time includes opening, preparing and closing.
    const double ms = msSince(start);
    return rows == kRows ? ms : -1;
}

} // namespace

bool measureScan(benchmark::State& state) {
    const double scan = rawScan();
    if (scan < 0) {
        state.SkipWithError("the scan did not read every row");
        return false;
    }
    // Kept only for the median; the iteration time is set by record.
    samples["scan"].push_back(scan);
    return true;
}

void record(benchmark::State& state, const char* name, double ms) {
    // The benchmark library expects seconds.
    state.SetIterationTime(ms / 1000);
    samples[name].push_back(ms);
}

// Sorts a copy, so the samples keep their order. With an even count it takes the upper middle
// value: 1, 2, 3, 4 gives 3. A name without samples gives 0.
double medianMs(const std::string& name) {
    std::vector<double> values = samples[name];
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int run(int argc, char* argv[], const std::function<void()>& report) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium does not start as root with its sandbox on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    benchmark::Initialize(&argc, argv);
    // Declared before app, so the folder is removed only after the application object is gone.
    QTemporaryDir dir;
    const QString dataRoot = dir.filePath("data");
    qputenv("FRASEWELL_DATA_ROOT", QFile::encodeName(dataRoot));
    qputenv("FRASEWELL_REGISTRY", QFile::encodeName(dir.filePath("registry")));
    qputenv("FRASEWELL_CONF", QFile::encodeName(dir.filePath("frasewell.conf")));
    // Qt WebEngine takes custom URL schemes only before the application object is created.
    platform::registerBrowserSchemes();
    QApplication app(argc, argv);
    if (!createWorld(dataRoot)) {
        std::fprintf(stderr, "the bench course could not be made\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report();
    return 0;
}

} // namespace BenchCourse
