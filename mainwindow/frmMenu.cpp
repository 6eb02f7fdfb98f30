/*
 * Builds the answer box's popup menu and carries out its copy, cut and paste. Each handler looks
 * the box up anew when it runs and does nothing while there is no main window, so no pointer to
 * the box is kept here.
 */
#include "frmMenu.h"

#include "frmMain.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>

namespace {

// The main window's answer box; none while the main window does not exist.
QLineEdit* answerBox() {
    return frmMain::exists() ? frmMain::instance().txtInput : nullptr;
}

} // namespace

frmMenu::frmMenu() {
    setObjectName(QStringLiteral("frmMenu"));
    mnuTextPopup = new QMenu(QStringLiteral("mnuTextPopup"), this);
    mnuTextPopup->setObjectName(QStringLiteral("mnuTextPopup"));
    mnuTextCopy = mnuTextPopup->addAction(QStringLiteral("複製(&C)"));
    mnuTextCopy->setObjectName(QStringLiteral("mnuTextCopy"));
    mnuTextCopy->setShortcut(QKeySequence::Copy);
    // Hidden items keep their handlers but offer no shortcut.
    mnuTextCut = mnuTextPopup->addAction(QStringLiteral("剪下(&X)"));
    mnuTextCut->setObjectName(QStringLiteral("mnuTextCut"));
    mnuTextCut->setVisible(false);
    mnuTextPaste = mnuTextPopup->addAction(QStringLiteral("貼上(&V)"));
    mnuTextPaste->setObjectName(QStringLiteral("mnuTextPaste"));
    mnuTextPaste->setVisible(false);

    connect(mnuTextCopy, &QAction::triggered, this, &frmMenu::mnuTextCopy_Click);
    connect(mnuTextCut, &QAction::triggered, this, &frmMenu::mnuTextCut_Click);
    connect(mnuTextPaste, &QAction::triggered, this, &frmMenu::mnuTextPaste_Click);
}

void frmMenu::mnuTextCopy_Click() {
    QLineEdit* box = answerBox();
    if (!box)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared before the selection is looked at: a copy with nothing selected leaves the clipboard
    // empty, not holding older text.
    clipboard->clear();
    const QString selected = box->selectedText();
    if (!selected.isEmpty())
        clipboard->setText(selected);
}

void frmMenu::mnuTextCut_Click() {
    QLineEdit* box = answerBox();
    if (!box)
        return;
    QGuiApplication::clipboard()->setText(box->selectedText());
    // Inserting an empty string deletes the selected text, so the clipboard has to be filled
    // first.
    box->insert(QString());
}

void frmMenu::mnuTextPaste_Click() {
    // The inserted text replaces the selection, or goes in at the cursor when nothing is selected.
    if (QLineEdit* box = answerBox())
        box->insert(QGuiApplication::clipboard()->text());
}
