#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// The learner's eight game settings as setup.set stores them: eight lines of decimal numbers, CP950
// text with CR LF line ends, in the order of the fields below.
struct SetupSettings {
    qint32 BlockColor = 22074; // 0x00BBGGRR
    qint16 FallSpeed = 80;     // tick of game mode A, ms
    qint16 ShowTranslation = 1;
    qint16 DynamicOrderHint = 1;
    qint16 ShowHint = 1;
    qint16 HintFlash = 1;
    qint16 AutoSound = 1;
    qint16 AutoExplain = 1;

    bool operator==(const SetupSettings&) const = default;
};

namespace SetupFile {

// The settings of a file's text; nullopt when it does not hold eight numbers that fit their fields
// (fewer lines, a line that is not an integer, a value out of range, a fall speed of 0 or less).
// Lines after the eighth are not read.
std::optional<SetupSettings> Parse(const QStringList& lines);
QStringList Format(const SetupSettings& settings);

// nullopt when the file cannot be read or does not parse.
std::optional<SetupSettings> Read(const QString& path);
// Replaces the file as a whole (a failed write leaves the old file); false when it cannot be written.
bool Write(const QString& path, const SetupSettings& settings);

} // namespace SetupFile
