// The answer and explanation window and the error window, opened over the main window.
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmErrorForm.h"
#include "frmGeneralForm.h"
#include "frmMain.h"

#include <QTreeWidget>

using mdlCommon::State;
using enum ButtonBarLayout::Look;

void frmMain::ShowGeneralFormProc(const QString& pCaption, const QString& pFormEnableType,
                                  const QString& pFontStyle, const QString& pHtml) {
    State.GeneralFormOpen = true;
    if (pFormEnableType == QLatin1String("ALL_DISABLE")) {
        setEnabled(false);
        for (const ButtonBarLayout::Button button : ButtonBarLayout::AllButtons)
            SetMenuButtons(button, GreyedLook);
    } else if (pFormEnableType == QLatin1String("START_ENABLE")) {
        // Start is the one way on: it starts or resumes the game and closes the window.
        setEnabled(true);
        for (const ButtonBarLayout::Button button : ButtonBarLayout::AllButtons)
            SetMenuButtons(button, button == ButtonBarLayout::StartButton ? ActiveLook : GreyedLook);
        EnableGameMenus(false);
        treMain->setEnabled(false);
    }
    // A window still fading out gives way at once: its end would close the page just written.
    if (frmGeneralForm::exists() && frmGeneralForm::instance().step() < 0)
        frmGeneralForm::unload();
    frmGeneralForm& window = frmGeneralForm::instance();
    window.ShowPage(pCaption, ExplanationWindow::Page(pFontStyle, pHtml, frmGeneralForm::kPlainPixels));
    // Greyed under it, this window answers no key: a click on it gives the keyboard back to the
    // explanation, whose Esc closes it.
    mdlCommon::HoldMainForm(pFormEnableType == QLatin1String("START_ENABLE") ? &window : nullptr);
}

void frmMain::ShowErrorFormProc(const QString& pCaption, const QString& pFontStyle, const QString& pHtml) {
    m_session->PauseWhileAsked();
    setEnabled(false);
    for (const ButtonBarLayout::Button button : ButtonBarLayout::AllButtons)
        SetMenuButtons(button, GreyedLook);
    State.ErrorFormOpen = true;
    frmErrorForm::instance().ShowPage(pCaption,
                                      ExplanationWindow::Page(pFontStyle, pHtml, frmErrorForm::kPlainPixels));
    platform::pumpUntil([] { return !State.ErrorFormOpen || !frmErrorForm::exists(); });
    State.ErrorFormOpen = false;

    // The caller lets the game go on once its records are uploaded.
    for (const ButtonBarLayout::Button button : ButtonBarLayout::AllButtons)
        SetMenuButtons(button, ActiveLook);
    setEnabled(true);
    m_session->ExplanationClosed();
}
