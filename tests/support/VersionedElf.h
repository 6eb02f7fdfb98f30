#pragma once

#include "FileVersion.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace testsupport {

struct ElfLayout {
    bool is64 = true;
    bool bigEndian = false;
};

// A minimal ELF file: header and section table, no code. It holds a build-id note that the version
// reader must pass over and, with a version, the version note in the section the program reads.
QByteArray makeElf(const std::optional<platform::FileVersion>& version, ElfLayout layout = {});

// Writes an executable ELF file carrying "major.minor.build.revision" (no version for "").
bool writeVersionedExecutable(const QString& path, const QString& version);

} // namespace testsupport
