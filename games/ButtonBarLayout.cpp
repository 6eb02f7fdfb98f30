/*
 * Calculates places for the button bar without touching a widget. One part places the icon and
 * caption inside a button, at rest and pressed; the other places the function buttons, the mode
 * buttons and the time display along the bar. plan tries arrangements from the roomiest to the
 * tightest and returns the first that fits the bar's width, with two rows as the last resort. An
 * empty optional stands for an unknown mode or a button without a place, and lists keep such
 * entries so that their indexes still match the widths.
 */
#include "ButtonBarLayout.h"

#include <algorithm>

namespace {

constexpr double kLargeIconWidth = 660;
constexpr double kLargeIconHeight = 675;
constexpr double kIconCaptionGap = 25;
constexpr double kSmallIconSide = 300;
constexpr double kSmallIconLeft = 40;
constexpr double kSmallCaptionGap = 80;
// Gaps of a bar closed up: from its left edge, before Start, between the stacked mode buttons, and
// between mode buttons in a row (as their own places have them, 990 apart for 975 wide).
constexpr double kBarEdge = 60;
constexpr double kCloseGap = 60;
constexpr double kStackGap = 30;
constexpr double kModeButtonStep = 15;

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
        // Icon and caption are centred as one stack, but the gap between them is not counted in
        // its height. A button 1000 high with a caption 200 high puts the icon at 62.5 and the
        // caption at 762.5.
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
        // Measured from the button's left edge, not from the icon's: the caption starts at 380 and
        // the icon ends at 340, which leaves 40 between them.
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

// Button 0 and Start get a place whatever onBar says; any other button off the bar stays empty and
// takes no room. Start comes after all the others, wherever its index lies. From 60 with widths of
// 900 and button 1 off the bar, button 2 stands at 960.
QVector<std::optional<double>> ButtonBarLayout::lefts(double firstLeft, const QVector<double>& widths,
                                                      const QVector<bool>& onBar, double startGap) {
    QVector<std::optional<double>> result(widths.size());
    if (widths.isEmpty())
        return result;
    result[0] = firstLeft;
    double x = firstLeft + widths[0];
    for (int i = 1; i < widths.size(); ++i) {
        // value(i) gives false beyond the end of onBar, so a list that is too short counts as off
        // the bar.
        if (i == StartButton || !onBar.value(i))
            continue;
        result[i] = x;
        x += widths[i];
    }
    if (StartButton < widths.size())
        result[StartButton] = x + startGap;
    return result;
}

std::optional<ButtonBarLayout::Face> ButtonBarLayout::pressedFace(qint16 mode, QSizeF button,
                                                                  QSizeF caption) {
    std::optional<Face> pressed = face(mode, button, caption);
    if (pressed) {
        // The tables are indexed by mode - 1, which relies on the three modes being numbered 1 to
        // 3 in the tables' order. Other modes never get here, because face returned nothing for
        // them.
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
            // Both comparisons are strict, so a button that only touches a mode button's edge does
            // not cover it.
            return left < span.second && span.first < left + modeButtonWidth;
        });
    };
    if (std::none_of(lefts.begin(), lefts.end(), covers))
        return lefts;
    double barEnd = 0;
    for (const QPair<double, double>& span : buttonSpans)
        barEnd = std::max(barEnd, span.second);
    // The three move together and keep their spacing. A bar ending at 14000 gives a shift of 710
    // and lefts of 14060, 15050 and 16040. The shift is positive, because a covered mode button
    // means that some span ends right of 13350.
    const double shift = barEnd + kModeButtonGap - lefts.first();
    for (double& left : lefts)
        left += shift;
    return lefts;
}

double ButtonBarLayout::timeDisplayLeft(double modeButtonsRight) {
    // Stays at its own place until the mode buttons come too near: if they end at 17015, it moves
    // to 17075.
    return std::max(kTimeDisplayLeft, modeButtonsRight + kTimeDisplayGap);
}

namespace {

// The function buttons at those lefts, on one row at that top.
QVector<std::optional<QPointF>> atTop(const QVector<std::optional<double>>& lefts, double top) {
    QVector<std::optional<QPointF>> places;
    for (const std::optional<double>& left : lefts)
        places.append(left ? std::optional<QPointF>(QPointF(*left, top)) : std::nullopt);
    return places;
}

// The right edge of the last function button.
double rightOf(const QVector<std::optional<QPointF>>& buttons, const QVector<double>& widths) {
    // Stays 0 when no button has a place. Start counts here even when it is off the bar, as lefts
    // places it all the same.
    double right = 0;
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i])
            right = std::max(right, buttons[i]->x() + widths[i]);
    return right;
}

// Mode buttons in a row from left, edge to edge but for a small step.
QVector<QPointF> modeRow(double left, double top, double width) {
    return {{left, top}, {left + width + kModeButtonStep, top}, {left + 2 * (width + kModeButtonStep), top}};
}

} // namespace

ButtonBarLayout::BarPlan ButtonBarLayout::plan(const BarInput& in) {
    const double top = ButtonTop;
    const double modeWidth = in.modeButton.width();
    // Tests the right end of the mode buttons as well as that of the time display. The last mode
    // button stands for all three: it is the rightmost of a row and shares its left edge with the
    // others in a stack.
    const auto fits = [&](const BarPlan& plan) {
        const double modeRight =
            plan.modeButtons.last().x() + (plan.compactModeButtons ? CompactModeButton.width() : modeWidth);
        return std::max(modeRight, plan.timeDisplay.x() + in.timeWidth) <= in.barWidth;
    };

    BarPlan plan;
    // Holds for each arrangement on one row; only the two-row one replaces it.
    plan.height = barHeight(in.buttonHeight);
    plan.buttons = atTop(lefts(FirstButtonLeft, in.widths, in.onBar), top);
    QVector<QPair<double, double>> spans;
    // onBar is asked again because lefts also places button 0 and Start when they are off the bar,
    // and those must not push the mode buttons aside.
    for (int i = 0; i < plan.buttons.size(); ++i)
        if (plan.buttons[i] && in.onBar.value(i))
            spans.append({plan.buttons[i]->x(), plan.buttons[i]->x() + in.widths[i]});
    const QVector<double> modeLefts = modeButtonLefts(modeWidth, spans);
    plan.modeButtons = {{modeLefts[0], top}, {modeLefts[1], top}, {modeLefts[2], top}};
    plan.timeDisplay = {timeDisplayLeft(modeLefts.last() + modeWidth), top};
    if (fits(plan))
        return plan;

    // Closed up: from the bar's left edge, Start still after its gap.
    plan.buttons = atTop(lefts(kBarEdge, in.widths, in.onBar), top);
    double right = rightOf(plan.buttons, in.widths);
    plan.modeButtons = modeRow(right + kCloseGap, top, modeWidth);
    plan.timeDisplay = {plan.modeButtons.last().x() + modeWidth + kCloseGap, top};
    if (fits(plan))
        return plan;

    // Large buttons: Start close by, the mode buttons stacked as compact ones beside it.
    if (in.mode == LargeButtons) {
        plan.buttons = atTop(lefts(kBarEdge, in.widths, in.onBar, kCloseGap), top);
        // The gap is already included, so right is the left edge of the stacked column.
        right = rightOf(plan.buttons, in.widths) + kCloseGap;
        plan.compactModeButtons = true;
        const double step = CompactModeButton.height() + kStackGap;
        plan.modeButtons = {{right, top}, {right, top + step}, {right, top + 2 * step}};
        plan.timeDisplay = {right + CompactModeButton.width() + kCloseGap, top};
        if (fits(plan))
            return plan;
        // Taken back, since the two-row arrangement uses mode buttons of full width.
        plan.compactModeButtons = false;
    }

    // Two rows: the function buttons, then Start, the mode buttons and the time display.
    plan.buttons = atTop(lefts(kBarEdge, in.widths, in.onBar), top);
    const double second = top + in.buttonHeight + kCloseGap;
    // Replaces the place that lefts gave Start at the end of the first row.
    if (StartButton < plan.buttons.size())
        plan.buttons[StartButton] = QPointF(kBarEdge, second);
    // value gives 0 when there is no Start button, and the mode buttons then move up to the left.
    const double startWidth = in.widths.value(StartButton);
    plan.modeButtons = modeRow(kBarEdge + startWidth + kCloseGap, second, modeWidth);
    plan.timeDisplay = {plan.modeButtons.last().x() + modeWidth + kCloseGap, second};
    // top cancels out, which leaves two button heights and the gap between the rows: 2060 for
    // buttons 1000 high.
    plan.height = barHeight(second + in.buttonHeight - top);
    // Returned without a test of its width, as there is no tighter arrangement to turn to; it can
    // reach beyond barWidth.
    return plan;
}
