#pragma once

#include <QString>
#include <QStringList>

// What the remover of an installation takes away. An installation is its install folder (the
// programs, their settings, giz/ and ui/) and, for the user, a desktop entry with its icon under the
// XDG data home. The learner's data root, and anything the learner put beside the program, is
// never touched.
namespace InstallRemoval {

// Removes the program's own files from installFolder, the folder itself once nothing else is left
// in it, and the desktop entry and icon under dataHome when the entry starts this installation's
// program (another installation's entry stays). A folder that holds no program file Frasewell is
// not an installation: nothing is removed. Returns what could not be removed, each with the
// reason; empty when all is gone.
QStringList Remove(const QString& installFolder, const QString& dataHome);

// The user's XDG data home: $XDG_DATA_HOME when it names an absolute path, else ~/.local/share.
QString DataHome();

// Where the installation registers its desktop entry and icon, under the data home.
QString DesktopEntryPath(const QString& dataHome);
QString IconPath(const QString& dataHome);

} // namespace InstallRemoval
