#include "CommandLine.h"
#include "ProgramIcon.h"
#include "frmDownload.h"
#include "frmStarter.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(ProgramIcon());
    CommandLine::SetWords(app.arguments().mid(1));
    frmStarter::instance();
    return frmDownload::ExitCode();
}
