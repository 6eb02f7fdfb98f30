// The learner's records: sync from the web service and the three clears.
#include "BrowserView.h"
#include "Clock.h"
#include "ErrorRecordString.h"
#include "ProgressReply.h"
#include "PumpUntil.h"
#include "RecordClearing.h"
#include "RecordSync.h"
#include "ReplaceFile.h"
#include "SharedState.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "mdlCommon.h"

#include <QAction>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>

using mdlCommon::State;

namespace {} // namespace

void frmMain::CreateRecordControls() {
    tmrEngineResponse = new QTimer(this);
    tmrEngineResponse->setInterval(1000);
    connect(tmrEngineResponse, &QTimer::timeout, this, &frmMain::tmrEngineResponse_Timer);
    connect(webMain, &platform::BrowserView::BeforeNavigate2, this, &frmMain::webMain_BeforeNavigate2);
    connect(mnuSync, &QAction::triggered, this, &frmMain::mnuSync_Click);
    connect(mnuCleanError, &QAction::triggered, this, &frmMain::mnuCleanError_Click);
    connect(mnuCleanSchedule, &QAction::triggered, this, &frmMain::mnuCleanSchedule_Click);
    connect(mnuCleanRec, &QAction::triggered, this, &frmMain::mnuCleanRec_Click);
}

void frmMain::SetRecordsBusy(bool pBusy) {
    m_recordsBusy = pBusy;
    setEnabled(!pBusy);
    const bool usable = !pBusy && treMain->topLevelItemCount() > 0;
    for (QAction* item : {mnuSync, mnuCleanError, mnuCleanSchedule, mnuCleanRec})
        item->setEnabled(usable);
}

bool frmMain::ConfirmRecordChange(const QString& pQuestionId) {
    return !m_recordsBusy && frmMessage::Ask(pQuestionId, 2, "OK_CANCEL", "2") != "CANCEL";
}

void frmMain::ChangeRecords(const QString& pProgressId, const QString& pResultTag,
                            const std::function<RecordChange()>& pChange) {
    SetRecordsBusy(true);
    const auto idle = qScopeGuard([this] { SetRecordsBusy(false); });
    frmMessage::instance().ProgressMsgBox(pProgressId, 0, "", "0");
    platform::pumpPending();
    const RecordChange change = pChange();
    if (change.changed) {
        // The reloaded tree's node is handled as a new choice, so that the status line and the
        // exercise area show the changed records.
        State.CurrentUnitId.clear();
        State.CourseReloaded = false;
        tmrReloadClassWaitProc->start();
        platform::pumpUntil([] { return State.CourseReloaded; });
    }
    CloseProgressBox();
    if (!change.messageId.isEmpty()) {
        frmMessage::Ask(change.messageId, 1, "OK", "1");
        return;
    }
    tmrSyncMessageWait->Tag = pResultTag;
    tmrSyncMessageWait->start();
}

void frmMain::mnuSync_Click() {
    if (!mdlCommon::CheckCourseService())
        return;
    if (m_recordsBusy || frmMessage::Ask("51", 2, "OK_CANCEL", "4") != "OK")
        return;
    picMenus_Click(ButtonBarLayout::RedoButton);
    // The learner waits for the sync as one step: its calls, the reload's among them, take no
    // longer in all than one call may.
    const mdlCommon::ServiceCallSequence calls(mdlCommon::ServiceCallSequence::Wait::OneWaitInAll);
    if (!mdlCommon::CheckConnection()) {
        frmMessage::Ask("1", 1, "OK", "1");
        return;
    }
    mdlCommon::SetConnectionStrings();
    ChangeRecords("3004", "SYNC", [] {
        // Both replies are fetched and read before anything local changes. The service reads the
        // progress request's fields from its address.
        using mdlCommon::ReplyStatus;
        const std::optional<QString> progressReply = mdlCommon::PostServiceForm(
            "p_qev_getprogress.asp", {{"pno", State.AccountNo}, {"courseid", State.CourseCode}},
            ReplyStatus::SuccessOnly, mdlCommon::FieldPlace::InAddress);
        const std::optional<QString> errorReply =
            progressReply
                ? mdlCommon::PostServiceForm("p_qev_proc_geterr.asp",
                                             {{"courseId", State.CourseCode}, {"pno", State.AccountNo}},
                                             ReplyStatus::SuccessOnly)
                : std::nullopt;
        if (!errorReply)
            return RecordChange{false, QStringLiteral("1")};
        const std::optional<QList<ProgressReply::Item>> progress = ProgressReply::parse(*progressReply);
        const std::optional<QList<ErrorRecordString::Item>> errors = ErrorRecordString::parse(*errorReply);
        if (!progress || !errors)
            return RecordChange{false, QStringLiteral("52")};
        if (!RecordSync::Apply(State.ConnCourse, State.ConnUserData, *progress, *errors))
            return RecordChange{false, QStringLiteral("53")};
        return RecordChange{};
    });
}

void frmMain::mnuCleanError_Click() {
    if (!ConfirmRecordChange("2991"))
        return;
    picMenus_Click(ButtonBarLayout::RedoButton);
    ChangeRecords("6000", "CLEAR_ERROR", [] {
        return RecordClearing::clearErrorRecords(State.ConnUserData)
                   ? RecordChange{}
                   : RecordChange{false, QStringLiteral("53")};
    });
}

void frmMain::mnuCleanSchedule_Click() {
    if (!ConfirmRecordChange("2992"))
        return;
    picMenus_Click(ButtonBarLayout::RedoButton);
    ChangeRecords("6000", "CLEAR_SCHEDULE", [this] {
        // The restarted schedule waits beside the old file until the records are cleared for good:
        // the shared values and the file keep agreeing with each other, and the file with the
        // records, whatever fails or ends the program before the commit.
        const QDateTime oldStart = State.ScheduleStart;
        const QDateTime oldEnd = State.ScheduleEnd;
        const RecordClearing::Schedule schedule =
            RecordClearing::restartedSchedule(platform::Clock::now().date(), State.ScheduleDays);
        State.ScheduleStart = schedule.start;
        State.ScheduleEnd = schedule.end;
        const std::unique_ptr<platform::PreparedFile> file = PrepareScheduleSetFile();
        const RecordClearing::Outcome outcome =
            RecordClearing::clearLearningRecords(State.ConnCourse, State.ConnUserData, file.get());
        if (outcome == RecordClearing::Outcome::Cleared)
            return RecordChange{};
        State.ScheduleStart = oldStart;
        State.ScheduleEnd = oldEnd;
        return outcome == RecordClearing::Outcome::ScheduleKept ? RecordChange{true, QStringLiteral("54")}
                                                                : RecordChange{false, QStringLiteral("53")};
    });
}

void frmMain::mnuCleanRec_Click() {
    if (!ConfirmRecordChange("2993"))
        return;
    frmMessage::Ask(RecordClearing::clearSentences(State.ConnUserData) ? "2996" : "53", 1, "OK", "1");
}
