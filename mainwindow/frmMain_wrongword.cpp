// A wrong word: its error counted, the exercise's node marked, and its explanation shown over the
// paused game.
#include "Mistakes.h"
#include "SharedState.h"
#include "frmMain.h"

#include <QTreeWidget>

using mdlCommon::State;

namespace {

constexpr qint16 kCompletedPicture = 5;
constexpr qint16 kAttemptedPicture = 6;

} // namespace

void frmMain::CountMistake(const QString& code) {
    Mistakes::Raise(State.ConnUserData, code);
}

void frmMain::MarkSelectedNode(Progress progress) {
    const qint16 picture = progress == Progress::Completed ? kCompletedPicture : kAttemptedPicture;
    SetTreeIcon(static_cast<qint16>(TreeNodeIndex(treMain->selectedItems().value(0))), picture, picture);
}

void frmMain::ShowWrongWord(const QString& page) {
    ShowErrorFormProc(QStringLiteral("錯誤說明"), QString(), page);
}
