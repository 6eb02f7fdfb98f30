// A learner's usual start: the demonstration course installed and remembered with one of its
// exercises, and the course service online (the development stand-in on 127.0.0.1, reporting the
// running version). Frasewell is started as the learner starts it and measured until it reports
// idle: the main window shown with the course's tree and the exercise selected, every page asked
// for loaded, the event loop with nothing left to do. The floor is a bare Qt WebEngine window that
// shows one short Chinese page (bare_webengine). Both run offscreen, one after the other, kRuns
// times each, after one unmeasured start of each.
//
// Measured per start: the time from the process start to idle; the main process's peak resident
// memory (VmHWM) at idle; the peak proportional set size of its whole process tree (the browser
// engine's helpers too), sampled while it starts and at idle. The medians and their ratios to the
// floor's are printed at the end. A start that does not reach idle fails the benchmark: the reason
// is printed and the program's log kept.
#include "ArchiveUnpacker.h"
#include "Database.h"
#include "SharedState.h"
#include "StartupProbe.h"
#include "mdlCommon.h"
#include "mdlRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <unistd.h>

using mdlCommon::State;
using namespace StartupProbe;

namespace {

constexpr int kRuns = 10;

// The world Frasewell starts in: its own data root, registry and settings, and the stand-in service.
class BenchWorld {
public:
    bool make() {
        m_dir.setAutoRemove(false);
        const QString data = m_dir.filePath("data");
        qputenv("FRASEWELL_DATA_ROOT", QFile::encodeName(data));
        qputenv("FRASEWELL_REGISTRY", QFile::encodeName(m_dir.filePath("registry")));
        qputenv("FRASEWELL_CONF", QFile::encodeName(m_dir.filePath("frasewell.conf")));
        return QDir().mkpath(data) && installDemoCourse() && startService();
    }
    ~BenchWorld() {
        if (m_service.state() != QProcess::NotRunning) {
            m_service.kill();
            m_service.waitForFinished();
        }
        if (!m_keep)
            m_dir.remove();
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The folder stays for a look at the logs of a failed start.
    void keep() { m_keep = true; }

private:
    // As an installation leaves it: the package unpacked into the product folder, the course
    // remembered as the last one, and in it the first exercise as the node chosen last.
    bool installDemoCourse() {
        mdlCommon::InitGlobals();
        const QString code = QStringLiteral(DEMO_COURSE);
        if (!platform::unpackArchive(QStringLiteral(DEMO_PACKAGE), mdlCommon::CourseRoot()).complete)
            return fail("the demonstration course did not unpack");
        mdlRegistry::RegSetValue(mdlRegistry::HKEY_LOCAL_MACHINE, mdlRegistry::REG_SZ, State.ProductRegKey,
                                 "lastCourse", code);
        const QString folder = mdlCommon::CourseRoot() + '/' + code;
        platform::Recordset exercise(
            "Data Source=" + folder + "/frasewell.mdb;",
            "SELECT UNITID FROM unittree WHERE TRIM(EXERCISE) <> 'F' ORDER BY UNITID COLLATE NOCASE");
        if (!exercise.isOpen() || exercise.eof())
            return fail("the demonstration course has no exercise");
        return mdlCommon::WriteTextLines(folder + "/node.set", {"\"QUIZ_" + exercise.field(0) + '"'}) ||
               fail("node.set could not be written");
    }

    bool startService() {
        const QString portFile = m_dir.filePath("port");
        QFile key(m_dir.filePath("key"));
        if (!key.open(QIODevice::WriteOnly) || key.write("bench\n") <= 0)
            return fail("the access key could not be written");
        key.close();
        m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_service.start(QStringLiteral(DEVSERVICE_PROGRAM),
                        {"--port-file", portFile, "--records", m_dir.filePath("records.sqlite"), "--key-file",
                         key.fileName(), "--course", QStringLiteral(DEMO_PACKAGE)});
        QByteArray port;
        for (int i = 0; i < 200 && port.isEmpty() && m_service.state() != QProcess::NotRunning; ++i) {
            QProcess::execute("sleep", {"0.05"});
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly))
                port = file.readAll().trimmed();
        }
        if (port.isEmpty())
            return fail("the course service stand-in did not start");
        QFile conf(m_dir.filePath("frasewell.conf"));
        return (conf.open(QIODevice::WriteOnly) && conf.write("ServerBaseUrl=http://127.0.0.1:" + port +
                                                              "/\nAccessKey=bench\nAccountNo=BENCH\n") > 0) ||
               fail("the settings could not be written");
    }

    static bool fail(const char* why) {
        std::fprintf(stderr, "%s\n", why);
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_service;
    bool m_keep = false;
};

BenchWorld* world = nullptr;
Samples samples;
bool failed = false;

const Program kFrasewell{"frasewell", FRASEWELL_PROGRAM, {{"FRASEWELL_BENCH_REPORT_IDLE", "1"}}};
const Program kFloor{"floor", BARE_WEBENGINE_PROGRAM, {}};

std::optional<Outcome> start(benchmark::State& state, const Program& program) {
    const QString log = world->path(program.name + ".log");
    const Outcome outcome = startUntilIdle(program, log);
    if (outcome.idle)
        return outcome;
    std::fprintf(stderr, "FAILED: %s %s; its log: %s\n", qPrintable(program.name), qPrintable(outcome.why),
                 qPrintable(log));
    world->keep();
    failed = true;
    state.SkipWithError("a start did not reach idle");
    return std::nullopt;
}

void BM_StartUntilIdle(benchmark::State& state) {
    // The first starts prepare the data folder and fill the system's caches: not measured.
    if (!start(state, kFrasewell) || !start(state, kFloor))
        return;
    int run = 0;
    for (auto _ : state) {
        // Taking turns, so that both meet the same machine load.
        const bool floorFirst = run++ % 2 == 1;
        const std::optional<Outcome> first = start(state, floorFirst ? kFloor : kFrasewell);
        const std::optional<Outcome> second =
            first ? start(state, floorFirst ? kFrasewell : kFloor) : std::nullopt;
        if (!second)
            break;
        samples.add(kFloor.name, floorFirst ? *first : *second);
        samples.add(kFrasewell.name, floorFirst ? *second : *first);
        state.SetIterationTime(samples.last(kFrasewell.name).ms / 1000);
    }
}

BENCHMARK(BM_StartUntilIdle)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

void report() {
    const auto both = [](const char* what, auto field, double scale, const char* unit, double goal) {
        printRatio(what, samples.median(kFrasewell.name, field) / scale,
                   samples.median(kFloor.name, field) / scale, unit, goal);
    };
    std::printf("\nA usual start (course loaded, exercise selected, service online) against a bare browser "
                "window that shows one short Chinese page; medians of %d starts each, taken in turns\n",
                kRuns);
    both("time to idle", &Outcome::ms, 1, "ms", 1.2);
    both("main process, peak resident", &Outcome::peakRssKb, 1024, "MB", 1.15);
    both("process tree, peak proportional", &Outcome::treePssKb, 1024, "MB", 1.3);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    BenchWorld bench;
    world = &bench;
    if (!bench.make()) {
        bench.keep();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (failed)
        return 1;
    report();
    return 0;
}
