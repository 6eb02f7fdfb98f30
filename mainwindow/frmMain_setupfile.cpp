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
    const SetupSettings settings = stored.value_or(SetupSettings{});
    State.BlockColor = settings.BlockColor;
    State.FallSpeed = settings.FallSpeed;
    State.ShowTranslation = settings.ShowTranslation;
    State.DynamicOrderHint = settings.DynamicOrderHint;
    State.ShowHint = settings.ShowHint;
    State.HintFlash = settings.HintFlash;
    State.AutoSound = settings.AutoSound;
    State.AutoExplain = settings.AutoExplain;
    tmrFallControl->setInterval(State.FallSpeed);
    // A missing or unreadable file is replaced by the defaults once; when that fails the defaults
    // hold for this run and the next start tries again.
    if (!stored && !WriteSetupFile())
        qWarning("The settings file %s could not be written.", qPrintable(path));
}

bool frmMain::WriteSetupFile() {
    const SetupSettings settings{State.BlockColor,       State.FallSpeed,  State.ShowTranslation,
                                 State.DynamicOrderHint, State.ShowHint,   State.HintFlash,
                                 State.AutoSound,        State.AutoExplain};
    return SetupFile::Write(setupFilePath(), settings);
}
