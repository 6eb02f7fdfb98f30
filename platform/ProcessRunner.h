#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Programs are started with an argument list, never through a shell: every argument reaches the
// program as it is, whatever blanks, quotes or shell characters it holds.

// Starts the program in workingFolder and lets it run on its own. False when it cannot be started.
bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder);

// Runs the program in workingFolder (empty: the current one) with its output discarded, and lets
// window events run until it ends. Its exit code; nullopt when it could not be started or did not
// end by itself (killed by a signal).
std::optional<int> runAndWait(const QString& program, const QStringList& arguments,
                              const QString& workingFolder = {});

} // namespace platform
