#pragma once

#include <QString>

// The system's own message box, as the updater shows its few messages. buttons holds the box's
// flags as the system knows them: 64 the information icon, 48 the exclamation icon, 4096 modal to
// the whole system (kept above every other window). Only the OK button is offered; the call
// returns once it has been pressed.
void MsgBox(const QString& prompt, int buttons, const QString& title);
