/*
 * Computes where the main window's parts go, from measurements passed in and without touching a
 * widget. PlanFrame divides the window into menu, status line and two panels, and PlanRight
 * divides the right panel's size again. HintRoom shares its arithmetic with PlanRight, so a hint
 * can be sized before the panel is laid out.
 */
#include "MainLayout.h"

#include "Twips.h"

#include <algorithm>
#include <cmath>

namespace MainLayout {

namespace {

// A window smaller than its contents still gets a layout: sizes never go below 0.
double atLeastZero(double value) {
    return std::max(0.0, value);
}

// Heights that the exercise area takes its pixels from are whole pixels, so that it keeps its need.
double wholePixelsBelow(double twips) {
    return std::floor(twips / TwipsPerPixel) * TwipsPerPixel;
}

// What an exercise-style panel leaves the question area when the exercise area has its need.
double quizShare(double rightHeight, double mainAreaTop, double mainAreaNeed) {
    // The result is negative when the panel is too low for both areas; callers apply their own
    // lower bound.
    return wholePixelsBelow(rightHeight - kAnsAreaHeight - mainAreaTop - mainAreaNeed);
}

} // namespace

FramePlan PlanFrame(const FrameInput& in) {
    FramePlan plan;
    if (in.minimised)
        return plan;
    // One dimension is corrected per call, width first: a window too small both ways needs a
    // second plan for its height.
    if (!in.maximised && in.windowWidth < kMinWindowWidth) {
        plan.action = FramePlan::Action::Enlarge;
        plan.newSize = {kMinWindowWidth, in.windowHeight};
        return plan;
    }
    if (!in.maximised && in.windowHeight < kMinWindowHeight) {
        plan.action = FramePlan::Action::Enlarge;
        plan.newSize = {in.windowWidth, kMinWindowHeight};
        return plan;
    }

    plan.action = FramePlan::Action::Place;
    plan.status = {0, atLeastZero(in.clientHeight - in.statusHeight), in.clientWidth, in.statusHeight};
    plan.menu = {0, 0, in.clientWidth, in.menuHeight};
    const double left = std::max((in.clientWidth - kSplitterWidth) * in.splitRatio, kMinPanelWidth);
    const double top = in.menuHeight;
    const double height = atLeastZero(in.clientHeight - top - in.statusHeight);
    plan.left = {0, top, left, height};
    const double right = in.clientWidth - kSplitterWidth - left;
    // In a client area too narrow for two panels the left one keeps its minimum width and no right
    // panel is planned.
    if (right >= kMinPanelWidth)
        plan.right = QRectF(left + kSplitterWidth, top, right, height);
    return plan;
}

float SplitRatioAt(double x, double clientWidth) {
    // A client width of zero or less gives the minimum ratio instead of a division by zero.
    const float ratio = clientWidth > 0 ? static_cast<float>(x / clientWidth) : kMinSplitRatio;
    return std::clamp(ratio, kMinSplitRatio, kMaxSplitRatio);
}

RightPlan PlanRight(const RightInput& in) {
    RightPlan plan;
    plan.areaWidth = in.width;
    // Tabs are aligned to the right edge: with three tabs, a pitch of 100 and a width of 1000 they
    // start at 700, 800 and 900.
    for (int i = 0; i < kInfoTabCount; ++i)
        plan.tabLeft[i] = in.width - (kInfoTabCount - i) * kInfoTabPitch;

    if (!in.exerciseStyle) {
        plan.infoArea = {0, 0, in.width, in.height};
        plan.web = {in.width, atLeastZero(in.height - in.webTop)};
        return plan;
    }
    // The outer max puts the hint before the exercise area: if the share is 500 but the hint needs
    // 600, the question area gets 600 and the exercise area falls short of its need.
    const double quizHeight =
        std::max(std::min(kQuizAreaHeight, quizShare(in.height, in.mainAreaTop, in.mainAreaNeed)),
                 in.hintTop + in.hintHeight + kHintBottomRoom);
    const double infoHeight = atLeastZero(in.height - kAnsAreaHeight - quizHeight);
    plan.infoArea = {0, 0, in.width, infoHeight};
    plan.quizArea = QRectF(0, infoHeight, in.width, quizHeight);
    plan.ansArea = QRectF(0, infoHeight + quizHeight, in.width, kAnsAreaHeight);
    plan.mainArea = {in.width, atLeastZero(infoHeight - in.mainAreaTop)};
    plan.hint = {in.width, atLeastZero(quizHeight - in.hintTop)};
    plan.input = {atLeastZero(in.width - in.inputLeft), atLeastZero(kAnsAreaHeight - in.inputTop)};
    return plan;
}

double HintRoom(double rightHeight, double mainAreaTop, double hintTop, double mainAreaNeed) {
    // A hint no higher than this keeps PlanRight's lower bound within the share, so the exercise
    // area gets its full need; a negative result means there is no room.
    return quizShare(rightHeight, mainAreaTop, mainAreaNeed) - hintTop - kHintBottomRoom;
}

} // namespace MainLayout
