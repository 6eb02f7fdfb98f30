#include "mdlSystemForm.h"

#include <QWidget>

namespace mdlSystemForm {

void RemoveCloseMenu(QWidget* form) {
    if (!form || !form->windowFlags().testFlag(Qt::WindowCloseButtonHint))
        return;
    // Without the customize hint the toolkit puts the standard title-bar buttons back; with it the
    // flags are taken as given, so every other button the window has is kept explicitly.
    const bool visible = form->isVisible();
    form->setWindowFlags((form->windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    if (visible)
        form->show();
}

} // namespace mdlSystemForm
