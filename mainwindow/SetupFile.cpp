#include "SetupFile.h"

#include "mdlCommon.h"

#include <limits>

namespace SetupFile {

namespace {

constexpr int kLineCount = 8;

template <class T> std::optional<T> number(const QString& line) {
    bool ok = false;
    const qlonglong value = line.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(value);
}

} // namespace

std::optional<SetupSettings> Parse(const QStringList& lines) {
    if (lines.size() < kLineCount)
        return std::nullopt;

    const std::optional<qint32> color = number<qint32>(lines[0]);
    qint16 values[kLineCount - 1];
    for (int i = 1; i < kLineCount; ++i) {
        const std::optional<qint16> value = number<qint16>(lines[i]);
        if (!value)
            return std::nullopt;
        values[i - 1] = *value;
    }
    // A tick of 0 ms or less cannot run a game.
    if (!color || values[0] <= 0)
        return std::nullopt;
    return SetupSettings{*color, values[0], values[1], values[2], values[3], values[4], values[5], values[6]};
}

QStringList Format(const SetupSettings& s) {
    QStringList lines;
    for (qint32 value :
         {s.BlockColor, qint32(s.FallSpeed), qint32(s.ShowTranslation), qint32(s.DynamicOrderHint),
          qint32(s.ShowHint), qint32(s.HintFlash), qint32(s.AutoSound), qint32(s.AutoExplain)})
        lines << QString::number(value);
    return lines;
}

std::optional<SetupSettings> Read(const QString& path) {
    const std::optional<QStringList> lines = mdlCommon::ReadTextLines(path);
    return lines ? Parse(*lines) : std::nullopt;
}

bool Write(const QString& path, const SetupSettings& settings) {
    return mdlCommon::WriteTextLines(path, Format(settings));
}

} // namespace SetupFile
