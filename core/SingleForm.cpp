#include "SingleForm.h"

namespace mdlCommon {

namespace {

QPointer<QWidget>& mainForm() {
    static QPointer<QWidget> form;
    return form;
}

} // namespace

QWidget* MainForm() {
    return mainForm();
}

void SetMainForm(QWidget* form) {
    mainForm() = form;
}

} // namespace mdlCommon
