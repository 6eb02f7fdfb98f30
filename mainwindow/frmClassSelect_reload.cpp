// Loading a course: the chooser's ReloadClass, which makes an installed course the loaded one.
#include "BrowserView.h"
#include "InstalledCourses.h"
#include "NodeKey.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmClassSelect.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "mdlCommon.h"
#include "mdlRegistry.h"

#include <QTreeWidget>

using mdlCommon::State;

void frmClassSelect::ReloadClass(const QString& pCourseId) {
    s_downloadRequested = false;
    s_chooserRequested = false;
    // Codes differ from the names on disk only in case: a package's "a1" is course "A1".
    State.SelectedCourseCode = (pCourseId.isEmpty() ? SelectedListCode() : pCourseId).toUpper();
    InstalledCourses::normalizeNames(mdlCommon::CourseRoot(), State.SelectedCourseCode);
    State.SelectedCourseTitle = mdlCommon::GetCourseTitle(State.SelectedCourseCode);

    // Missing or outdated files: the learner has been told; the loaded course stays as it was.
    if (!mdlCommon::CheckCourseFiles(State.SelectedCourseCode)) {
        unload();
        s_downloadRequested = true;
        return;
    }
    // Databases that do not open whole would give an empty tree and greyed buttons with no word:
    // the learner is told that the course must be installed again, and chooses again.
    if (!InstalledCourses::databasesUsable(mdlCommon::CourseRoot(), State.SelectedCourseCode)) {
        frmMessage::Ask(QStringLiteral("2980"), 1, QStringLiteral("OK"), QStringLiteral("1"));
        unload();
        s_chooserRequested = true;
        return;
    }

    frmMain& main = frmMain::instance();
    main.ClearMainArea();
    main.webGameTypeDesc->hide();
    main.treMain->hide();
    main.treMain->clear();
    main.treMain->show();

    // The remembered exercise of another course is not this course's, even with the same id.
    if (State.CourseCode != State.SelectedCourseCode)
        State.CurrentUnitId.clear();
    State.CourseCode = State.SelectedCourseCode;
    mdlRegistry::RegSetValue(mdlRegistry::HKEY_LOCAL_MACHINE, mdlRegistry::REG_SZ, State.ProductRegKey,
                             "lastCourse", State.CourseCode);

    main.GetListTree();
    platform::pumpPending();
    State.CourseTitle = State.SelectedCourseTitle;

    main.DisableAllButtonMenus(main.treMain->topLevelItemCount() == 0);
    main.Session().Abandon();
    main.InvisableAllObject("HOLD_HINT");
    main.picInfoMenu_Click(MainLayout::PracticeTab);
    if (State.Settings.AutoExplain && NodeKey::isExercise(State.CurrentNodeKey)) {
        main.picMenus_Click(ButtonBarLayout::ExplainButton);
        platform::pumpPending();
    }
    main.SetGameType();
}
