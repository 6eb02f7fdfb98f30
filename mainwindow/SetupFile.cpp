/*
 * Moves the settings between disk and memory: mdlCommon handles the text lines, SetupSettings
 * their meaning, and an unreadable file ends as nullopt.
 */
#include "SetupFile.h"

#include "mdlCommon.h"

namespace SetupFile {

std::optional<SetupSettings> Read(const QString& path) {
    const std::optional<QStringList> lines = mdlCommon::ReadTextLines(path);
    return lines ? SetupSettings::FromLines(*lines) : std::nullopt;
}

bool Write(const QString& path, const SetupSettings& settings) {
    return mdlCommon::WriteTextLines(path, settings.ToLines());
}

} // namespace SetupFile
