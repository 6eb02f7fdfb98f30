// The error-statistics page and the progress page of the main page view.
#include "BrowserView.h"
#include "Clock.h"
#include "DataRoot.h"
#include "ErrorStatisticsPage.h"
#include "ProgressPage.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "mdlCommon.h"

#include <QUrl>

using mdlCommon::State;

void frmMain::CloseProgressBox() {
    if (frmMessage::exists())
        frmMessage::instance().closeForm();
}

void frmMain::GetHtmlListAllErrType() {
    frmMessage::instance().ProgressMsgBox("3000", 0, "", "0");
    platform::pumpPending();
    const ErrorStatisticsPage::Records records =
        ErrorStatisticsPage::Load(State.ConnUserData, State.ConnCourse);
    // The page's pictures lie in the program's folder ui, which its base lets it load.
    const QString programFolder = platform::appPath();
    webMain->WriteDocument(ErrorStatisticsPage::Build(records, programFolder),
                           QUrl::fromLocalFile(programFolder + QStringLiteral("/ui/")));
    CloseProgressBox();
}

void frmMain::CalcProgressPage() {
    frmMessage::instance().ProgressMsgBox("3000", 0, "", "0");
    platform::pumpPending();
    const QString manualFolder = mdlCommon::CourseRoot() + '/' + State.ManualFolder;
    const std::optional<QString> pageTemplate = mdlCommon::ReadBig5File(manualFolder + "/study.tmp.htm");
    if (!pageTemplate) {
        CloseProgressBox();
        return;
    }
    const ProgressPage::Course course = ProgressPage::Load(State.ConnCourse);
    const QDateTime now = platform::Clock::now();
    const QDate today = now.date();
    const qint32 lag = ProgressPage::ScheduleLag(course, State.ScheduleStart.date(), State.ScheduleDays, now);
    const QString shown = manualFolder + "/study.htm";
    mdlCommon::WriteBig5File(shown, ProgressPage::Fill(*pageTemplate, course, today, lag));
    CloseProgressBox();
    // A fresh query each time, so that the view never shows an older copy.
    QUrl address = QUrl::fromLocalFile(shown);
    address.setQuery(QStringLiteral("tid=") + mdlCommon::MakeRequestToken());
    webMain->Navigate(address.toString(QUrl::FullyEncoded));
}
