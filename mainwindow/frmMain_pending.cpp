// The settings dialog, which comes with its own window.
#include "frmMain.h"

void frmMain::mnuSysSetup_Click() {}
