#pragma once

#include <QString>

namespace mdlShell {

// The system's platform id, major and minor version joined by "." (here the kernel's version after
// a platform id of our own, so never Windows 7's "2.6.1").
QString GetOSVersion();

} // namespace mdlShell
