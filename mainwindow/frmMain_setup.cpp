// Settings saved by the settings dialog, applied to the exercise in play.
#include "SharedState.h"
#include "frmMain.h"

using mdlCommon::State;

void frmMain::ApplySetupToGame() {
    m_game->Recolour(static_cast<ExerciseGame::Mode>(State.GameType));
    DrawBlocks();
    if (State.GameType == ExerciseGame::FallingWords)
        tmrFallControl->setInterval(State.Settings.FallSpeed);
    else
        SetGameTime();
}
