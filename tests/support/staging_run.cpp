// Stages new content as the program does and stays there until it is killed, so that a test can
// leave behind what a run killed in the middle leaves:
//   staging_run prepare <file>              new bytes for the file wait beside it
//   staging_run unpack <archive> <folder>   the archive has unpacked whole into the folder's staging
//                                           folder, and its entries have not moved into place yet
// It prints "staged" on its own line once the staging stands; 2 means it could not stage.
// Or it replaces a folder's entries with an archive's as the program does, and ends (0 when the
// archive was put in place whole, 1 when not), unless a test kills it midway (KilledStaging.h):
//   staging_run update <archive> <folder>      as the updater, in the install folder
//   staging_run reinstall <archive> <folder>   as a course installation, in the product folder
// Or it settles what such runs killed midway left in a folder, as a start does, and ends (0):
//   staging_run settle <folder>
#include "ArchiveUnpacker.h"
#include "ReinstalledCourse.h"
#include "ReplaceFile.h"
#include "Staging.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <unistd.h>

namespace {

[[noreturn]] void StayStaged() {
    std::puts("staged");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList words = QCoreApplication::arguments().mid(1);
    if (words.size() == 2 && words[0] == "prepare") {
        const platform::PreparedFile file(words[1], "new bytes");
        if (file.isReady())
            StayStaged();
    } else if (words.size() == 3 && words[0] == "unpack") {
        QFile archive(words[1]);
        if (archive.open(QIODevice::ReadOnly))
            platform::unpackArchiveDataWhole(archive.readAll(), words[2],
                                             [](const QString&) -> bool { StayStaged(); });
    }
    if (words.size() == 2 && words[0] == "settle") {
        platform::UnpackingFolder::removeLeftovers(words[1]);
        return 0;
    }
    if (words.size() == 3 && (words[0] == "update" || words[0] == "reinstall")) {
        QFile archive(words[1]);
        if (!archive.open(QIODevice::ReadOnly))
            return 2;
        const QString folder = words[2];
        std::function<bool(const QString&)> keepRecords;
        if (words[0] == "reinstall")
            keepRecords = [&folder](const QString& staged) {
                return ReinstalledCourse::KeepLearnerRecords(staged, folder);
            };
        return platform::unpackArchiveDataWhole(archive.readAll(), folder, keepRecords).complete ? 0 : 1;
    }
    return 2;
}
