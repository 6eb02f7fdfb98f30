#include "InstallRemoval.h"

#include <QCoreApplication>
#include <cstdio>

// Removes the installation this program belongs to: the folder it lies in. The updater starts it
// with the installation's product code, which names nothing more here than the folder does.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString installFolder = QCoreApplication::applicationDirPath();
    const QStringList failed = InstallRemoval::Remove(installFolder, InstallRemoval::DataHome());
    for (const QString& failure : failed)
        std::fprintf(stderr, "uninstall: %s\n", qPrintable(failure));
    if (!failed.isEmpty())
        return 1;
    std::printf("Frasewell has been removed from %s; the learner's data stays where it is.\n",
                qPrintable(installFolder));
    return 0;
}
