#include "frmGeneralForm.h"

#include "SharedState.h"
#include "frmMain.h"

#include <QTreeWidget>

frmGeneralForm::frmGeneralForm() : SingleForm(QStringLiteral("explanation_bg")) {
    setObjectName("frmGeneralForm");
}

void frmGeneralForm::Form_Load() {
    LoadWindow();
}

void frmGeneralForm::FadeOutEnded() {
    mdlCommon::State.GeneralFormOpen = false;
    close();
    if (!frmMain::exists())
        return;
    frmMain& main = frmMain::instance();
    main.treMain->setEnabled(true);
    // A wrong word's explanation that opened meanwhile keeps the main window until it is closed.
    if (mdlCommon::State.ErrorFormOpen)
        return;
    main.setEnabled(true);
    main.RestoreMenuButtons();
    main.EnableGameMenus(mdlCommon::State.GameState != 1);
}
