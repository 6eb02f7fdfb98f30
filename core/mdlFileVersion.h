#pragma once

#include <QString>

namespace mdlFileVersion {

// The file version embedded in an executable as "major.minor.build.revision" (3.1407.141.0), or ""
// when the file cannot be read or carries no version.
QString GetFileVersion(const QString& path);

// Orders two such versions part by part as numbers (build 99 comes before build 141); an empty
// version comes before any other. Negative, 0 or positive as a is older than, equal to or newer
// than b.
int CompareFileVersions(const QString& a, const QString& b);

} // namespace mdlFileVersion
