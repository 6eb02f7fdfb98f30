// What an exercise leads to beyond the game: the explanation of a wrong word, the completion window
// and the uploads of the learner's records. Until those windows and records exist, a wrong word
// changes nothing and the end of a game leaves the main window usable.
#include "frmMain.h"

void frmMain::WrongWordProc(ExerciseGame::Mode, qint16, const QString&) {}

void frmMain::ShowCompleteMessage(const QString&) {
    setEnabled(true);
}

QString frmMain::QEVCreateErrorRecByMDB() {
    return {};
}

QString frmMain::QEVInsertErrstringProc(const QString&, const QString&, const QString&) {
    return {};
}

QString frmMain::QEVInsertProgressProc(const QString&, const QString&, const QString&, const QString&) {
    return {};
}
