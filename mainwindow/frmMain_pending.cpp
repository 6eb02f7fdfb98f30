// The settings dialog and the question search window, which come with their own windows.
#include "frmMain.h"

void frmMain::mnuSysSetup_Click() {}

void frmMain::ShowSearchWindow() {}
