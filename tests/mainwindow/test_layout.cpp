/*
 * Checks the main window's layout on two levels. The first tests feed sizes in twips to PlanFrame,
 * SplitRatioAt and PlanRight and compare the plans with worked numbers; the later ones feed the
 * live window's sizes to the same PlanFrame and compare the widgets with the result in pixels. A
 * wrong formula therefore shows in the first group, a window that does not follow its plan in the
 * second. The remaining tests cover the state after the set-up, the last course, the menus and the
 * delayed set-up at start-up.
 */
#include "BrowserView.h"
#include "MainFormTest.h"
#include "MainLayout.h"
#include "PointerClick.h"
#include "Twips.h"
#include "mdlRegistry.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using MainLayout::FramePlan;
using mdlCommon::State;

using PlayState = ExerciseSession::PlayState;

namespace {

// ---- The arithmetic, in twips ------------------------------------------------------------------

TEST(MainLayoutTest, FrameForAClientArea) {
    // The inputs are window width and height, client width and height, bar height, status height,
    // split ratio, minimised and maximised. In the usual split the left panel gets (12000 - 40) x
    // 0.32 = 3827.2, the right one starts 40 further on at 3867.2 and takes the remaining 8132.8,
    // and both are 8550 - 1190 - 330 = 7030 high.
    const struct {
        const char* name;
        MainLayout::FrameInput in;
        FramePlan::Action action;
        // Compared only for Enlarge. One plan corrects one dimension: a window of 9000 by 6000 is
        // planned as 12000 by 6000, and its height is left for a later plan, as the row with a
        // height of 8235 shows.
        QSizeF newSize;
        QRectF left;
        // No value means that the right panel is not to be moved. With a client width of 1000 the
        // left panel is raised to 600, which leaves 1000 - 640 = 360 for the right one, less than
        // its minimum of 600.
        std::optional<QRectF> right;
    } cases[] = {
        {"usual split",
         {12000, 9000, 12000, 8550, 1190, 330, 0.32f, false, true},
         FramePlan::Action::Place,
         {},
         {0, 1190, 3827.2, 7030},
         QRectF(3867.2, 1190, 8132.8, 7030)},
        {"wide window, small bar",
         {28800, 16200, 28800, 15750, 500, 330, 0.4f, false, true},
         FramePlan::Action::Place,
         {},
         {0, 500, 11504, 14920},
         QRectF(11544, 500, 17256, 14920)},
        {"left panel never below 600",
         {12000, 9000, 1500, 8550, 1190, 330, 0.32f, false, true},
         FramePlan::Action::Place,
         {},
         {0, 1190, 600, 7030},
         QRectF(640, 1190, 860, 7030)},
        {"right panel below 600 keeps its place",
         {12000, 9000, 1000, 8550, 1190, 330, 0.32f, false, true},
         FramePlan::Action::Place,
         {},
         {0, 1190, 600, 7030},
         std::nullopt},
        {"too narrow: widened",
         {11985, 9000, 11985, 8550, 1190, 330, 0.32f, false, false},
         FramePlan::Action::Enlarge,
         {12000, 9000},
         {},
         std::nullopt},
        {"too low: heightened",
         {13000, 8235, 13000, 7800, 1190, 330, 0.32f, false, false},
         FramePlan::Action::Enlarge,
         {13000, 8250},
         {},
         std::nullopt},
        {"too small: widened first",
         {9000, 6000, 9000, 5500, 1190, 330, 0.32f, false, false},
         FramePlan::Action::Enlarge,
         {12000, 6000},
         {},
         std::nullopt},
        {"maximised on a small screen: laid out as it is",
         {9000, 6000, 9000, 5500, 1190, 330, 0.32f, false, true},
         FramePlan::Action::Place,
         {},
         {0, 1190, 2867.2, 3980},
         QRectF(2907.2, 1190, 6092.8, 3980)},
        {"no room below the bar",
         {9000, 1200, 9000, 1000, 1190, 330, 0.32f, false, true},
         FramePlan::Action::Place,
         {},
         {0, 1190, 2867.2, 0},
         QRectF(2907.2, 1190, 6092.8, 0)},
        {"minimised",
         {12000, 9000, 12000, 8550, 1190, 330, 0.32f, true, false},
         FramePlan::Action::None,
         {},
         {},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FramePlan plan = MainLayout::PlanFrame(c.in);
        ASSERT_EQ(plan.action, c.action);
        if (c.action == FramePlan::Action::Enlarge) {
            EXPECT_EQ(plan.newSize, c.newSize);
        }
        // The rectangles mean something only in a plan to place the panels, so the Enlarge and
        // None rows end here.
        if (c.action != FramePlan::Action::Place)
            continue;
        EXPECT_EQ(plan.menu, QRectF(0, 0, c.in.clientWidth, c.in.menuHeight));
        // The status line sits at the bottom of the client area, but its top is never negative.
        // Both panels end above it, and their height stops at 0: in the row without room, 1000 -
        // 1190 - 330 would be -520.
        EXPECT_EQ(plan.status, QRectF(0, std::max(0.0, c.in.clientHeight - c.in.statusHeight),
                                      c.in.clientWidth, c.in.statusHeight));
        // Widths that come from the split ratio carry the rounding of a float such as 0.32f and
        // need a tolerance; tops and heights are sums of whole numbers and are compared exactly.
        EXPECT_NEAR(plan.left.width(), c.left.width(), 1e-3);
        EXPECT_EQ(plan.left.topLeft(), c.left.topLeft());
        EXPECT_EQ(plan.left.height(), c.left.height());
        ASSERT_EQ(plan.right.has_value(), c.right.has_value());
        if (c.right) {
            EXPECT_NEAR(plan.right->left(), c.right->left(), 1e-3);
            EXPECT_NEAR(plan.right->width(), c.right->width(), 1e-3);
            EXPECT_EQ(plan.right->top(), c.right->top());
            EXPECT_EQ(plan.right->height(), c.right->height());
            // The 40-twip gap between the panels is the splitter.
            EXPECT_NEAR(plan.right->left() - plan.left.right(), 40, 1e-3);
        }
    }
}

TEST(MainLayoutTest, SplitterKeepsTheRatioBetweenOneFifthAndTwoFifths) {
    // The ratio is x divided by the client width, held between 0.2 and 0.4: 3600 of 12000 gives
    // 0.3, 11000 of 12000 is cut to 0.4 and -300 is raised to 0.2. A client width of 0 gives the
    // lower bound.
    const struct {
        double x;
        double clientWidth;
        float ratio;
    } cases[] = {
        {0, 12000, 0.2f},    {2000, 12000, 0.2f},  {2400, 12000, 0.2f}, {3600, 12000, 0.3f},
        {4800, 12000, 0.4f}, {11000, 12000, 0.4f}, {-300, 12000, 0.2f}, {100, 0, 0.2f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MainLayout::SplitRatioAt(c.x, c.clientWidth), c.ratio)
            << c.x << " of " << c.clientWidth;

    // Dragged to the far left, the panel gets 0.2 of the client width less 40, never below 600.
    MainLayout::FrameInput in{30000, 16000, 30000, 15000, 1190, 330, MainLayout::SplitRatioAt(0, 30000),
                              false, true};
    EXPECT_NEAR(MainLayout::PlanFrame(in).left.width(), 0.2 * 29960, 1e-2);
    // (2000 - 40) x 0.2 would be 392, so the minimum of 600 decides here, whereas the client width
    // of 30000 above gives 5992.
    in.clientWidth = 2000;
    in.splitRatio = MainLayout::SplitRatioAt(0, 2000);
    EXPECT_EQ(MainLayout::PlanFrame(in).left.width(), 600);
}

TEST(MainLayoutTest, RightPanelInBothStyles) {
    // The tops and lefts are offsets inside the parent area, and each is taken off the size that
    // is left: the web view gets 7000 - 540 = 6460 in height, and the input box gets 8000 - 120 =
    // 7880 by 1350 - 120 = 1230.
    MainLayout::RightInput in;
    in.width = 8000;
    in.height = 7000;
    in.webTop = 540;
    in.mainAreaTop = 570;
    in.hintTop = 60;
    in.inputLeft = 120;
    in.inputTop = 120;

    const MainLayout::RightPlan page = MainLayout::PlanRight(in);
    EXPECT_EQ(page.infoArea, QRectF(0, 0, 8000, 7000));
    EXPECT_EQ(page.web, QSizeF(8000, 6460));
    EXPECT_FALSE(page.quizArea.has_value());
    EXPECT_EQ(page.areaWidth, 8000);

    // The lower 3000 twips are split into a question area of 1650 and an answer area of 1350. The
    // info area keeps 7000 - 3000 = 4000, of which the exercise area gets 4000 - 570 = 3430.
    in.exerciseStyle = true;
    const MainLayout::RightPlan exercise = MainLayout::PlanRight(in);
    EXPECT_EQ(exercise.infoArea, QRectF(0, 0, 8000, 4000)); // the right panel less 3000
    EXPECT_EQ(exercise.quizArea, QRectF(0, 4000, 8000, 1650));
    EXPECT_EQ(exercise.ansArea, QRectF(0, 5650, 8000, 1350));
    EXPECT_EQ(exercise.mainArea, QSizeF(8000, 3430));
    EXPECT_EQ(exercise.hint, QSizeF(8000, 1590));
    EXPECT_EQ(exercise.input, QSizeF(7880, 1230));

    // Hint rows of more lines than the question area holds: it grows below them, the info area and
    // the exercise area give up as much, and the answer area keeps its height at the bottom.
    const struct {
        double hintHeight;
        double quizHeight;
    } hints[] = {{1500, 1650}, {1501, 1651}, {2250, 2400}};
    // The question area is the hint height plus 150, but at least 1650, so 1500 is the last height
    // that changes nothing and 1501 the first that makes it grow. At 2250 it is 2400 high and
    // starts at 5650 - 2400 = 3250, which leaves the exercise area 3250 - 570 = 2680.
    for (const auto& h : hints) {
        SCOPED_TRACE(h.hintHeight);
        in.hintHeight = h.hintHeight;
        const MainLayout::RightPlan grown = MainLayout::PlanRight(in);
        EXPECT_EQ(grown.quizArea, QRectF(0, 5650 - h.quizHeight, 8000, h.quizHeight));
        EXPECT_EQ(grown.ansArea, QRectF(0, 5650, 8000, 1350));
        EXPECT_EQ(grown.hint, QSizeF(8000, h.quizHeight - 60));
        EXPECT_EQ(grown.mainArea, QSizeF(8000, 5650 - h.quizHeight - 570));
    }
    // Takes the grown question area back before the input is used again; the exercise style stays
    // on.
    in.hintHeight = 0;

    // The four tabs end 50 twips before the right edge, 50 twips apart, whatever the width.
    for (double width : {5000.0, 8000.0, 8132.8, 17256.0}) {
        // At a width of 8000 the last tab starts at 8000 - 50 - 1200 = 6750 and the others at
        // 5500, 4250 and 3000.
        in.width = width;
        const MainLayout::RightPlan plan = MainLayout::PlanRight(in);
        EXPECT_NEAR(plan.tabLeft[3] + MainLayout::kInfoTabWidth, width - 50, 1e-6) << width;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(plan.tabLeft[i + 1] - plan.tabLeft[i], 1250) << width;
    }
}

// ---- The real window ---------------------------------------------------------------------------

using MainWindowLayoutTest = MainFormTest;

// Expected rectangles go through TwipsRect, so fractions of a pixel are settled by one rule for
// every widget compared.
QRect pixelsOf(const QRectF& twips) {
    return TwipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}

// Plans from the window's present sizes, including the current heights of the bar and the status
// line. The last two inputs say not minimised and maximised, so the plan places the panels even on
// a small screen; the result therefore holds only for a maximised window.
MainLayout::FramePlan planOf(const frmMain& form) {
    const QWidget* client = form.centralWidget();
    return MainLayout::PlanFrame({PixelsToTwips(form.width()), PixelsToTwips(form.height()),
                                  PixelsToTwips(client->width()), PixelsToTwips(client->height()),
                                  TwipsGeometry(form.picMenu).height(),
                                  TwipsGeometry(form.stbStatus).height(), form.SplitRatio, false, true});
}

// Shared by the window tests after each change of layout. It returns void because the ASSERT
// macros need that, and it checks that the right panel has a place before reading it.
void expectFrameAsPlanned(const frmMain& form) {
    const FramePlan plan = planOf(form);
    ASSERT_EQ(plan.action, FramePlan::Action::Place);
    ASSERT_TRUE(plan.right.has_value());
    EXPECT_EQ(form.picMenu->geometry(), pixelsOf(plan.menu));
    EXPECT_EQ(form.picLeft->geometry(), pixelsOf(plan.left));
    EXPECT_EQ(form.picRight->geometry(), pixelsOf(*plan.right));
    EXPECT_EQ(form.stbStatus->geometry(), pixelsOf(plan.status));
    EXPECT_EQ(form.treMain->geometry(),
              QRect(50, 40, form.picLeft->width() - 50, form.picLeft->height() - 40)); // design (750, 600)
}

TEST_F(MainWindowLayoutTest, WidgetsLandWhereTheArithmeticSays) {
    EXPECT_EQ(form->windowTitle(), "Frasewell");
    EXPECT_FLOAT_EQ(form->SplitRatio, 0.32f);
    expectFrameAsPlanned(*form);

    // Page style after the set-up.
    EXPECT_TRUE(form->picQuizArea->isHidden());
    EXPECT_EQ(form->picInfoArea->geometry(), QRect(QPoint(), form->picRight->size()));
    EXPECT_TRUE(form->picMainArea->isHidden());
    EXPECT_FALSE(form->webMain->isHidden());
    // 540 twips are 36 pixels, at 15 twips to the pixel.
    EXPECT_EQ(form->webMain->geometry(),
              QRect(0, 36, form->picRight->width(), form->picRight->height() - 36));
    EXPECT_TRUE(samePicture(form->picInfoArea->pixmap(), form->imgCapTmp[0]));
    for (int i = 0; i < 4; ++i) {
        const QRectF tab = TwipsGeometry(form->picInfoMenu[i]);
        // The place is counted from the right edge: tab 3 starts 1250 before it and, being 1200
        // wide, ends 50 short of it.
        EXPECT_EQ(tab, QRectF(TwipsGeometry(form->picInfoArea).width() - (4 - i) * 1250, 180, 1200, 285));
    }

    // Exercise style: three stacked areas.
    form->SetRightAreaStyle(true, true);
    const QRectF right = TwipsGeometry(form->picRight);
    EXPECT_EQ(TwipsGeometry(form->picInfoArea), QRectF(0, 0, right.width(), right.height() - 3000));
    EXPECT_EQ(TwipsGeometry(form->picQuizArea), QRectF(0, right.height() - 3000, right.width(), 1650));
    EXPECT_EQ(TwipsGeometry(form->picAnsArea), QRectF(0, right.height() - 1350, right.width(), 1350));
    EXPECT_EQ(TwipsGeometry(form->picMainArea), QRectF(0, 570, right.width(), right.height() - 3570));
    // The input offset of 120 twips is 8 pixels; the box runs from there to the right and bottom
    // edges of the answer area.
    EXPECT_EQ(form->txtInput->geometry(),
              QRect(8, 8, form->picAnsArea->width() - 8, form->picAnsArea->height() - 8));
    EXPECT_TRUE(form->webMain->isHidden());
    EXPECT_FALSE(form->picMainArea->isHidden());
    EXPECT_TRUE(samePicture(form->picInfoArea->pixmap(), form->imgCapTmp[1]));

    // The quick switch back to a page changes only the info area's height.
    form->SetRightAreaStyle(false, false);
    EXPECT_EQ(TwipsGeometry(form->picInfoArea).height(), right.height());
    EXPECT_EQ(TwipsGeometry(form->webMain).height(), right.height() - 540);
    EXPECT_TRUE(form->picQuizArea->isHidden());
    EXPECT_FALSE(form->webMain->isHidden());
    EXPECT_TRUE(samePicture(form->picInfoArea->pixmap(), form->imgCapTmp[0]));
}

TEST_F(MainWindowLayoutTest, DraggingTheSplitterMovesThePanels) {
    QWidget* client = form->centralWidget();
    // Sends the event straight to the central widget, and handling is finished when sendEvent
    // returns, so the checks need no wait. In a move the button is NoButton and the buttons still
    // held go into the last argument.
    const auto send = [client](QEvent::Type type, QPointF at, Qt::MouseButton button,
                               Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, client->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(client, &event);
    };
    const struct {
        const char* name;
        Qt::MouseButton button;
        double toX;
        float ratio;
    } cases[] = {
        {"far left", Qt::LeftButton, 0, 0.2f},
        {"far right with the right button", Qt::RightButton, client->width() - 1.0, 0.4f},
        {"in between", Qt::LeftButton, client->width() * 0.3, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF gap(form->picLeft->geometry().right() + 1, 200); // first pixel after the left panel
        // No child may cover the gap, or a real press there would go to that child and not to the
        // central widget.
        ASSERT_EQ(client->childAt(gap.toPoint()), nullptr);
        send(QEvent::MouseButtonPress, gap, c.button, c.button);
        send(QEvent::MouseMove, QPointF(c.toX, 200), Qt::NoButton, c.button);
        send(QEvent::MouseButtonRelease, QPointF(c.toX, 200), c.button, Qt::NoButton);
        EXPECT_NEAR(form->SplitRatio, c.ratio, 1e-4);
        EXPECT_FALSE(form->SplitterDragging);
        expectFrameAsPlanned(*form);
    }
    // A move without a press is no drag, nor is a press on the status line that reaches the window.
    const float ratio = form->SplitRatio;
    send(QEvent::MouseMove, QPointF(10, 200), Qt::NoButton, Qt::NoButton);
    QMouseEvent onStatus(QEvent::MouseButtonPress, QPointF(5, 5), form->stbStatus->mapToGlobal(QPointF(5, 5)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->stbStatus, &onStatus);
    // Sent with the left button held, so it differs from a real drag only in where the press was
    // made.
    send(QEvent::MouseMove, QPointF(10, 200), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(form->SplitterDragging);
    EXPECT_EQ(form->SplitRatio, ratio);
}

// The menu index counts from 0 and ButtonImageMode from 1. Only the first choice has the high bar
// of 1190; the other two use 500, and both panels must start at the lower edge of the bar. The
// large mode comes last, so each row really changes the mode that the row before left.
TEST_F(MainWindowLayoutTest, ButtonImageModeMovesBothPanels) {
    const struct {
        qint16 index;
        double barHeight;
    } cases[] = {{1, 500}, {2, 500}, {0, 1190}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        form->mnuButtonImages[c.index]->trigger();
        EXPECT_EQ(form->ButtonImageMode, c.index + 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(form->mnuButtonImages[i]->isChecked(), i == c.index);
        EXPECT_EQ(TwipsGeometry(form->picMenu).height(), c.barHeight);
        EXPECT_EQ(TwipsGeometry(form->picLeft).top(), c.barHeight);
        EXPECT_EQ(TwipsGeometry(form->picRight).top(), c.barHeight);
        expectFrameAsPlanned(*form);
        // No course yet: only buttons 0 and 10 can be used.
        for (int i = 0; i <= 10; ++i)
            EXPECT_EQ(form->picMenus[i]->isEnabled(), i == 0 || i == 10) << "button " << i;
    }
}

// On the screens of learners, down to the window's smallest size, in each button-image mode: every
// control of the top bar lies whole inside the bar and the window, and a click at its centre reaches
// it; a click on a mode button chooses the mode.
TEST_F(MainWindowLayoutTest, EveryControlOfTheTopBarCanBeSeenAndClickedOnEveryScreen) {
    for (const QSize screen :
         {testsupport::kWindow1280x800, testsupport::kWindow1366x768, testsupport::kSmallestWindow}) {
        ASSERT_TRUE(maximiseAs(screen));
        for (int imageMode = 0; imageMode < 3; ++imageMode) {
            SCOPED_TRACE(testing::Message()
                         << screen.width() << "x" << screen.height() << ", button images " << imageMode + 1);
            form->mnuButtonImages[imageMode]->trigger();
            const QRect bar(form->picMenu->mapTo(form, QPoint(0, 0)), form->picMenu->size());
            // A bar that sticks out of the window would make the checks of the single controls
            // meaningless, so the test stops here.
            ASSERT_TRUE(form->rect().contains(bar));
            expectFrameAsPlanned(*form);

            QList<QWidget*> controls;
            for (int i = 0; i <= 10; ++i)
                if (i != ButtonBarLayout::UncaptionedButton)
                    controls << form->picMenus[i];
            for (EventLabel* button : form->picGameType)
                controls << button;
            // Starts with a mode other than the current one and ends with mode 0, so each pass
            // over the button images begins from the same mode and each click has something to
            // change.
            for (int mode : {1, 2, 0}) {
                QWidget* found = testsupport::clickAt(form, form->picGameType[mode], form->picMenu);
                EXPECT_TRUE(found && (found == form->picGameType[mode] ||
                                      form->picGameType[mode]->isAncestorOf(found)));
                // Relies on the three modes being consecutive values that start with FallingWords,
                // in the order of the buttons.
                EXPECT_EQ(form->Session().mode(), ExerciseGame::FallingWords + mode);
                // Large buttons at the smallest size: the mode buttons are compact, the chosen one
                // with the pressed face.
                if (screen == testsupport::kSmallestWindow && imageMode == 0) {
                    for (int i = 0; i < 3; ++i)
                        EXPECT_TRUE(
                            samePicture(form->picGameType[i]->pixmap(),
                                        form->imgGameTypeCompact[i == mode ? ButtonBarLayout::PressedLook
                                                                           : ButtonBarLayout::RestLook]))
                            << i;
                }
                if (mode == 1)
                    controls << form->lblTimer << form->picTimeProgress; // shown in the timed modes
                for (const QWidget* control : controls) {
                    SCOPED_TRACE(control->objectName().toStdString() + " " +
                                 std::to_string(form->picMenus.indexOf(control)));
                    // The place is brought into window coordinates, in which the bar's rectangle
                    // was also taken, so the two can be compared.
                    const QRect place(control->mapTo(form, QPoint(0, 0)), control->size());
                    EXPECT_TRUE(control->isVisibleTo(form));
                    EXPECT_TRUE(bar.contains(place)) << place.x() << "," << place.y() << " " << place.width();
                    // The timer and its progress bar are displays, so only their visibility and
                    // place are checked.
                    if (control == form->lblTimer || control == form->picTimeProgress)
                        continue;
                    // childAt returns the innermost widget, which may be a child of the button.
                    // Either the button itself or something inside it will do; a neighbour lying
                    // over its centre fails.
                    const QWidget* atCentre = form->childAt(place.center());
                    EXPECT_TRUE(atCentre == control || control->isAncestorOf(atCentre));
                }
                // Both are expected only in the pass for mode 1, so they leave the list before the
                // next mode is clicked. In the other passes there is nothing to remove.
                controls.removeAll(form->lblTimer);
                controls.removeAll(form->picTimeProgress);
            }
        }
    }
}

TEST_F(MainWindowLayoutTest, MovingOverTheTreeClearsTheHoverLook) {
    // Builds the hover state by hand: the whole bar at rest, then the search button's picture and
    // the remembered index, which belong together. The move over the tree has to undo both.
    form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
    form->SetMenuButtons(ButtonBarLayout::SearchButton, ButtonBarLayout::HoverLook);
    form->HoverMenuIndex = ButtonBarLayout::SearchButton;
    // The mouse events of a tree widget arrive at its viewport, so the move is sent there and not
    // to the tree.
    QWidget* viewport = form->treMain->viewport();
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_EQ(form->HoverMenuIndex, ButtonBarLayout::NoButton);
    EXPECT_TRUE(samePicture(form->picMenus[ButtonBarLayout::SearchButton]->pixmap(),
                            form->imgMenusBtn[ButtonBarLayout::RestLook]));
}

TEST_F(MainWindowLayoutTest, RestoredIsMaximisedAgainAndMinimisingPausesTheGame) {
    // The window does not stay in the normal state: it is maximised again by the time showNormal
    // returns, without any pumping of events.
    form->showNormal();
    EXPECT_TRUE(form->isMaximized());

    form->Session().SetPlayState(PlayState::None);
    form->StartGameProcess("");
    ASSERT_EQ(form->Session().playState(), PlayState::Running);
    // Minimising must also stop the fall timer, or the game would go on behind a paused state.
    form->showMinimized();
    EXPECT_EQ(form->Session().playState(), PlayState::Paused);
    EXPECT_FALSE(form->tmrFallControl->isActive());

    form->showNormal();
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(form->Session().playState(), PlayState::Paused); // restoring does not resume
}

// Where the status line lies on the screen each time it is placed.
class StatusLineWatch : public QObject {
public:
    // Watches from outside through an event filter. Qt drops the filter when this object is
    // destroyed, so a watch may live for a single pass of a loop, but the status bar has to
    // outlive it.
    explicit StatusLineWatch(QStatusBar* status) : m_status(status) { status->installEventFilter(this); }
    QList<QRect> places;

protected:
    // Resize and Move events arrive after the geometry has changed, so the recorded rectangle is
    // the new one, in screen coordinates. Returning false passes the event on to the status bar,
    // which still handles it.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            places << QRect(m_status->mapToGlobal(QPoint(0, 0)), m_status->size());
        return false;
    }

private:
    QStatusBar* m_status;
};

TEST_F(MainWindowLayoutTest, RestoringNeverLaysTheStatusLineOutBelowTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Two ways out of the maximised state, by the window's own call and by a change of its state
    // flags; both must end in a maximised window.
    const struct {
        const char* name;
        std::function<void()> restore;
    } cases[] = {
        {"restore", [this] { form->showNormal(); }},
        {"the window manager's restore", [this] { form->setWindowState(Qt::WindowNoState); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed before the restore, because the places passed through on the way matter as
        // much as the last one: a layout that is wrong for a moment would be gone by the final
        // checks.
        StatusLineWatch watch(form->stbStatus);
        c.restore();
        platform::pumpPending();

        EXPECT_TRUE(form->isMaximized());
        for (const QRect& place : watch.places)
            EXPECT_LE(place.bottom(), screen.bottom()) << "laid out for a client area taller than the screen";
        const QRect status(form->stbStatus->mapToGlobal(QPoint(0, 0)), form->stbStatus->size());
        EXPECT_TRUE(screen.contains(status));
        // QRect::bottom() is the last row inside the rectangle, hence the height less 1.
        EXPECT_EQ(form->stbStatus->geometry().bottom(), form->centralWidget()->height() - 1);
        expectFrameAsPlanned(*form);
    }
}

// ---- The set-up --------------------------------------------------------------------------------

TEST_F(MainWindowLayoutTest, SetUpLeavesTheWindowWaitingForACourse) {
    EXPECT_TRUE(State.MainFormLoaded);
    EXPECT_FALSE(State.StartupBusy);
    EXPECT_EQ(form->Session().playState(), PlayState::None);
    EXPECT_EQ(form->Session().mode(), ExerciseGame::FallingWords);
    EXPECT_EQ(form->ButtonImageMode, 1);
    EXPECT_EQ(form->imgMenus[ButtonBarLayout::StartButton]->Tag, "0");
    EXPECT_EQ(form->CurrentInfoTab, MainLayout::NoTab);
    EXPECT_EQ(form->HoverMenuIndex, ButtonBarLayout::NoButton);
    EXPECT_TRUE(form->tmrFormMoveControl->isActive());
    // The title bar offers no close button.
    EXPECT_EQ(form->windowFlags() & Qt::WindowCloseButtonHint, 0);
    EXPECT_TRUE(mdlCommon::FileExists(mdlCommon::CourseRoot() + "/setup.set"));
    EXPECT_EQ(mdlCommon::MainForm(), form.data());

    // Only the manual tab can be chosen: it is selected, the others are grey.
    const char* captions[] = {"練習主區", "犯錯統計", "進度總覽", "使用手冊"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(form->lblInfoMenu[i]->text(), QString::fromUtf8(captions[i]));
        EXPECT_TRUE(
            samePicture(form->picInfoMenu[i]->pixmap(), i == 3 ? form->imgInfoMenuOn : form->imgInfoMenuOff));
        EXPECT_EQ(form->lblInfoMenu[i]->palette().color(QPalette::WindowText),
                  i == 3 ? QColor(255, 255, 255) : QColor(100, 100, 100));
    }
    // Without a course a click on the practice tab is ignored, so its picture stays unselected.
    form->picInfoMenu_Click(MainLayout::PracticeTab);
    EXPECT_TRUE(samePicture(form->picInfoMenu[0]->pixmap(), form->imgInfoMenuOff));

    for (QAction* item :
         {form->mnuFileSave, form->mnuPrintSetup, form->mnuPrint, form->mnuPrintPreview, form->mnuSchedule,
          form->mnuCleanError, form->mnuCleanSchedule, form->mnuCleanRec, form->mnuSync})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    EXPECT_TRUE(form->mnuFileOpen->isEnabled());
    // Button 0 and button 10 are the only ones that work before a course is loaded.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(form->picMenus[i]->isEnabled(), i == 0 || i == 10) << "button " << i;
}

TEST_F(MainWindowLayoutTest, LastCourseNeedsItsFolder) {
    // Both folders exist, so the row with "../B1" is refused for where the folder lies and not
    // because it is missing. The same holds for ".", which names a folder that is there but is no
    // course.
    QDir().mkpath(mdlCommon::CourseRoot() + "/A0");
    QDir().mkpath(State.DataRoot + "/B1");
    const struct {
        const char* name;
        const char* key;
        const char* value; // nullptr: no value
        const char* code;
    } cases[] = {
        {"course folder there", "software\\Varmidor\\Frasewell", "A0", "A0"},
        {"course folder gone", "software\\Varmidor\\Frasewell", "C2", ""},
        {"no value", "software\\Varmidor\\Frasewell", nullptr, ""},
        {"no key", "software\\Varmidor\\Nothing", "A0", ""},
        {"a folder outside the product folder", "software\\Varmidor\\Frasewell", "../B1", ""},
        {"the product folder itself", "software\\Varmidor\\Frasewell", ".", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sandbox keeps its registry as files in a folder. Clearing it for each row keeps a
        // value written by one row from answering for the next.
        QDir(sandbox.registryRoot()).removeRecursively();
        if (c.value)
            mdlRegistry::RegSetValue(mdlRegistry::HKEY_LOCAL_MACHINE, mdlRegistry::REG_SZ,
                                     "software\\Varmidor\\Frasewell", "lastCourse", QString(c.value));
        State.ProductRegKey = c.key;
        EXPECT_EQ(form->LastCourseCode(), c.code);
    }
}

TEST_F(MainWindowLayoutTest, MenuTreeAsBuilt) {
    const struct {
        const char* name;
        const char* caption;
        // A hidden item still exists and is found by its object name; only its visible flag is
        // off.
        bool shown;
        const char* shortcut;
    } items[] = {
        {"mnuFileOpen", "載入課程", true, ""},
        {"mnuDownloadCourse", "下載課程", false, ""},
        {"mnuFileInstall", "安裝已下載的課程", false, ""},
        {"mnuFileSave", "儲存檔案", false, ""},
        {"mnuSync", "同步資料", true, ""},
        {"mnuPrintSetup", "設定列印格式", false, ""},
        {"mnuPrint", "列印", false, ""},
        {"mnuPrintPreview", "預覽列印", false, ""},
        {"mnuExit", "結束離開", true, "Ctrl+X"},
        {"mnuButtonImage", "快速按鈕圖示", true, ""},
        {"mnuFontSize", "問題區字形", false, ""},
        {"mnuSchedule", "進度計劃", false, ""},
        {"mnuCleanError", "清空犯錯記錄", false, ""},
        {"mnuCleanSchedule", "清空學習記錄", true, ""},
        {"mnuCleanRec", "清空我的造句", false, ""},
        {"mnuSysSetup", "系統設定", true, ""},
        {"mnuManual", "使用手冊", true, ""},
        {"mnuLearnWeb", "學習網站", true, ""},
        {"mnuAgentShow", "顯示/隱藏精靈", false, ""},
        {"mnuWeb", "Varmidor網站", true, ""},
        {"mnuAbout", "關於Frasewell", true, ""},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        const QAction* action = form->findChild<QAction*>(item.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(action->isVisible(), item.shown);
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut)));
    }

    // What the learner sees, menu by menu (separators as "-").
    const auto visibleItems = [](const QMenu* menu) {
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (action->isVisible())
                texts << (action->isSeparator() ? QString("-") : action->text());
        return texts;
    };
    QStringList bar;
    for (const QAction* action : form->menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, QStringList({"檔案(&F)", "設定(&S)", "幫助(&H)"}));
    EXPECT_EQ(visibleItems(form->mnuFile), QStringList({"載入課程", "-", "同步資料", "-", "結束離開"}));
    EXPECT_EQ(visibleItems(form->mnuSetup),
              QStringList({"快速按鈕圖示", "-", "清空學習記錄", "-", "系統設定"}));
    EXPECT_EQ(visibleItems(form->mnuHelp),
              QStringList({"使用手冊", "學習網站", "-", "Varmidor網站", "-", "關於Frasewell"}));
    EXPECT_EQ(visibleItems(form->mnuButtonImage), QStringList({"大圖示", "小圖示", "無圖示"}));
    // The font-size menu is hidden in the set-up menu, yet its own entries count as visible, since
    // each action carries its own flag.
    EXPECT_EQ(visibleItems(form->mnuFontSize), QStringList({"大字型", "小字型"}));

    // Ticks: the first button-image and font-size choices and the hidden agent item.
    EXPECT_TRUE(form->mnuButtonImages[0]->isChecked());
    EXPECT_FALSE(form->mnuButtonImages[1]->isChecked());
    EXPECT_TRUE(form->mnuFontSizes[0]->isChecked());
    EXPECT_TRUE(form->mnuAgentShow->isChecked());

    for (const char* name : {"mnuFileOpen", "mnuButtonImage", "mnuManual", "mnuLearnWeb", "mnuWeb"})
        EXPECT_FALSE(form->findChild<QAction*>(name)->icon().isNull()) << name;
}

// ---- Before the start-up is over ---------------------------------------------------------------

class EarlyMainFormTest : public testsupport::SandboxTest {
protected:
    void TearDown() override {
        // The guarded pointer turns null once the window is destroyed. Events are pumped for up to
        // five seconds until then, so that the old window is gone before another test asks for
        // one.
        const QPointer<frmMain> window = &frmMain::instance();
        frmMain::unload();
        platform::pumpUntil([&] { return window.isNull(); }, 5000);
    }
};

TEST_F(EarlyMainFormTest, SetUpWaitsForTheStartUpAndRunsOnce) {
    mdlCommon::InitGlobals();
    QDir().mkpath(mdlCommon::CourseRoot());
    // Has to be set before the window is first asked for, since the set-up is held back only while
    // the start-up is busy.
    State.StartupBusy = true;
    frmMain& form = frmMain::instance();
    EXPECT_FALSE(State.MainFormLoaded);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.tmrFormMoveControl->isActive());
    EXPECT_FALSE(mdlCommon::FileExists(mdlCommon::CourseRoot() + "/setup.set"));

    // The first resize after the start-up runs the set-up.
    State.StartupBusy = false;
    const CourseChooserCloser closer;
    // Showing the window brings the resize that runs the set-up, and all its results are there
    // when show() returns.
    form.show();
    EXPECT_TRUE(State.MainFormLoaded);
    EXPECT_TRUE(form.isMaximized());
    EXPECT_EQ(form.Session().playState(), PlayState::None);
    EXPECT_TRUE(mdlCommon::FileExists(mdlCommon::CourseRoot() + "/setup.set"));

    // Later resizes only lay the window out.
    form.Session().SetPlayState(PlayState::Running);
    form.SplitRatio = 0.25f;
    form.showMinimized();
    form.showNormal();
    EXPECT_EQ(form.SplitRatio, 0.25f);
    EXPECT_EQ(form.Session().playState(), PlayState::Paused); // paused by the minimise, not reset by a set-up
}

} // namespace
