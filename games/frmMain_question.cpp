// The question builders, as far as the node click needs them so far: the preview of an exercise
// and the question text.
#include "frmMain.h"

void frmMain::StartGameProcessInit1(const QString&) {}
void frmMain::StartGameProcessInit2(const QString&) {}
void frmMain::GetQuizHint(const QString&) {}
