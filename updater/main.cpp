#include "CommandLine.h"
#include "ProgramIcon.h"
#include "frmDownload.h"
#include "frmStarter.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    // The trainer always says what to do; whoever starts it by hand without that learns how it is
    // started, and no window opens.
    if (argc < 2) {
        std::fputs("usage: updater qev_updater|qev_reinstaller [update-host]"
                   " (Frasewell starts it when a newer version is offered)\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setWindowIcon(ProgramIcon());
    CommandLine::SetWords(app.arguments().mid(1));
    frmStarter::instance();
    return frmDownload::ExitCode();
}
