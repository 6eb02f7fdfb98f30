#pragma once

#include <QString>

namespace platform {

// Removes a file or a folder with everything in it, read-only folders included. Links are removed
// as links: nothing outside the folder is touched. True when nothing of it is left.
bool removeTree(const QString& path);

} // namespace platform
