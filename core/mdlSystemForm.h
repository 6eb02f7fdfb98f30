#pragma once

class QWidget;

namespace mdlSystemForm {

// Takes the close button off the window's title bar, keeping its other buttons. A close asked by
// the window manager (Alt+F4) still reaches the window's closeEvent, which decides.
void RemoveCloseMenu(QWidget* form);

} // namespace mdlSystemForm
