#pragma once

#include "SetupSettings.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace mdlCommon {

// The process-wide record every window and module reads and writes by field name. Integer fields
// are 16-bit and Long fields 32-bit, as the values stored in files and sent to the service expect.
struct SharedState {
    // Paths. CourseRoot is DataRoot + "/" + ProductFolder (see CourseRoot()).
    QString DataRoot;
    QString ProductFolder;
    QString ManualFolder;
    QString SetupFilePath;

    // Registry key paths.
    QString EngineRegKey;
    QString EnginePath;
    QString EngineTag;
    QString ProductRegKey;

    // Service identity.
    QString ProductCode;
    QString Edition;
    QString ServerBaseUrl;
    QString UpdateHost;
    QString AccountNo;

    // Database connection strings.
    QString ConnCourse;
    QString ConnCourse2;
    QString ConnUserData;
    QString ConnTempDb;

    // Course identity.
    QString CourseCode;
    QString CourseTitle;
    QString CourseRootId;
    QString SelectedCourseCode;
    QString SelectedCourseTitle;
    QString InstalledCourseCodes;

    // Course schedule.
    QString ScheduleLabel;
    qint16 ScheduleDays = 0;
    QDateTime ScheduleStart;
    QDateTime ScheduleEnd;

    // Tree selection.
    QString CurrentNodeKey;
    QString SelectedNodeTag;
    QString ParentNodeKey;
    bool QuizNodeSelected = false;
    QString CurrentUnitId;

    // The learner's game settings, read from setup.set by the main window's set-up.
    SetupSettings Settings;

    // Reply of the message box: empty while it is open.
    QString MessageResult;

    // Coordination flags of the one user-interface thread.
    bool StartupBusy = false;
    // From the start-up's first call to the web service until the main window has loaded its first
    // course, and within each open mdlCommon::ServiceCallSequence, once a call got no answer the
    // service counts as offline for the rest of that time, and is not asked again.
    bool StartupServiceCalls = false;
    qint16 ServiceCallSequences = 0;
    bool ServiceOffline = false;
    bool MainFormLoaded = false;
    bool CourseReloaded = false;
    bool SearchFormOpen = false;
    bool ErrSentenceFormOpen = false;
    bool ErrorFormOpen = false;
    bool GeneralFormOpen = false;
};

extern SharedState State;

// The product folder: DataRoot + "/" + ProductFolder.
QString CourseRoot();

} // namespace mdlCommon
