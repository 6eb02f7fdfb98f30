#include "frmGeneralForm.h"

#include "ExplanationHost.h"
#include "SharedState.h"

frmGeneralForm::frmGeneralForm() : SingleForm(QStringLiteral("explanation_bg")) {
    setObjectName("frmGeneralForm");
}

void frmGeneralForm::Form_Load() {
    LoadWindow();
}

void frmGeneralForm::FadeOutEnded() {
    mdlCommon::State.GeneralFormOpen = false;
    close();
    ExplanationHost* main = ExplanationHost::current();
    if (!main)
        return;
    main->GiveTreeBack();
    // A wrong word's explanation that opened meanwhile keeps the main window until it is closed.
    if (mdlCommon::State.ErrorFormOpen)
        return;
    main->GiveWindowBack();
}
