// The learner's error counts and an exercise's progress, sent to the web service.
#include "ErrorRecordString.h"
#include "Mistakes.h"
#include "SharedState.h"
#include "frmCompleteMessage.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "mdlCommon.h"

using mdlCommon::State;

namespace {

// Posts one record when the service answers. Without an answer, to the reachability check or to
// the post itself, the learner is told and nothing is kept for later. An installation without a
// course service keeps its records on this computer and says nothing.
QString PostRecord(const QString& page, const mdlCommon::ServiceFields& fields) {
    if (!mdlCommon::CourseServiceSet())
        return QStringLiteral("ERR_CONNECT_FAILED");
    if (mdlCommon::CheckConnection() && mdlCommon::PostServiceForm(page, fields))
        return QStringLiteral("OK_FINISH");
    frmMessage::Ask(QStringLiteral("1"), 1, QStringLiteral("OK"), QStringLiteral("1"));
    return QStringLiteral("ERR_CONNECT_FAILED");
}

} // namespace

QString frmMain::QEVCreateErrorRecByMDB() {
    return ErrorRecordString::build(Mistakes::Read(State.ConnUserData, Mistakes::Rows::Faithful));
}

QString frmMain::QEVInsertErrstringProc(const QString& pPno, const QString& pCourseId,
                                        const QString& pErrstring) {
    return PostRecord(QStringLiteral("p_qev_proc_seterr.asp"), {{QStringLiteral("pno"), pPno},
                                                                {QStringLiteral("courseId"), pCourseId},
                                                                {QStringLiteral("errstr"), pErrstring}});
}

QString frmMain::QEVInsertProgressProc(const QString& pPno, const QString& pCourseId, const QString& pUnitId,
                                       const QString& pFlag) {
    return PostRecord(QStringLiteral("p_qev_setprogress.asp"), {{QStringLiteral("pno"), pPno},
                                                                {QStringLiteral("courseId"), pCourseId},
                                                                {QStringLiteral("unitid"), pUnitId},
                                                                {QStringLiteral("flag"), pFlag}});
}

void frmMain::UploadMistakes(const QString& unitId) {
    const mdlCommon::ServiceCallSequence uploads;
    QEVInsertErrstringProc(State.AccountNo, State.CourseCode, QEVCreateErrorRecByMDB());
    QEVInsertProgressProc(State.AccountNo, State.CourseCode, unitId, QStringLiteral("2"));
}

void frmMain::UploadCompletion(const QString& unitId) {
    QEVInsertProgressProc(State.AccountNo, State.CourseCode, unitId, QStringLiteral("3"));
    // A notice that the upload failed gave the main window back on its OK: it waits while the
    // completion window is open.
    if (frmCompleteMessage::exists())
        setEnabled(false);
}
