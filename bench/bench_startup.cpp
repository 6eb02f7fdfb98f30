// Start-up time: from the process start to the main window shown and the event loop idle, on the
// offscreen platform. Frasewell and a bare Qt WebEngine window (bare_webengine) are each started as
// a child process, once unmeasured and then kRuns times; both mean times and their ratio are printed
// at the end (the goal: Frasewell within 1.3 times the bare window).
//
// Both programs print "FRASEWELL_IDLE" once idle (Frasewell when FRASEWELL_BENCH_EXIT_WHEN_IDLE=1).
// Frasewell runs with a data root, registry and settings file of its own in a temporary folder, and
// talks only to a web service on 127.0.0.1 that reports the running version: the start-up then shows
// no question that would wait for an answer.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <httplib.h>
#include <map>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 10;
constexpr int kTimeoutMs = 60000;
const std::string kMarker = "FRASEWELL_IDLE";

// The web service on 127.0.0.1: online, with the version the program runs.
class LoopbackService {
public:
    LoopbackService() {
        m_server.Post("/p_getconn.asp", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ONLINE 2012/01/31", "text/plain");
        });
        m_server.Post("/p_getversion.asp", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(RUNNING_VERSION, "text/plain");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~LoopbackService() {
        m_server.stop();
        m_thread.join();
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// The folders and settings Frasewell runs with, and the environment of every child.
class BenchWorld {
public:
    BenchWorld() {
        QDir().mkpath(m_dir.filePath("data"));
        QDir().mkpath(m_dir.filePath("registry"));
        QFile conf(m_dir.filePath("frasewell.conf"));
        if (conf.open(QIODevice::WriteOnly))
            conf.write(
                QByteArray::fromStdString("ServerBaseUrl=" + m_service.baseUrl() + "\nAccessKey=bench\n"));

        const std::map<std::string, std::string> ours = {
            {"QT_QPA_PLATFORM", "offscreen"},         {"FRASEWELL_DATA_ROOT", path("data")},
            {"FRASEWELL_REGISTRY", path("registry")}, {"FRASEWELL_CONF", path("frasewell.conf")},
            {"FRASEWELL_BENCH_EXIT_WHEN_IDLE", "1"},
        };
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            if (!ours.count(text.substr(0, text.find('='))))
                m_environment.push_back(text);
        }
        for (const auto& [name, value] : ours)
            m_environment.push_back(name + "=" + value);
        if (geteuid() == 0 && !getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
            m_environment.push_back("QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox");
    }

    std::string path(const char* name) const { return m_dir.filePath(name).toStdString(); }
    const std::vector<std::string>& environment() const { return m_environment; }

private:
    QTemporaryDir m_dir;
    LoopbackService m_service;
    std::vector<std::string> m_environment;
};

BenchWorld* world = nullptr;
std::map<std::string, std::pair<double, int>> totals; // seconds and runs per program

// Seconds from the start of the program until it reports idle; nullopt when it ended or hung
// without reporting. The program's diagnostics go to <temp>/<name>.log.
std::optional<double> startUntilIdle(const std::string& program, const std::string& name) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    const std::string log = world->path((name + ".log").c_str());
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> envp;
    for (const std::string& entry : world->environment())
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }

    std::string output;
    bool idle = false;
    pollfd wait{pipeEnds[0], POLLIN, 0};
    while (!idle && poll(&wait, 1, kTimeoutMs) > 0) {
        char buffer[256];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, static_cast<size_t>(got));
        idle = output.find(kMarker) != std::string::npos;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    close(pipeEnds[0]);
    if (!idle)
        kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!idle) {
        std::fprintf(stderr, "%s did not report idle; see %s\n", program.c_str(), log.c_str());
        return std::nullopt;
    }
    return elapsed.count();
}

void BM_StartUntilIdle(benchmark::State& state, const char* name, const char* program) {
    // The first start prepares the data folder and fills the system's caches: not measured.
    if (!startUntilIdle(program, name)) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) {
        const std::optional<double> seconds = startUntilIdle(program, name);
        if (!seconds) {
            state.SkipWithError("the program did not report idle");
            break;
        }
        state.SetIterationTime(*seconds);
        totals[name].first += *seconds;
        ++totals[name].second;
    }
}

BENCHMARK_CAPTURE(BM_StartUntilIdle, frasewell, "frasewell", FRASEWELL_PROGRAM)
    ->UseManualTime()
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartUntilIdle, bare_webengine, "bare_webengine", BARE_WEBENGINE_PROGRAM)
    ->UseManualTime()
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);

double meanMs(const std::string& name) {
    const auto& [seconds, runs] = totals[name];
    return runs ? seconds * 1000 / runs : 0;
}

} // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    BenchWorld bench;
    world = &bench;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double frasewell = meanMs("frasewell");
    const double bare = meanMs("bare_webengine");
    if (frasewell > 0 && bare > 0) {
        std::printf("Start-up to idle: Frasewell %.0f ms, bare Qt WebEngine window %.0f ms\n", frasewell,
                    bare);
        std::printf("Ratio %.2f (goal: 1.30 or less)\n", frasewell / bare);
    }
    return 0;
}
