// The learner's records: sync from the web service and the three clears.
#include "BrowserView.h"
#include "Clock.h"
#include "ErrorRecordString.h"
#include "ProgressReply.h"
#include "PumpUntil.h"
#include "RecordClearing.h"
#include "RecordSync.h"
#include "SharedState.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "mdlCommon.h"

#include <QAction>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>

using mdlCommon::State;

namespace {

constexpr qint16 kRedoButton = 4;

} // namespace

// Needs webMain and the four menu actions to exist already, because it connects their signals. The
// response timer gets its interval here but is not started.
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

// Brackets work that pumps events while it runs: the flag turns away a second sync or clear, and
// the disabled window takes no input.
void frmMain::SetRecordsBusy(bool pBusy) {
    m_recordsBusy = pBusy;
    setEnabled(!pBusy);
    // The end of the work alone does not bring the record entries back: with an empty tree they
    // stay disabled.
    const bool usable = !pBusy && treMain->topLevelItemCount() > 0;
    for (QAction* item : {mnuSync, mnuCleanError, mnuCleanSchedule, mnuCleanRec})
        item->setEnabled(usable);
}

// Starts the course reload and waits for it by pumping events, then closes the progress box and
// leaves the final message to a timer. The sync and the error clear call it with their scope guard
// still in force, so the window stays disabled until the reload is over.
void frmMain::ReloadAfterRecordChange(const QString& pMessageTag) {
    // Reset before the timer starts; a value left true by an earlier load would end the wait at
    // once.
    State.CourseReloaded = false;
    tmrReloadClassWaitProc->start();
    platform::pumpUntil([] { return State.CourseReloaded; });
    CloseProgressBox();
    // Set before the start, so the tag is in place whenever the timer fires.
    tmrSyncMessageWait->Tag = pMessageTag;
    tmrSyncMessageWait->start();
}

void frmMain::mnuSync_Click() {
    // The flag is tested first, so no question is asked while another record operation runs.
    if (m_recordsBusy || frmMessage::Ask("51", 2, "OK_CANCEL", "4") != "OK")
        return;
    picMenus_Click(kRedoButton);
    // Checked before the busy state is set, so this return has nothing to restore.
    if (!mdlCommon::CheckConnection()) {
        frmMessage::Ask("1", 1, "OK", "1");
        return;
    }
    mdlCommon::SetConnectionStrings();
    SetRecordsBusy(true);
    // Each return below, on success or failure, ends the busy state through this guard. The
    // failure messages are therefore asked while the records are still marked busy.
    const auto idle = qScopeGuard([this] { SetRecordsBusy(false); });
    frmMessage::instance().ProgressMsgBox("3004", 0, "", "0");
    // Lets the progress box appear before the requests begin.
    platform::pumpPending();

    // Both replies are fetched and read before anything local changes.
    using mdlCommon::ReplyStatus;
    const std::optional<QString> progressReply = mdlCommon::PostServiceForm(
        "p_qev_getprogress.asp", {{"pno", State.AccountNo}, {"courseid", State.CourseCode}},
        ReplyStatus::SuccessOnly);
    // The second request is sent only if the first one succeeded. An empty errorReply thus stands
    // for the failure of either, and past the check below both replies hold a value.
    const std::optional<QString> errorReply =
        progressReply ? mdlCommon::PostServiceForm("p_qev_proc_geterr.asp",
                                                   {{"courseId", State.CourseCode}, {"pno", State.AccountNo}},
                                                   ReplyStatus::SuccessOnly)
                      : std::nullopt;
    if (!errorReply) {
        CloseProgressBox();
        frmMessage::Ask("1", 1, "OK", "1");
        return;
    }
    const std::optional<QList<ProgressReply::Item>> progress = ProgressReply::parse(*progressReply);
    const std::optional<QList<ErrorRecordString::Item>> errors = ErrorRecordString::parse(*errorReply);
    // Only a missing result stops the sync here. An empty progress reply parses to an empty list
    // and goes on, changing no unit.
    if (!progress || !errors) {
        CloseProgressBox();
        frmMessage::Ask("52", 1, "OK", "4");
        return;
    }
    // A failed Apply leaves both databases as they were, so the loaded course still matches them
    // and no reload is needed.
    if (!RecordSync::Apply(State.ConnCourse, State.ConnUserData, *progress, *errors)) {
        CloseProgressBox();
        frmMessage::Ask("53", 1, "OK", "1");
        return;
    }
    ReloadAfterRecordChange("SYNC");
}

// Follows the sync's frame without the network: confirm, mark busy, show progress, clear, reload.
// The clear is a single transaction, so its failure path only has to close the progress box and
// report.
void frmMain::mnuCleanError_Click() {
    if (m_recordsBusy || frmMessage::Ask("2991", 2, "OK_CANCEL", "2") == "CANCEL")
        return;
    picMenus_Click(kRedoButton);
    SetRecordsBusy(true);
    const auto idle = qScopeGuard([this] { SetRecordsBusy(false); });
    frmMessage::instance().ProgressMsgBox("6000", 0, "", "0");
    platform::pumpPending();
    if (!RecordClearing::clearErrorRecords(State.ConnUserData)) {
        CloseProgressBox();
        frmMessage::Ask("53", 1, "OK", "1");
        return;
    }
    ReloadAfterRecordChange("CLEAR_ERROR");
}

void frmMain::mnuCleanSchedule_Click() {
    if (m_recordsBusy || frmMessage::Ask("2992", 2, "OK_CANCEL", "2") == "CANCEL")
        return;
    picMenus_Click(kRedoButton);
    SetRecordsBusy(true);
    const auto idle = qScopeGuard([this] { SetRecordsBusy(false); });
    frmMessage::instance().ProgressMsgBox("6000", 0, "", "0");
    platform::pumpPending();

    // The schedule file is written inside the transaction: the records and the schedule change
    // together or not at all.
    const QDateTime oldStart = State.ScheduleStart;
    const QDateTime oldEnd = State.ScheduleEnd;
    const RecordClearing::Schedule schedule =
        RecordClearing::restartedSchedule(platform::Clock::now().date(), State.ScheduleDays);
    bool fileWritten = false;
    const bool cleared = RecordClearing::clearLearningRecords(State.ConnCourse, State.ConnUserData, [&] {
        State.ScheduleStart = schedule.start;
        State.ScheduleEnd = schedule.end;
        fileWritten = WriteScheduleSetFile();
        return fileWritten;
    });
    if (!cleared) {
        State.ScheduleStart = oldStart;
        State.ScheduleEnd = oldEnd;
        if (fileWritten)
            WriteScheduleSetFile();
        CloseProgressBox();
        frmMessage::Ask("53", 1, "OK", "1");
        return;
    }
    ReloadAfterRecordChange("CLEAR_SCHEDULE");
}

// Runs without the busy state or a progress box because it pumps no events between the clear and
// its result message. No reload follows either: the statements touch only the two sentence tables,
// neither the unit tree nor the error counts.
void frmMain::mnuCleanRec_Click() {
    if (m_recordsBusy || frmMessage::Ask("2993", 2, "OK_CANCEL", "2") == "CANCEL")
        return;
    const bool cleared = RecordClearing::clearSentences(State.ConnUserData);
    frmMessage::Ask(cleared ? "2996" : "53", 1, "OK", "1");
}
