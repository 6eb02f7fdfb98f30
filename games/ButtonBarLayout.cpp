#include "ButtonBarLayout.h"

#include <algorithm>

namespace {

constexpr double kLargeIconWidth = 660;
constexpr double kLargeIconHeight = 675;
constexpr double kIconCaptionGap = 25;
constexpr double kSmallIconSide = 300;
constexpr double kSmallIconLeft = 40;
constexpr double kSmallCaptionGap = 80;
constexpr double kStartButtonGap = 500;

// Pressed icons and captions move this far right and down, by button-image mode.
constexpr QPointF kPressedIconShift[] = {{20, 10}, {20, 0}, {10, 0}};
constexpr QPointF kPressedCaptionShift[] = {{20, 20}, {10, 0}, {10, 0}};

constexpr double kModeButtonLefts[] = {13350, 14340, 15330};
constexpr double kModeButtonGap = 60;
constexpr double kTimeDisplayLeft = 16650;
constexpr double kTimeDisplayGap = 60;

} // namespace

std::optional<ButtonBarLayout::Face> ButtonBarLayout::face(qint16 mode, QSizeF button, QSizeF caption) {
    Face face;
    switch (mode) {
    case LargeButtons: {
        const double iconTop = (button.height() - (caption.height() + kLargeIconHeight)) / 2;
        face.icon =
            QRectF((button.width() - kLargeIconWidth) / 2, iconTop, kLargeIconWidth, kLargeIconHeight);
        face.caption =
            QPointF((button.width() - caption.width()) / 2, iconTop + kLargeIconHeight + kIconCaptionGap);
        return face;
    }
    case SmallButtons:
        face.icon =
            QRectF(kSmallIconLeft, (button.height() - kSmallIconSide) / 2, kSmallIconSide, kSmallIconSide);
        face.caption = QPointF(kSmallIconSide + kSmallCaptionGap, (button.height() - caption.height()) / 2);
        return face;
    case CaptionOnly:
        // The icon is put out of sight as well as hidden.
        face.icon = QRectF(-2000, 0, 1, 1);
        face.iconVisible = false;
        face.caption =
            QPointF((button.width() - caption.width()) / 2, (button.height() - caption.height()) / 2);
        return face;
    default:
        return std::nullopt;
    }
}

QVector<std::optional<double>> ButtonBarLayout::lefts(double firstLeft, const QVector<double>& widths,
                                                      const QVector<bool>& onBar) {
    QVector<std::optional<double>> result(widths.size());
    if (widths.isEmpty())
        return result;
    result[0] = firstLeft;
    double x = firstLeft + widths[0];
    for (int i = 1; i < widths.size(); ++i) {
        if (i == StartButton || !onBar.value(i))
            continue;
        result[i] = x;
        x += widths[i];
    }
    if (StartButton < widths.size())
        result[StartButton] = x + kStartButtonGap;
    return result;
}

std::optional<ButtonBarLayout::Face> ButtonBarLayout::pressedFace(qint16 mode, QSizeF button,
                                                                  QSizeF caption) {
    std::optional<Face> pressed = face(mode, button, caption);
    if (pressed) {
        pressed->icon.translate(kPressedIconShift[mode - 1]);
        pressed->caption += kPressedCaptionShift[mode - 1];
    }
    return pressed;
}

QVector<double> ButtonBarLayout::modeButtonLefts(double modeButtonWidth,
                                                 const QVector<QPair<double, double>>& buttonSpans) {
    QVector<double> lefts(std::begin(kModeButtonLefts), std::end(kModeButtonLefts));
    const auto covers = [&](double left) {
        return std::any_of(buttonSpans.begin(), buttonSpans.end(), [&](const QPair<double, double>& span) {
            return left < span.second && span.first < left + modeButtonWidth;
        });
    };
    if (std::none_of(lefts.begin(), lefts.end(), covers))
        return lefts;
    double barEnd = 0;
    for (const QPair<double, double>& span : buttonSpans)
        barEnd = std::max(barEnd, span.second);
    const double shift = barEnd + kModeButtonGap - lefts.first();
    for (double& left : lefts)
        left += shift;
    return lefts;
}

double ButtonBarLayout::timeDisplayLeft(double modeButtonsRight) {
    return std::max(kTimeDisplayLeft, modeButtonsRight + kTimeDisplayGap);
}
