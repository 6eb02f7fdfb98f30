#pragma once

#include <QString>

namespace platform {

// The private per-user folder that holds all of the program's data: $FRASEWELL_DATA_ROOT when set,
// else ${XDG_DATA_HOME:-~/.local/share}/frasewell. Created with mode 0700 when missing. Never /tmp,
// which is shared between users and cleared at boot.
QString dataRoot();

// Whether the folder exists and this process may create files in it.
bool isWritableFolder(const QString& path);

// Folder of the running executable (App.Path), without a trailing "/"; $FRASEWELL_APP_PATH when set
// (tests, which install the program's files into a folder of their own).
QString appPath();

} // namespace platform
