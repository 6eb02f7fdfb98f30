// Courses from the main window: the one loaded at start-up, packages installed from a file and
// the course chooser of the File menu.
#include "ArchiveUnpacker.h"
#include "InstallSettings.h"
#include "InstalledCourses.h"
#include "PumpUntil.h"
#include "ReinstalledCourse.h"
#include "SharedState.h"
#include "Signature.h"
#include "frmClassSelect.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "mdlCommon.h"
#include "mdlRegistry.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>

using mdlCommon::State;

namespace {

enum class Installation { Done, Refused, NoRoom };

// Only a package signed with a trusted key is unpacked, and only when it unpacks whole does it
// reach the product folder: a refused or broken archive leaves nothing there. A course installed
// again keeps the learner's records.
Installation InstallPackage(const QString& package) {
    const QString root = mdlCommon::CourseRoot();
    if (!QDir().mkpath(root))
        return Installation::Refused;
    const std::optional<QByteArray> signedPackage =
        platform::readSignedFile(package, platform::InstallSettings::load().TrustedKeys);
    if (!signedPackage) {
        qWarning("course package refused: no valid signature of a trusted key");
        return Installation::Refused;
    }
    const platform::UnpackResult unpacked =
        platform::unpackArchiveDataWhole(*signedPackage, root, [&root](const QString& staged) {
            return ReinstalledCourse::KeepLearnerRecords(staged, root);
        });
    if (!unpacked.complete) {
        qWarning("course package not installed: %s", qPrintable(unpacked.error));
        return unpacked.diskFull ? Installation::NoRoom : Installation::Refused;
    }
    InstalledCourses::normalizeAll(root);
    return Installation::Done;
}

// The course packages that the installation carries beside the program's own package, each
// installed as a downloaded package is. The code of the course the chooser lists first afterwards,
// "" when there is none.
QString InstallCarriedCourses() {
    const QFileInfo own(mdlCommon::OwnPackagePath());
    QFileInfoList packages = own.dir().entryInfoList({QStringLiteral("*.giz")}, QDir::Files, QDir::Name);
    packages.removeIf([&own](const QFileInfo& package) {
        return package.fileName().compare(own.fileName(), Qt::CaseInsensitive) == 0;
    });
    if (!packages.isEmpty()) {
        frmMessage::instance().ProgressMsgBox("4000", 0, "", "0");
        for (const QFileInfo& package : packages)
            InstallPackage(package.filePath());
        if (frmMessage::exists())
            frmMessage::instance().closeForm();
    }
    return InstalledCourses::list(mdlCommon::CourseRoot()).value(0).code;
}

} // namespace

void frmMain::ConnectCourseMenus() {
    connect(mnuFileOpen, &QAction::triggered, this, &frmMain::mnuFileOpen_Click);
    connect(mnuFileInstall, &QAction::triggered, this, &frmMain::mnuFileInstall_Click);
}

bool frmMain::InstallCourseProc(const QString& pCourseFile) {
    frmMessage::instance().ProgressMsgBox("4000", 0, "", "0");
    const Installation installation = InstallPackage(pCourseFile);
    if (frmMessage::exists())
        frmMessage::instance().closeForm();
    switch (installation) {
    case Installation::Done:
        frmMessage::Ask("2986", 0, "OK", "0");
        break;
    case Installation::Refused:
        frmMessage::Ask("2987", 1, "OK", "1");
        break;
    case Installation::NoRoom:
        // Not the package's fault: the learner needs room on the disk, not another package.
        frmMessage::Ask("2990", 1, "OK", "1");
        break;
    }
    return installation == Installation::Done;
}

void frmMain::mnuFileInstall_Click() {
    setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { setEnabled(true); });

    // A window of its own, so that the disabled main window does not disable it.
    QFileDialog dialog(nullptr, QString::fromUtf8("請選擇課程安裝檔"), QString(),
                       QString::fromUtf8("課程安裝檔(*.giz)"));
    dialog.setObjectName("dlgFileOpen");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.open();
    platform::pumpUntil([&dialog] { return !dialog.isVisible(); });
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
        return;

    if (InstallCourseProc(dialog.selectedFiles().value(0)))
        mnuFileOpen_Click();
}

void frmMain::mnuFileOpen_Click() {
    CloseOtherUpForm();
    frmClassSelect::ShowChooser();
}

// With a code that course is loaded; without one, or when it cannot be loaded, the learner
// chooses in the course chooser. A data root without any course (an installation's first start)
// first gets the courses the installation carries, and the first of them is loaded.
void frmMain::StartWithCourse(const QString& code) {
    QString start = code;
    if (start.isEmpty() && InstalledCourses::list(mdlCommon::CourseRoot()).isEmpty())
        start = InstallCarriedCourses();
    if (start.isEmpty())
        frmClassSelect::ShowChooser();
    else
        frmClassSelect::LoadCourse(start);
}

void frmMain::ReloadCourse(const QString& code) {
    frmClassSelect::LoadCourse(code);
}

QString frmMain::LastCourseCode() const {
    using mdlRegistry::HKEY_LOCAL_MACHINE;
    if (!mdlRegistry::RegKeyExists(HKEY_LOCAL_MACHINE, State.ProductRegKey))
        return {};
    const QString code =
        mdlRegistry::RegGetValue(HKEY_LOCAL_MACHINE, State.ProductRegKey, "lastCourse").toString();
    // The value names a course folder: anything but a plain folder name of the product folder counts as none.
    const bool plainName =
        !code.isEmpty() && code != "." && code != ".." && !code.contains('/') && !code.contains('\\');
    return plainName && mdlCommon::FolderExists(mdlCommon::CourseRoot() + '/' + code) ? code : QString();
}
