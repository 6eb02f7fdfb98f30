#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace platform {

// The four numbers of a file version: major, minor, build, revision.
using FileVersion = std::array<quint32, 4>;

// Name of the ELF section that carries an executable's file version, as one ELF note: owner
// "Frasewell", type 1, four 32-bit numbers in the file's byte order (cmake/FrasewellVersion.cmake
// adds it to a program).
inline constexpr char kVersionSectionName[] = ".note.frasewell.version";
inline constexpr char kVersionNoteOwner[] = "Frasewell";
inline constexpr quint32 kVersionNoteType = 1;

// Reads the version embedded in an executable from its file, without running it. ELF files of
// either class and byte order. nullopt when the file cannot be read, is not ELF, or carries no
// version note.
std::optional<FileVersion> readFileVersion(const QString& path);

} // namespace platform
