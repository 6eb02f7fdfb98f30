#include "BrowserView.h"
#include "frmStartup.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// The start-up may end before the event loop runs: a second instance, the hand-over to the updater,
// or a main window that closed everything during its own set-up.
bool StartupEnded() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return frmStartup::EndRequested() ||
           std::none_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible(); });
}

// For the start-up benchmark: with FRASEWELL_BENCH_EXIT_WHEN_IDLE=1 the program prints
// "FRASEWELL_IDLE" and quits as soon as the event loop has handled everything the start-up left.
void QuitWhenIdleForBenchmark() {
    if (qEnvironmentVariable("FRASEWELL_BENCH_EXIT_WHEN_IDLE") != "1")
        return;
    QTimer::singleShot(0, [] {
        std::puts("FRASEWELL_IDLE");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

} // namespace

int main(int argc, char* argv[]) {
    platform::allowBrowserEngineAsRoot();
    platform::registerBrowserSchemes();
    QApplication app(argc, argv);
    frmStartup::instance();
    if (StartupEnded()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return 0;
    }
    QuitWhenIdleForBenchmark();
    return app.exec();
}
