// Settings saved by the settings dialog, applied to the exercise in play.
#include "SharedState.h"
#include "Twips.h"
#include "frmMain.h"

using mdlCommon::State;

void frmMain::SetBlockShapeColor(EventLabel* shape, qint32 colour) {
    shape->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid %1; border-radius: 8px;")
                             .arg(ColorFromBgr(colour).name()));
}

void frmMain::ApplySetupToGame() {
    // Blocks already answered ("UP") keep their colour. In mode C a hidden word (neither chosen nor
    // shown: its shape has no tag) is written in the block colour, so it takes the new colour too,
    // or it would show.
    for (qint32 i = 1; i < imgSelect.size() && i < lblSelect.size(); ++i) {
        if (lblSelect[i]->Tag == QLatin1String("UP"))
            continue;
        SetBlockShapeColor(imgSelect[i], State.BlockColor);
        if (State.GameType == 3 && imgSelect[i]->Tag.isEmpty())
            SetForeColor(lblSelect[i], ColorFromBgr(State.BlockColor));
    }
    if (State.GameType == 1)
        tmrFallControl->setInterval(State.FallSpeed);
    else
        SetGameTime();
}
