// The function buttons' actions and the settings dialog, which come with their own windows.
#include "frmMain.h"

void frmMain::picMenus_Click(qint16) {}
void frmMain::mnuSysSetup_Click() {}
