// The function buttons' actions and the settings dialog, which come with their own windows. Of the
// buttons, the progress (1) and error-record (2) pages act already.
#include "frmMain.h"

void frmMain::picMenus_Click(qint16 Index) {
    if (Index != 1 && Index != 2)
        return;
    StartGameProcess("OFF");
    for (qint16 i = 4; i <= 8; ++i)
        SetMenuButtons(i, 3);
    SetRightAreaStyle(false, false);
    if (Index == 1) {
        SetInfoMenu(2, CurrentInfoTab, false);
        CalcProgressPage();
    } else {
        SetInfoMenu(1, CurrentInfoTab, false);
        GetHtmlListAllErrType();
    }
}

void frmMain::mnuSysSetup_Click() {}
