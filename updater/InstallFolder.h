#pragma once

#include <QString>
#include <optional>

// Where the trainer is installed, as the updater finds it. The trainer writes its install folder as
// line 1 of setup.txt in the updater folder at every start.
namespace InstallFolder {

// Line 1 of setupFile, a trailing "\r" taken off, when it names an existing folder by an absolute
// path; else ownFolder (the updater's own folder) when Frasewell lies in it; else none. The root
// folder never counts: nothing is ever unpacked into "/".
std::optional<QString> Find(const QString& setupFile, const QString& ownFolder);

} // namespace InstallFolder
