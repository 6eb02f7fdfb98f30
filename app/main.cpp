#include "BrowserView.h"
#include "IdleReport.h"
#include "frmStartup.h"

// For the start-up benchmark: with FRASEWELL_BENCH_REPORT_IDLE=1 the program reports when the
// start-up is over, every page asked for has loaded and the event loop has nothing left to do.
int main(int argc, char* argv[]) {
    return frmStartup::RunProgram(argc, argv, [] {
        if (qEnvironmentVariable("FRASEWELL_BENCH_REPORT_IDLE") == "1")
            platform::reportIdleWhen([] { return !platform::BrowserView::AnyBusy(); });
    });
}
