#pragma once

#include "SetupSettings.h"

#include <QString>
#include <optional>

// setup.set: the learner's game settings as SetupSettings lays them out, one line each, CP950 text
// with CR LF line ends.
namespace SetupFile {

// nullopt when the file cannot be read or does not hold the settings.
std::optional<SetupSettings> Read(const QString& path);
// Replaces the file as a whole (a failed write leaves the old file); false when it cannot be written.
bool Write(const QString& path, const SetupSettings& settings);

} // namespace SetupFile
