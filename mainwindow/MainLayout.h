#pragma once

#include <QRectF>
#include <QSizeF>
#include <QtGlobal>
#include <array>
#include <optional>

// The main window's layout arithmetic, in twips: where the top bar, the two panels and the status
// line go for a client area, and how the right panel stacks its areas in page and exercise style.
namespace MainLayout {

constexpr double kSplitterWidth = 40;
constexpr double kMinPanelWidth = 600;
constexpr double kMinWindowWidth = 12000;
constexpr double kMinWindowHeight = 8250;
constexpr float kStartSplitRatio = 0.32f;
constexpr float kMinSplitRatio = 0.2f;
constexpr float kMaxSplitRatio = 0.4f;

constexpr double kQuizAreaHeight = 1650;
// Below the hint rows' last line, when they need more than the question area's design height.
constexpr double kHintBottomRoom = 90;
constexpr double kAnsAreaHeight = 1350;
// The info tabs over the right panel, numbered as their control arrays index them; NoTab stands for
// none (no tab taken as current, none drawn greyed).
enum InfoTab : qint16 { PracticeTab = 0, ErrorStatisticsTab = 1, ProgressTab = 2, ManualTab = 3, NoTab = 99 };
constexpr int kInfoTabCount = ManualTab + 1;
constexpr double kInfoTabTop = 180;
constexpr double kInfoTabWidth = 1200;
constexpr double kInfoTabHeight = 285;
constexpr double kInfoTabPitch = 1250;

struct FrameInput {
    double windowWidth = 0;
    double windowHeight = 0;
    double clientWidth = 0;
    double clientHeight = 0;
    double menuHeight = 0;   // the top bar, as the function-button layout sized it
    double statusHeight = 0; // the status line
    float splitRatio = kStartSplitRatio;
    bool minimised = false;
    // A maximised window cannot be enlarged: it is laid out in the size it has.
    bool maximised = false;
};

struct FramePlan {
    enum class Action {
        None,    // minimised: nothing is placed
        Enlarge, // the window is below its minimum: ask for newSize, the resize that follows lays it out
        Place,
    };
    Action action = Action::None;
    QSizeF newSize;
    QRectF status;
    QRectF menu; // its height is the input's
    QRectF left;
    std::optional<QRectF> right; // nullopt: too narrow, the right panel keeps its last place
};

FramePlan PlanFrame(const FrameInput& in);

// The split ratio for the splitter dragged to x (twips from the client area's left edge).
float SplitRatioAt(double x, double clientWidth);

// Design places inside the right panel's areas that the layout keeps. The question area grows when
// the hint rows need more lines than its design height holds, and the info area gives up as much,
// though never the height the exercise area needs: the hint rows give way to that need (their room),
// and the question area gives way below its design height when the need is larger than the rest.
struct RightInput {
    double width = 0; // picRight
    double height = 0;
    bool exerciseStyle = false;
    double webTop = 0;       // webMain in picInfoArea
    double mainAreaTop = 0;  // picMainArea in picInfoArea
    double hintTop = 0;      // picHint in picQuizArea
    double hintHeight = 0;   // what the hint rows show inside picHint
    double mainAreaNeed = 0; // what the exercise in play needs of picMainArea's height
    double inputLeft = 0;    // txtInput in picAnsArea
    double inputTop = 0;
};

struct RightPlan {
    double areaWidth = 0; // of all three areas
    QRectF infoArea;
    // Exercise style only: in page style the hidden areas keep their heights and places.
    std::optional<QRectF> quizArea;
    std::optional<QRectF> ansArea;
    std::array<double, kInfoTabCount> tabLeft{};
    QSizeF web;      // page style
    QSizeF mainArea; // exercise style
    QSizeF hint;     // exercise style
    QSizeF input;    // exercise style
};

RightPlan PlanRight(const RightInput& in);

// The height the hint rows may show in an exercise-style right panel of that height, in whole
// pixels, when the exercise area keeps its need.
double HintRoom(double rightHeight, double mainAreaTop, double hintTop, double mainAreaNeed);

} // namespace MainLayout
