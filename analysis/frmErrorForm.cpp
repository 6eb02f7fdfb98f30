#include "frmErrorForm.h"

#include "SharedState.h"

frmErrorForm::frmErrorForm() : SingleForm(QStringLiteral("error_explanation_bg")) {
    setObjectName("frmErrorForm");
}

void frmErrorForm::Form_Load() {
    LoadWindow();
}

void frmErrorForm::FadeOutEnded() {
    // Only this window's wait ends; the waiting game gives the main window back.
    mdlCommon::State.ErrorFormOpen = false;
    close();
}
