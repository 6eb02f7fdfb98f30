#pragma once

#include <QIcon>

// The program's icon, drawn from our artwork at the sizes that window managers, task switchers and
// window lists ask for. Each program gives it to its application object, so that every window it
// shows (dialogs and system boxes too) carries it.
QIcon ProgramIcon();
