// Settings saved by the settings dialog, applied to the exercise in play.
#include "frmMain.h"

void frmMain::ApplySetupToGame() {
    m_session->ApplySettings();
}
