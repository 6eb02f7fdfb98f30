/*
 * Checks how the settings record is turned into text lines and back. FromLines has two ways to
 * deal with bad input: a number that fits its field but is not allowed becomes that setting's
 * default, while a missing, non-numeric or too large one makes it refuse the whole record. ToLines
 * writes one line per setting in a fixed order, which FromLines must be able to read again.
 */
#include "SetupSettings.h"

#include <gtest/gtest.h>

namespace {

// The order is colour, fall speed, then six switches; the tests address a setting by its index in
// this list.
const QStringList kDefaultLines = {"22074", "80", "1", "1", "1", "1", "1", "1"};
// Settings of a learner who changed every one of them.
const QStringList kChangedLines = {"255", "30", "0", "0", "0", "0", "0", "0"};

// The list is taken by value, so the shared constants stay unchanged. The line index counts from
// 0.
QStringList replaced(QStringList lines, int line, const QString& text) {
    lines[line] = text;
    return lines;
}

TEST(SetupSettings, TheDefaultsAndTheEmptyRecord) {
    const SetupSettings defaults = SetupSettings::Defaults();
    EXPECT_EQ(defaults, (SetupSettings{22074, 80, true, true, true, true, true, true}));
    EXPECT_EQ(defaults.ToLines(), kDefaultLines);
    // What the shared record holds before the settings file is read.
    EXPECT_EQ(SetupSettings{}.ToLines(), QStringList({"0", "0", "0", "0", "0", "0", "0", "0"}));
}

// The changed record differs from the defaults in every line, so a fallback is visible and cannot
// spill over unnoticed. Storing "0" as the speed must give 80 while the colour stays 255 and the
// switches stay 0.
TEST(SetupSettings, EachSettingKeepsTheValuesItAllowsAndReadsAnyOtherAsItsDefault) {
    const struct {
        int line;
        const char* stored;
        const char* read;
    } cases[] = {
        // BlockColor: a colour 0x00BBGGRR.
        {0, "0", "0"},
        {0, "16777215", "16777215"},
        {0, "16777216", "22074"},
        {0, "-1", "22074"},
        {0, "2147483647", "22074"},
        // FallSpeed: any tick a timer can run, also one the settings dialog does not offer.
        {1, "10", "10"},
        {1, "800", "800"},
        {1, "55", "55"},
        {1, "1", "1"},
        {1, "32767", "32767"},
        {1, "0", "80"},
        {1, "-80", "80"},
        // The six switches: 0 or 1.
        {2, "1", "1"},
        {2, "2", "1"},
        {3, "-1", "1"},
        {4, "1", "1"},
        {4, "32767", "1"},
        {5, "-32768", "1"},
        {6, "1", "1"},
        {6, "5", "1"},
        {7, "1", "1"},
        {7, "-3", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line + 1 << ": " << c.stored);
        const std::optional<SetupSettings> settings =
            SetupSettings::FromLines(replaced(kChangedLines, c.line, c.stored));
        // The record is dereferenced below, so a refused one has to stop the test here.
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->ToLines(), replaced(kChangedLines, c.line, c.read));
    }
}

// The field's width draws the line between the two outcomes: a speed of 32767 is kept, while 32768
// no longer fits 16 bits and nothing is read, not even the seven good lines.
TEST(SetupSettings, LinesThatDoNotHoldEverySettingInItsFieldAreNotRead) {
    const struct {
        const char* what;
        QStringList lines;
    } cases[] = {
        {"no lines", {}},
        {"seven lines", kDefaultLines.mid(0, 7)},
        {"a word", replaced(kDefaultLines, 2, "yes")},
        {"an empty line", replaced(kDefaultLines, 3, "")},
        {"a fraction", replaced(kDefaultLines, 1, "80.5")},
        {"a speed beyond 16 bits", replaced(kDefaultLines, 1, "32768")},
        {"a switch beyond 16 bits", replaced(kDefaultLines, 7, "40000")},
        {"a colour beyond 32 bits", replaced(kDefaultLines, 0, "4294967296")},
        {"key=value lines", {"publisher=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SetupSettings::FromLines(c.lines), std::nullopt);
    }
}

TEST(SetupSettings, WrittenLinesReadBackAsTheSameSettings) {
    // The records use both ends of the allowed ranges, and the last two have opposite alternating
    // switches, so that two neighbouring switches swapped on the way would show.
    const SetupSettings records[] = {
        SetupSettings::Defaults(),
        {0, 1, false, false, false, false, false, false},
        {0xFFFFFF, 32767, true, false, true, false, true, false},
        {0x0000C0, 55, false, true, false, true, false, true},
    };
    for (const SetupSettings& settings : records) {
        SCOPED_TRACE(settings.ToLines().join(' ').toStdString());
        EXPECT_EQ(SetupSettings::FromLines(settings.ToLines()), settings);
        // Lines after the settings are not theirs.
        EXPECT_EQ(SetupSettings::FromLines(settings.ToLines() << "publisher=1"), settings);
    }
}

} // namespace
