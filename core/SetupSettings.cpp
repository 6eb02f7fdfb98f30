#include "SetupSettings.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <type_traits>

namespace {

struct Range {
    qint64 min;
    qint64 max;

    constexpr bool contains(qint64 value) const { return value >= min && value <= max; }
};

constexpr Range kLong{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
constexpr Range kInteger{std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
constexpr Range kSwitch{0, 1};

// One setting: the field of the record it names, the numbers its line of setup.set can hold, the
// values it allows, and its default.
struct Setting {
    Range stored;
    Range allowed;
    qint32 defaultValue;
    qint32 (*get)(const SetupSettings&);
    void (*set)(SetupSettings&, qint32);
};

template <auto Field> constexpr Setting setting(Range stored, Range allowed, qint32 defaultValue) {
    using Type = std::remove_cvref_t<decltype(SetupSettings{}.*Field)>;
    return {stored, allowed, defaultValue,
            [](const SetupSettings& s) { return static_cast<qint32>(s.*Field); },
            [](SetupSettings& s, qint32 value) { s.*Field = static_cast<Type>(value); }};
}

// In the order of setup.set's lines. The colour is 0x00BBGGRR. A fall speed that the settings dialog
// does not offer still ticks the game; one of 0 ms or less cannot. A switch is on at 1 and off at 0.
constexpr Setting kSettings[] = {
    setting<&SetupSettings::BlockColor>(kLong, {0, 0xFFFFFF}, 22074),
    setting<&SetupSettings::FallSpeed>(kInteger, {1, kInteger.max}, 80),
    setting<&SetupSettings::ShowTranslation>(kInteger, kSwitch, 1),
    setting<&SetupSettings::DynamicOrderHint>(kInteger, kSwitch, 1),
    setting<&SetupSettings::ShowHint>(kInteger, kSwitch, 1),
    setting<&SetupSettings::HintFlash>(kInteger, kSwitch, 1),
    setting<&SetupSettings::AutoSound>(kInteger, kSwitch, 1),
    setting<&SetupSettings::AutoExplain>(kInteger, kSwitch, 1),
};

} // namespace

SetupSettings SetupSettings::Defaults() {
    SetupSettings settings;
    for (const Setting& s : kSettings)
        s.set(settings, s.defaultValue);
    return settings;
}

std::optional<SetupSettings> SetupSettings::FromLines(const QStringList& lines) {
    if (lines.size() < static_cast<qsizetype>(std::size(kSettings)))
        return std::nullopt;
    SetupSettings settings;
    for (qsizetype i = 0; i < static_cast<qsizetype>(std::size(kSettings)); ++i) {
        const Setting& s = kSettings[i];
        bool ok = false;
        const qlonglong value = lines[i].trimmed().toLongLong(&ok);
        if (!ok || !s.stored.contains(value))
            return std::nullopt;
        s.set(settings, s.allowed.contains(value) ? static_cast<qint32>(value) : s.defaultValue);
    }
    return settings;
}

QStringList SetupSettings::ToLines() const {
    QStringList lines;
    for (const Setting& s : kSettings)
        lines << QString::number(s.get(*this));
    return lines;
}

std::optional<int> FallSpeedRow(qint16 fallSpeed) {
    const auto row = std::find_if(kFallSpeeds.begin(), kFallSpeeds.end(),
                                  [fallSpeed](const FallSpeedChoice& c) { return c.fallSpeed == fallSpeed; });
    if (row == kFallSpeeds.end())
        return std::nullopt;
    return static_cast<int>(row - kFallSpeeds.begin());
}
