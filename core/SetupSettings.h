#pragma once

#include <QStringList>
#include <QtGlobal>
#include <array>
#include <optional>

// The learner's eight game settings: the word-block colour, the speed of the words, the four hint
// switches, automatic reading aloud and automatic explanation. Their names, defaults and allowed
// values are declared once, in the table of SetupSettings.cpp, which also fixes their order in
// setup.set; a new setting is a field here and a row there.
//
// Value-initialised, the record is all zeros, as the shared record starts before the settings file
// is read; Defaults() gives the settings of a learner who never changed them.
struct SetupSettings {
    qint32 BlockColor = 0; // 0x00BBGGRR
    qint16 FallSpeed = 0;  // tick of game mode A, ms
    bool ShowTranslation = false;
    bool DynamicOrderHint = false;
    bool ShowHint = false;
    bool HintFlash = false;
    bool AutoSound = false;
    bool AutoExplain = false;

    bool operator==(const SetupSettings&) const = default;

    static SetupSettings Defaults();

    // The settings of setup.set's lines, one decimal number a line in the table's order; lines
    // after the last setting are not read. nullopt when the lines do not hold a number for every
    // setting that fits its field (32 bits for the colour, 16 for the others). A number that fits
    // but is not one the setting allows is read as that setting's default.
    static std::optional<SetupSettings> FromLines(const QStringList& lines);
    QStringList ToLines() const;
};

// The speeds the settings dialog offers, in its order: the text it shows, the tick of game mode A
// and the seconds a word block gives the time limit of modes B and C. A stored FallSpeed may be one
// the list does not offer: it ticks as stored, selects no row and leaves the time limit as it was.
struct FallSpeedChoice {
    const char* text; // UTF-8
    qint16 fallSpeed;
    double secondsPerWord;
};

inline constexpr std::array<FallSpeedChoice, 5> kFallSpeeds = {{
    {"非常快", 10, 2.0},
    {"快速", 30, 3.5},
    {"中等", 80, 5.0},
    {"緩慢", 250, 7.0},
    {"非常慢", 800, 10.0},
}};

// The row of kFallSpeeds that offers fallSpeed; nullopt when none does.
std::optional<int> FallSpeedRow(qint16 fallSpeed);
