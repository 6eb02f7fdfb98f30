#include "CommandLine.h"
#include "frmDownload.h"
#include "frmStarter.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    CommandLine::SetWords(app.arguments().mid(1));
    frmStarter::instance();
    return frmDownload::ExitCode();
}
