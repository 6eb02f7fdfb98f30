#include "ArchiveUnpacker.h"
#include "DataRoot.h"
#include "RemoveTree.h"
#include "ReplaceFile.h"
#include "Staging.h"
#include "frmMessage.h"
#include "mdlCommon.h"
#include "mdlFileVersion.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace mdlCommon {

namespace {

// The layout of the product folder that this program expects; a folder stamped earlier is rebuilt.
const char* const kLayoutStamp = "20111226-2038";

// The updater and its companions, in the order they are copied. Only the updater itself exists
// here; the others are copied when an installation delivers them.
const char* const kUpdaterFiles[] = {"updater", "updater.exe.manifest", "olelib.tlb"};

void ShowProgress() {
    frmMessage::instance().ProgressMsgBox("3001", 0, "", "0");
}

// Stamps compare by their characters without dashes, so "201112262038" equals "20111226-2038". A
// missing, unreadable or empty stamp file asks for a rebuild.
bool NeedsRebuild(const QString& stampFile) {
    const std::optional<QStringList> lines = ReadTextLines(stampFile);
    if (!lines || lines->isEmpty() || lines->first().isEmpty())
        return true;
    return QString::fromLatin1(kLayoutStamp).remove('-') > QString(lines->first()).remove('-');
}

// The rebuild clears only the program's own content; the learner's courses, schedule files and
// settings stay. The stamp is written once the old content is gone, so a folder that could not be
// cleared is tried again at the next start.
void Rebuild(const QString& root) {
    if (platform::removeTree(root + "/manual"))
        WriteTextLines(root + "/verify.set", {QString::fromLatin1(kLayoutStamp)});
}

// Unpacks the program's own package when its content is missing. The scratch database marks a
// whole unpacking: after a failure it is removed, so the next start unpacks again.
void UnpackOwnPackage(const QString& root) {
    const QString manual = root + "/manual";
    if (FolderExists(manual) && FileExists(manual + "/tempdb.mdb"))
        return;
    const platform::UnpackResult result = platform::unpackArchive(OwnPackagePath(), root);
    if (result.complete)
        return;
    qWarning("The program's own package did not unpack: %s", qPrintable(result.error));
    QFile::remove(manual + "/tempdb.mdb");
}

// Copies a file over another in one step, keeping the source's permissions: a running updater's
// file is replaced, never written into, and nobody reads half a file.
bool CopyReplacing(const QString& source, const QString& target) {
    const QString partial = target + ".part";
    QFile::remove(partial);
    if (QFile::copy(source, partial) &&
        std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QFile::remove(partial);
    return false;
}

// A course download killed before its package was checked leaves the package, and maybe its
// signature, under the downloading name; nothing but a file of such a name is touched.
void RemoveUnfinishedDownloads(const QString& dataRoot) {
    const QString downloading = DownloadingName(QStringLiteral("*.giz"));
    for (const QFileInfo& entry :
         QDir(dataRoot).entryInfoList({downloading, downloading + ".sig"},
                                      QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::CaseSensitive))
        QFile::remove(entry.filePath());
}

// One line: the install folder as the operating system spells it, for the updater to read.
void WriteSetupFile(const QString& path, const QString& installFolder) {
    platform::replaceFile(path, QFile::encodeName(installFolder) + "\r\n");
}

} // namespace

QString DownloadingName(const QString& localPackage) {
    return localPackage + QStringLiteral(".part");
}

QString OwnPackagePath() {
    return platform::appPath() + "/giz/Frasewell.giz";
}

void PrepareDataFolder() {
    ShowProgress();
    const QString root = CourseRoot();
    QDir().mkpath(root);
    platform::removeStagingLeftovers(root);
    RemoveUnfinishedDownloads(State.DataRoot);
    if (NeedsRebuild(root + "/verify.set"))
        Rebuild(root);
    UnpackOwnPackage(root);
    frmMessage::unload();
}

void InstallUpdater() {
    ShowProgress();
    const QString installFolder = platform::appPath();
    const QString updaterFolder = State.DataRoot + "/Varmidor";
    const QString installed = updaterFolder + "/updater";
    QDir().mkpath(updaterFolder);
    // An update killed while it unpacked leaves its staging folder in the install folder.
    platform::UnpackingFolder::removeLeftovers(installFolder);

    const QString installedVersion = mdlFileVersion::GetFileVersion(installed);
    const QString deliveredVersion = mdlFileVersion::GetFileVersion(installFolder + "/updater");
    if (mdlFileVersion::CompareFileVersions(deliveredVersion, installedVersion) > 0 || !FileExists(installed))
        for (const char* name : kUpdaterFiles)
            CopyReplacing(installFolder + '/' + name, updaterFolder + '/' + name);

    WriteSetupFile(updaterFolder + "/setup.txt", installFolder);

    // A newer updater delivered by an update; it leaves the install folder only once it is in place.
    const QString replacement = installFolder + "/updater0";
    if (FileExists(replacement) && CopyReplacing(replacement, installed))
        QFile::remove(replacement);
    frmMessage::unload();
}

QString GetVersionFlagDigit(const QString& version) {
    const qsizetype dot = version.indexOf('.');
    if (dot < 0)
        return {};
    return version.mid(dot + 1).section('.', 0, 0).right(2).left(1);
}

} // namespace mdlCommon
