// A wrong word: its error counted, its explanation shown over the paused game, the records
// uploaded, and the game goes on where it stood.
#include "CourseQuestion.h"
#include "Mistakes.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "WrongWord.h"
#include "frmMain.h"
#include "mdlCommon.h"

#include <QTreeWidget>

using mdlCommon::State;

namespace {

constexpr qint16 kAttemptedPicture = 6;

} // namespace

void frmMain::WrongWordProc(ExerciseGame::Mode pMode, const QString& pWord) {
    StartGameProcess(QStringLiteral("OFF"));
    // The exercise that met the word, whatever the waits below let happen meanwhile.
    const QString unitId = State.CurrentUnitId;
    const QString code =
        WrongWord::ErrorCode(State.ConnCourse, unitId, State.AnswerPos, WrongWord::Normalize(pWord));
    const QString page = WrongWord::Page(WrongWord::Summary(State.ConnCourse, pMode, code),
                                         WrongWord::Detail(State.ConnCourse, code));

    // The records are written before the learner sees the explanation.
    Mistakes::Raise(State.ConnUserData, code);
    CourseQuestion::SetVisited(State.ConnCourse, unitId, QStringLiteral("2"));
    SetTreeIcon(static_cast<qint16>(TreeNodeIndex(treMain->selectedItems().value(0))), kAttemptedPicture,
                kAttemptedPicture);
    platform::pumpPending();

    ShowErrorFormProc(QStringLiteral("錯誤說明"), QString(), page);

    // The uploads come before the game goes on: no tick runs behind a notice that they failed.
    {
        const mdlCommon::ServiceCallSequence uploads;
        QEVInsertErrstringProc(State.AccountNo, State.CourseCode, QEVCreateErrorRecByMDB());
        QEVInsertProgressProc(State.AccountNo, State.CourseCode, unitId, QStringLiteral("2"));
    }
    if (State.GameState != mdlCommon::kNoGame)
        StartGameProcess(QString());
}
