// Menu handlers and the info tabs.
#include "BrowserView.h"
#include "InstallSettings.h"
#include "ManualPage.h"
#include "NodeKey.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmMain.h"
#include "frmMenu.h"
#include "frmMessage.h"
#include "frmSetup.h"
#include "frmSplash.h"
#include "mdlCommon.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTreeWidget>

using mdlCommon::State;

namespace {

// An address of the installation's settings; a setting left empty, or holding anything but a web
// address, names no page, so nothing opens. False then.
bool openConfiguredPage(const QString& url) {
    if (!mdlCommon::IsWebAddress(url))
        return false;
    mdlCommon::OpenWebPage(url);
    return true;
}

// A page of the maker's web sites; an installation that names none tells the learner so, rather than
// leave the menu item without an answer.
void openSitePage(const QString& url) {
    if (!openConfiguredPage(url))
        frmMessage::Ask(QStringLiteral("2977"), 1, QStringLiteral("OK"), QStringLiteral("1"));
}

} // namespace

// Needs the actions and the font size list that CreateMenus fills, so it has to run after it. A
// null action would get no connection, and an empty list would leave the font sizes without a
// handler.
void frmMain::ConnectMenuHandlers() {
    connect(mnuLearnWeb, &QAction::triggered, this, &frmMain::mnuLearnWeb_Click);
    connect(mnuWeb, &QAction::triggered, this, &frmMain::mnuWeb_Click);
    connect(mnuAbout, &QAction::triggered, this, &frmMain::mnuAbout_Click);
    connect(mnuDownloadCourse, &QAction::triggered, this, &frmMain::mnuDownloadCourse_Click);
    connect(mnuFileSave, &QAction::triggered, this, &frmMain::mnuFileSave_Click);
    connect(mnuPrint, &QAction::triggered, this, &frmMain::mnuPrint_Click);
    connect(mnuPrintPreview, &QAction::triggered, this, &frmMain::mnuPrintPreview_Click);
    connect(mnuPrintSetup, &QAction::triggered, this, &frmMain::mnuPrintSetup_Click);
    connect(mnuSchedule, &QAction::triggered, this, &frmMain::mnuSchedule_Click);
    connect(mnuSysSetup, &QAction::triggered, this, &frmMain::mnuSysSetup_Click);
    // The element number is captured by value, so each item passes its own Index after the loop
    // has ended.
    for (qint16 i = 0; i < mnuFontSizes.size(); ++i)
        connect(mnuFontSizes[i], &QAction::triggered, this, [this, i] { mnuFontSizes_Click(i); });
}

void frmMain::mnuLearnWeb_Click() {
    openSitePage(platform::InstallSettings::load().LearningSiteUrl);
}

void frmMain::mnuWeb_Click() {
    openSitePage(platform::InstallSettings::load().WebSiteUrl);
}

void frmMain::mnuAbout_Click() {
    frmSplash::Show();
}

void frmMain::mnuDownloadCourse_Click() {
    // The base address is joined without adding a slash, so it has to end in one. An empty base is
    // stopped beforehand, as the folder name alone is no address; unlike the site pages, a failure
    // here brings no message.
    if (!State.ServerBaseUrl.isEmpty())
        openConfiguredPage(State.ServerBaseUrl + QStringLiteral("zub_download/"));
}

void frmMain::mnuFileSave_Click() {
    webMain->SaveAs();
}

void frmMain::mnuPrint_Click() {
    webMain->Print();
}

void frmMain::mnuPrintPreview_Click() {
    webMain->PrintPreview();
}

void frmMain::mnuPrintSetup_Click() {
    webMain->PageSetup();
}

void frmMain::mnuSchedule_Click() {
    CloseOtherUpForm();
}

void frmMain::mnuSysSetup_Click() {
    StartGameProcess("OFF");
    setEnabled(false);
    // Modeless and without an owner: its own end gives the main window back.
    frmSetup& setup = frmSetup::instance();
    // show does nothing for a dialog that is already visible, so raise and activateWindow bring it
    // to the front and give it the keyboard.
    setup.show();
    setup.raise();
    setup.activateWindow();
}

void frmMain::mnuFontSizes_Click(qint16 Index) {
    // Each item is set by comparing its number with Index: with two items, Index 1 clears item 0
    // and ticks item 1.
    for (qint16 i = 0; i < mnuFontSizes.size(); ++i)
        mnuFontSizes[i]->setChecked(i == Index);
}

void frmMain::txtInput_MouseUp(Qt::MouseButton Button) {
    // popup expects screen coordinates, which QCursor::pos gives, and returns without waiting for
    // a choice.
    if (Button == Qt::RightButton)
        frmMenu::instance().mnuTextPopup->popup(QCursor::pos());
}

// Works in three steps: turn away clicks that cannot be served, repaint the tabs and exercise
// buttons, then fill the right panel. The menu's manual item and ShowPracticeTab come through here
// too, so the same checks hold for them.
void frmMain::picInfoMenu_Click(qint16 Index) {
    const auto tab = static_cast<MainLayout::InfoTab>(Index);
    // A repeated click is dropped. InitialClassInterface and treMain_NodeClick set CurrentInfoTab
    // to NoTab, which lets any tab through again afterwards.
    if (tab == CurrentInfoTab)
        return;
    // An empty tree is the sign that no course is loaded.
    const bool treeEmpty = treMain->topLevelItemCount() == 0;
    if (treeEmpty && tab != MainLayout::ManualTab)
        return;

    if (treeEmpty) {
        // Only the manual can be shown before a course is loaded.
        for (const MainLayout::InfoTab other :
             {MainLayout::PracticeTab, MainLayout::ErrorStatisticsTab, MainLayout::ProgressTab})
            PaintInfoTab(other, false, true);
        PaintInfoTab(MainLayout::ManualTab, true, false);
    } else {
        // The tab held in CurrentInfoTab is greyed while the new one is selected; the check at the
        // top ensures that they differ.
        SetInfoMenu(tab, CurrentInfoTab, false);
        if (tab == MainLayout::PracticeTab) {
            m_session->ToggleInProgress();
            // The exercise buttons come alive only when the current node is an exercise and the
            // tree is not still loading. On a unit node they are left as they are.
            if (NodeKey::isExercise(State.CurrentNodeKey) && !TreeLoading)
                for (const ButtonBarLayout::Button button : ButtonBarLayout::ExerciseButtons)
                    SetMenuButtons(button, ButtonBarLayout::ActiveLook);
        } else {
            // Every tab but practice switches the game process off and greys the exercise buttons.
            StartGameProcess("OFF");
            for (const ButtonBarLayout::Button button : ButtonBarLayout::ExerciseButtons)
                SetMenuButtons(button, ButtonBarLayout::GreyedLook);
        }
    }
    // The buttons' looks are painted at once, which lets events through: a quit confirmed meanwhile
    // ends the tab's choice.
    if (platform::programEnding())
        return;

    switch (tab) {
    case MainLayout::PracticeTab: {
        const bool exercise = NodeKey::isExercise(SelectedNodeKey());
        // No full layout is needed, since the panel's size is unchanged; false picks the quick
        // switch.
        SetRightAreaStyle(exercise, false);
        if (!exercise)
            ShowSelectedUnitPage();
        break;
    }
    case MainLayout::ErrorStatisticsTab:
        // The statistics and progress tabs hand over to the handler of their bar button, so a
        // change to that handler affects the tab as well.
        picMenus_Click(ButtonBarLayout::ErrorRecordButton);
        break;
    case MainLayout::ProgressTab:
        SetRightAreaStyle(false, false);
        picMenus_Click(ButtonBarLayout::ProgressButton);
        break;
    case MainLayout::ManualTab: {
        SetRightAreaStyle(false, false);
        // Address gives no value when it can form no address from the configured site; a page
        // built by ManualPage is then written straight into the view.
        if (const std::optional<QString> manual =
                ManualPage::Address(platform::InstallSettings::load().WebSiteUrl))
            webMain->Navigate(*manual);
        else
            webMain->WriteDocument(ManualPage::NoSitePage());
        break;
    }
    default:
        break;
    }
}
