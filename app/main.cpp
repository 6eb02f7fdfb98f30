#include "BrowserView.h"
#include "IdleReport.h"
#include "frmStartup.h"

#include <QApplication>
#include <algorithm>

namespace {

// The start-up may end before the event loop runs: a second instance, the hand-over to the updater,
// or a main window that closed everything during its own set-up.
bool StartupEnded() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return frmStartup::EndRequested() ||
           std::none_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible(); });
}

// For the start-up benchmark: with FRASEWELL_BENCH_REPORT_IDLE=1 the program reports when the
// start-up is over, every page asked for has loaded and the event loop has nothing left to do.
void ReportIdleForBenchmark() {
    if (qEnvironmentVariable("FRASEWELL_BENCH_REPORT_IDLE") != "1")
        return;
    platform::reportIdleWhen([] {
        const QWidgetList widgets = QApplication::allWidgets();
        return std::none_of(widgets.begin(), widgets.end(), [](QWidget* widget) {
            const auto* view = qobject_cast<platform::BrowserView*>(widget);
            return view && view->Busy();
        });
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
    ReportIdleForBenchmark();
    return app.exec();
}
