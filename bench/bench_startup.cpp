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
// engine's helpers too), sampled while it starts and at idle. Proportional sizes share the
// libraries' pages with every process on the machine that maps them (other browser engines too),
// so they are compared within one run only.
//
// Then, on a virtual X display (Xvfb), a learner's first session (learner_session: every page and
// dialog opened once, the dialogs closed again) against the floor on the same display: the main
// process's resident memory some seconds after the session, and its peak.
//
// The medians and their ratios to the floor's are printed at the end. A start that does not reach
// idle fails the benchmark: the reason is printed and the program's log kept.
#include "ArchiveUnpacker.h"
#include "Database.h"
#include "NodeKey.h"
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
#include <type_traits>
#include <unistd.h>

using mdlCommon::State;
using namespace StartupProbe;

namespace {

constexpr int kRuns = 10;
constexpr int kSessionRuns = 3;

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
        return mdlCommon::WriteTextLines(folder + "/node.set",
                                         {'"' + NodeKey::exerciseKeyOf(exercise.field(0)) + '"'}) ||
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

// A virtual X display of its own, for the session.
class VirtualDisplay {
public:
    VirtualDisplay() {
        m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        if (m_server.waitForStarted() && m_server.waitForReadyRead(10000))
            m_display = ':' + m_server.readLine().trimmed();
    }
    ~VirtualDisplay() {
        m_server.terminate();
        m_server.waitForFinished();
    }
    // Empty when no display could be started.
    QString name() const { return m_display; }
    Program on(Program program, const char* name) const {
        program.name = name;
        program.environment << qMakePair(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"))
                            << qMakePair(QStringLiteral("DISPLAY"), m_display);
        return program;
    }

private:
    QProcess m_server;
    QString m_display;
};

VirtualDisplay* display = nullptr;

std::optional<Outcome> start(benchmark::State& state, const Program& program) {
    const QString log = world->path(program.name + ".log");
    const Outcome outcome = startUntilIdle(program, log);
    if (outcome.idle)
        return outcome;
    std::fprintf(stderr, "FAILED: %s %s; its log: %s\n", qPrintable(program.name), qPrintable(outcome.why),
                 qPrintable(log));
    world->keep();
    failed = true;
    state.SkipWithError("a run did not reach idle");
    return std::nullopt;
}

// Runs the program and the floor in turns, so that both meet the same machine load.
void measureInTurns(benchmark::State& state, const Program& program, const Program& floor) {
    int run = 0;
    for (auto _ : state) {
        const bool floorFirst = run++ % 2 == 1;
        const std::optional<Outcome> first = start(state, floorFirst ? floor : program);
        const std::optional<Outcome> second =
            first ? start(state, floorFirst ? program : floor) : std::nullopt;
        if (!second)
            break;
        samples.add(floor.name, floorFirst ? *first : *second);
        samples.add(program.name, floorFirst ? *second : *first);
        state.SetIterationTime(samples.last(program.name).ms / 1000);
    }
}

void BM_StartUntilIdle(benchmark::State& state) {
    // The first starts prepare the data folder and fill the system's caches: not measured.
    if (start(state, kFrasewell) && start(state, kFloor))
        measureInTurns(state, kFrasewell, kFloor);
}

void BM_LearnerSession(benchmark::State& state) {
    if (display->name().isEmpty()) {
        std::fprintf(stderr, "FAILED: no virtual X display (Xvfb) could be started for the session\n");
        failed = true;
        state.SkipWithError("no virtual display");
        return;
    }
    measureInTurns(state, display->on({"", LEARNER_SESSION_PROGRAM, {}}, "session"),
                   display->on(kFloor, "floor on X"));
}

BENCHMARK(BM_StartUntilIdle)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LearnerSession)->UseManualTime()->Iterations(kSessionRuns)->Unit(benchmark::kMillisecond);

void report() {
    const auto both = [](const char* what, const char* program, const char* floor, auto field, double goal) {
        const double scale = std::is_same_v<decltype(field), double Outcome::*> ? 1 : 1024;
        printRatio(what, samples.median(program, field) / scale, samples.median(floor, field) / scale,
                   scale == 1 ? "ms" : "MB", goal);
    };
    if (samples.count("frasewell") > 0) {
        std::printf("\nA usual start (course loaded, exercise selected, service online) against a bare "
                    "browser window that shows one short Chinese page; medians of %lld starts each, taken "
                    "in turns\n",
                    static_cast<long long>(samples.count("frasewell")));
        both("time to idle", "frasewell", "floor", &Outcome::ms, 1.2);
        both("main process, peak resident", "frasewell", "floor", &Outcome::peakRssKb, 1.15);
        both("process tree, peak proportional", "frasewell", "floor", &Outcome::treePssKb, 1.3);
    }
    if (samples.count("session") > 0) {
        std::printf("\nAfter a learner's first session (every page and dialog opened once, the dialogs "
                    "closed), against the floor on the same virtual display; medians of %lld runs each\n",
                    static_cast<long long>(samples.count("session")));
        both("main process, resident after", "session", "floor on X", &Outcome::rssKb, 2);
        both("main process, peak resident", "session", "floor on X", &Outcome::peakRssKb, 2);
    }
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
    VirtualDisplay virtualDisplay;
    display = &virtualDisplay;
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
