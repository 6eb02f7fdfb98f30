#include "SetupFile.h"
#include "SharedState.h"
#include "frmMain.h"
#include "mdlCommon.h"

#include <QTimer>

using mdlCommon::State;

namespace {

QString setupFilePath() {
    return mdlCommon::CourseRoot() + "/setup.set";
}

} // namespace

void frmMain::ReadSetupFile() {
    const QString path = setupFilePath();
    const std::optional<SetupSettings> stored =
        mdlCommon::FileExists(path) ? SetupFile::Read(path) : std::optional<SetupSettings>();
    State.Settings = stored.value_or(SetupSettings::Defaults());
    tmrFallControl->setInterval(State.Settings.FallSpeed);
    // A missing or unreadable file is replaced by the defaults once; when that fails the defaults
    // hold for this run and the next start tries again.
    if (!stored && !WriteSetupFile())
        qWarning("The settings file %s could not be written.", qPrintable(path));
}

bool frmMain::WriteSetupFile() {
    return SetupFile::Write(setupFilePath(), State.Settings);
}
