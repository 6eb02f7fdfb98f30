// The function buttons' actions so far: the settings dialog (0), the progress (1) and error-record
// (2) pages and the search (3); the others come with their own windows.
#include "frmMain.h"
#include "frmSearch.h"

void frmMain::ConnectFunctionButtons() {
    for (qint16 i = 0; i < picMenus.size(); ++i) {
        connect(picMenus[i], &EventLabel::Click, this, [this, i] { picMenus_Click(i); });
        connect(lblMenus[i], &EventLabel::Click, this, [this, i] { picMenus_Click(i); });
    }
}

void frmMain::picMenus_Click(qint16 Index) {
    if (Index == 0) {
        mnuSysSetup_Click();
        return;
    }
    if (Index == 3) {
        frmSearch& search = frmSearch::instance();
        search.show();
        search.raise();
        search.activateWindow();
        return;
    }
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
