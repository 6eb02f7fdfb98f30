// Procedures of the tree, the node click, the game modes, the function buttons and the course
// chooser, as far as the window's frame, timers and exit need them so far.
#include "BrowserView.h"
#include "InstallSettings.h"
#include "SharedState.h"
#include "frmClassSelect.h"
#include "frmMain.h"
#include "mdlCommon.h"
#include "mdlRegistry.h"

#include <QTreeWidget>

using mdlCommon::State;

void frmMain::picMenus_Click(qint16) {}
void frmMain::mnuSysSetup_Click() {}

// With a code that course is loaded; without one, or when it cannot be loaded, the learner
// chooses in the course chooser.
void frmMain::StartWithCourse(const QString& code) {
    if (code.isEmpty())
        frmClassSelect::ShowChooser();
    else
        frmClassSelect::LoadCourse(code);
}

void frmMain::ReloadCourse(const QString& code) {
    frmClassSelect::LoadCourse(code);
}

QString frmMain::LastCourseCode() const {
    using mdlRegistry::HKEY_LOCAL_MACHINE;
    if (!mdlRegistry::RegKeyExists(HKEY_LOCAL_MACHINE, State.ProductRegKey))
        return {};
    const QString code =
        mdlRegistry::RegGetValue(HKEY_LOCAL_MACHINE, State.ProductRegKey, "lastCourse").toString();
    // The value names a course folder: anything but a plain folder name of the product folder counts as none.
    const bool plainName =
        !code.isEmpty() && code != "." && code != ".." && !code.contains('/') && !code.contains('\\');
    return plainName && mdlCommon::FolderExists(mdlCommon::CourseRoot() + '/' + code) ? code : QString();
}

void frmMain::picInfoMenu_Click(qint16 Index) {
    if (Index == CurrentInfoTab)
        return;
    const bool treeEmpty = treMain->topLevelItemCount() == 0;
    if (treeEmpty && Index != 3)
        return;

    if (treeEmpty) {
        // Only the manual can be shown before a course is loaded.
        for (qint16 i = 0; i <= 2; ++i)
            PaintInfoTab(i, false, true);
        PaintInfoTab(3, true, false);
    } else {
        SetInfoMenu(Index, CurrentInfoTab, false);
        if (Index == 0) {
            if (State.GameState != 99)
                StartGameProcess("");
            if (State.CurrentNodeKey.startsWith("QUIZ") && !TreeLoading)
                for (qint16 i = 4; i <= 8; ++i)
                    SetMenuButtons(i, 4);
        } else {
            StartGameProcess("OFF");
            for (qint16 i = 4; i <= 8; ++i)
                SetMenuButtons(i, 3);
        }
    }

    switch (Index) {
    case 0:
        SetRightAreaStyle(SelectedNodeKey().contains("QUIZ"), false);
        break;
    case 1:
        picMenus_Click(2);
        break;
    case 2:
        SetRightAreaStyle(false, false);
        picMenus_Click(1);
        break;
    case 3: {
        SetRightAreaStyle(false, false);
        // The online manual lies on the maker's web site; without one configured there is nothing to show.
        const QString site = platform::InstallSettings::load().WebSiteUrl;
        webMain->Navigate(site.isEmpty() ? QString("about:blank") : site + "vukWeb/_manuals/qev/index.htm");
        break;
    }
    default:
        break;
    }
}
