#pragma once

#include "SingleForm.h"

class QAction;
class QMenu;

// A window that is never shown: it only holds the right-button menu of the answer box, which offers
// copy alone (cut and paste are hidden items that keep their handlers).
class frmMenu : public SingleForm<frmMenu> {
    Q_OBJECT
public:
    frmMenu();
    void Form_Load() {}

    QMenu* mnuTextPopup = nullptr;
    QAction* mnuTextCopy = nullptr;
    QAction* mnuTextCut = nullptr;
    QAction* mnuTextPaste = nullptr;

    // They act on the main window's answer box and the clipboard's text.
    void mnuTextCopy_Click();
    void mnuTextCut_Click();
    void mnuTextPaste_Click();
};
