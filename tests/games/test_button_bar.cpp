/*
 * Checks the main window's button bar in two layers. The ButtonBarTest cases drive a real window:
 * they set ButtonImageMode, lay out the whole bar with SetMenuButtons, then change single buttons
 * and compare the shown pictures, enabled states and places with the window's own picture arrays.
 * The ButtonBarLayoutTest cases need no window and feed sizes in twips straight to the layout
 * arithmetic. Mode and whole-bar layout come first in each window test, because the per-button
 * looks are judged against the state that layout leaves.
 */
#include "ButtonBarLayout.h"
#include "GameWindowTest.h"
#include "Twips.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

using PlayState = ExerciseSession::PlayState;

namespace {

using ButtonBarTest = GameWindowTest;

// Bar positions from left to right. Button 5, the start button, is left out because it stands
// apart behind the row, and button 9 because it is hidden and takes no room.
const int kBarOrder[] = {0, 1, 2, 3, 4, 6, 7, 8, 10};

// What one image mode should give, in twips. The lefts run parallel to kBarOrder, so a change to
// one needs the same change to the other.
struct ModeCase {
    qint16 mode;
    QSizeF button;
    std::vector<double> lefts; // in bar order: 0, 1, 2, 3, 4, 6, 7, 8, 10
    double startLeft;
    double barHeight;
};

// Places, pictures and captions in mode 1 (large buttons), mode 2 (small, icon beside the caption)
// and mode 3 (small, caption only).
TEST_F(ButtonBarTest, LayoutOfTheThreeModes) {
    // The expected lefts hold only on a wide bar: a narrow one closes up and starts its first
    // button at 60 instead of 2340.
    widenBar();
    // Each left is the one before plus the button width, 2340 + 975 = 3315. The start button keeps
    // a gap of 500 behind the last one, 10140 + 975 + 500 = 11615 or 11940 + 1200 + 500 = 13640.
    // The height is the top of 60, the button and 20 below it: 60 + 1110 + 20 = 1190.
    const ModeCase cases[] = {
        {1, {975, 1110}, {2340, 3315, 4290, 5265, 6240, 7215, 8190, 9165, 10140}, 11615, 1190},
        {2, {1200, 420}, {2340, 3540, 4740, 5940, 7140, 8340, 9540, 10740, 11940}, 13640, 500},
        {3, {1200, 420}, {2340, 3540, 4740, 5940, 7140, 8340, 9540, 10740, 11940}, 13640, 500},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        // Set before the layout call, which takes button sizes and picture set from the mode. One
        // window serves all three rounds, so each layout must also undo the one before, such as
        // the icons hidden by mode 3.
        form->ButtonImageMode = c.mode;

        form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);

        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(TwipsGeometry(form->picMenus[kBarOrder[k]]).left(), c.lefts[k])
                << "button " << kBarOrder[k];
        EXPECT_EQ(TwipsGeometry(form->picMenus[ButtonBarLayout::StartButton]).left(), c.startLeft);
        EXPECT_EQ(TwipsGeometry(form->picMenu).height(), c.barHeight);
        EXPECT_TRUE(form->picMenus[ButtonBarLayout::UncaptionedButton]->isHidden());
        EXPECT_FALSE(form->picMenu->isHidden());

        // Button 9 is left out, being hidden; the start button is back in, since it shares size,
        // top and pictures with the rest.
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}) {
            SCOPED_TRACE(testing::Message() << "button " << i);
            const QRectF button = TwipsGeometry(form->picMenus[i]);
            const QRectF icon = TwipsGeometry(form->imgMenus[i]);
            const QRectF caption = TwipsGeometry(form->lblMenus[i]);
            EXPECT_EQ(button.size(), c.button);
            EXPECT_EQ(button.top(), 60);
            EXPECT_FALSE(form->picMenus[i]->isHidden());
            EXPECT_TRUE(samePicture(form->picMenus[i]->pixmap(),
                                    c.mode == 1 ? form->imgMenusBtn[ButtonBarLayout::RestLook]
                                                : form->imgMenusSmallBtn[ButtonBarLayout::RestLook]));
            EXPECT_EQ(form->imgMenus[i]->isHidden(), c.mode == 3);
            if (c.mode == 1) {
                // The icon is centred across the button, (975 - 660) / 2 = 157.5. Down the button,
                // icon and caption are centred as a stack without counting the gap of 25 between
                // them, which then pushes the caption down.
                EXPECT_EQ(icon, QRectF(157.5, (1110 - caption.height() - 675) / 2, 660, 675));
                EXPECT_EQ(caption.left(), (975 - caption.width()) / 2);
                EXPECT_EQ(caption.top(), icon.bottom() + 25);
            } else if (c.mode == 2) {
                // The icon is centred down the button, (420 - 300) / 2 = 60, and the caption
                // starts 40 after it: 40 + 300 + 40 = 380.
                EXPECT_EQ(icon, QRectF(40, 60, 300, 300));
                EXPECT_EQ(caption.left(), 380);
                EXPECT_EQ(caption.top(), (420 - caption.height()) / 2);
            } else {
                EXPECT_EQ(caption.left(), (1200 - caption.width()) / 2);
                EXPECT_EQ(caption.top(), (420 - caption.height()) / 2);
            }
            // Every caption fits inside its button.
            EXPECT_TRUE(QRectF(QPointF(), button.size()).contains(caption))
                << caption.width() << "x" << caption.height();
        }
    }
    EXPECT_EQ(form->lblMenus[ButtonBarLayout::SettingsButton]->text(), "系統設定");
    EXPECT_EQ(form->lblMenus[ButtonBarLayout::SearchButton]->text(), "題目搜尋");
    EXPECT_EQ(form->lblMenus[ButtonBarLayout::ExitButton]->text(), "結束離開");
    EXPECT_EQ(form->lblMenus[ButtonBarLayout::SettingsButton]->palette().color(QPalette::Active,
                                                                               QPalette::WindowText),
              QColor(58, 87, 0));
}

// The whole-bar layout also works as a reset: it lifts the grey that a single RestLook call would
// leave in place.
TEST_F(ButtonBarTest, LayoutGivesEveryButtonItsNormalLookBack) {
    form->ButtonImageMode = 1;
    form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
    form->Session().SetPlayState(PlayState::None);
    form->StartGameProcess(QString());
    // Greys the start button too, while a game runs, so the layout has both the disabled state and
    // the running game's icon to overcome.
    for (const ButtonBarLayout::Button button : ButtonBarLayout::AllButtons)
        form->SetMenuButtons(button, ButtonBarLayout::GreyedLook);

    form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);

    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(testing::Message() << "button " << i);
        EXPECT_TRUE(form->picMenus[i]->isEnabled());
        EXPECT_TRUE(form->lblMenus[i]->isEnabled());
        // For the start button this means the ordinary picture and not imgOnGame[1], even though
        // the game is still running.
        EXPECT_TRUE(samePicture(form->imgMenus[i]->pixmap(), form->imgMenusPic[i]));
    }
    // The reset touches looks only: the game's timer keeps going.
    EXPECT_TRUE(form->tmrFallControl->isActive());
    EXPECT_EQ(form->lblMenus[ButtonBarLayout::StartButton]->text(), "開始");
}

// Follows the start button through a game. The steps build on each other, as each look depends on
// whether the button is greyed and whether the game runs.
TEST_F(ButtonBarTest, OneButtonStates) {
    form->ButtonImageMode = 1;
    form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
    form->Session().SetPlayState(PlayState::None);
    form->StartGameProcess(QString());
    EventLabel* start = form->picMenus[ButtonBarLayout::StartButton];

    // With the game running, the look changes the background while the icon stays the in-game one.
    form->SetMenuButtons(ButtonBarLayout::StartButton, ButtonBarLayout::HoverLook);
    EXPECT_TRUE(samePicture(start->pixmap(), form->imgMenusBtn[ButtonBarLayout::HoverLook]));
    EXPECT_TRUE(samePicture(form->imgMenus[ButtonBarLayout::StartButton]->pixmap(), form->imgOnGame[1]));

    form->SetMenuButtons(ButtonBarLayout::StartButton, ButtonBarLayout::PressedLook);
    EXPECT_TRUE(samePicture(start->pixmap(), form->imgMenusBtn[ButtonBarLayout::PressedLook]));

    // Greyed has no background of its own: it uses the resting one, swaps the icon for the
    // disabled picture and disables both button and caption.
    form->SetMenuButtons(ButtonBarLayout::StartButton, ButtonBarLayout::GreyedLook);
    EXPECT_TRUE(samePicture(start->pixmap(), form->imgMenusBtn[ButtonBarLayout::RestLook]));
    EXPECT_TRUE(samePicture(form->imgMenus[ButtonBarLayout::StartButton]->pixmap(),
                            form->imgMenusPicDisable[ButtonBarLayout::StartButton]));
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(form->lblMenus[ButtonBarLayout::StartButton]->isEnabled());

    // A hover on the greyed button must change nothing, neither background nor icon.
    form->SetMenuButtons(ButtonBarLayout::StartButton, ButtonBarLayout::HoverLook);
    EXPECT_TRUE(samePicture(start->pixmap(), form->imgMenusBtn[ButtonBarLayout::RestLook]));
    EXPECT_TRUE(samePicture(form->imgMenus[ButtonBarLayout::StartButton]->pixmap(),
                            form->imgMenusPicDisable[ButtonBarLayout::StartButton]));

    // ActiveLook is the single-button way out of the grey. It brings back the in-game icon, not
    // the ordinary one, because the game still runs.
    form->SetMenuButtons(ButtonBarLayout::StartButton, ButtonBarLayout::ActiveLook);
    EXPECT_TRUE(samePicture(form->imgMenus[ButtonBarLayout::StartButton]->pixmap(), form->imgOnGame[1]));
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(form->lblMenus[ButtonBarLayout::StartButton]->isEnabled());

    // Ending the game does not need to be matched by a new layout: the next RestLook already picks
    // the ordinary icon.
    form->StartGameProcess("OFF");
    form->SetMenuButtons(ButtonBarLayout::StartButton, ButtonBarLayout::RestLook);
    EXPECT_TRUE(samePicture(form->imgMenus[ButtonBarLayout::StartButton]->pixmap(),
                            form->imgMenusPic[ButtonBarLayout::StartButton]));
}

// Modes 2 and 3 share one background set, and a change of look must not alter the button's size.
TEST_F(ButtonBarTest, SmallModesDrawFromTheSmallSet) {
    for (qint16 mode : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        form->ButtonImageMode = mode;
        form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);

        form->SetMenuButtons(ButtonBarLayout::ErrorRecordButton, ButtonBarLayout::HoverLook);
        EXPECT_TRUE(samePicture(form->picMenus[ButtonBarLayout::ErrorRecordButton]->pixmap(),
                                form->imgMenusSmallBtn[ButtonBarLayout::HoverLook]));
        form->SetMenuButtons(ButtonBarLayout::ErrorRecordButton, ButtonBarLayout::GreyedLook);
        EXPECT_TRUE(samePicture(form->picMenus[ButtonBarLayout::ErrorRecordButton]->pixmap(),
                                form->imgMenusSmallBtn[ButtonBarLayout::RestLook]));
        EXPECT_EQ(TwipsGeometry(form->picMenus[ButtonBarLayout::ErrorRecordButton]).size(),
                  QSizeF(1200, 420));
    }
}

// A per-button call that changed the look lets pending events through (so that the look is painted
// at once); one that changed nothing, and the layout, do not.
TEST_F(ButtonBarTest, ChangedLooksArePaintedAtOnce) {
    form->ButtonImageMode = 1;
    form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
    form->SetMenuButtons(ButtonBarLayout::AnswerButton, ButtonBarLayout::GreyedLook);
    // One call and whether it should let pending events run.
    struct Call {
        ButtonBarLayout::Button index;
        ButtonBarLayout::Look style;
        bool pumps;
    };
    using enum ButtonBarLayout::Button;
    using enum ButtonBarLayout::Look;
    // The order matters, since each row starts from the look the row before left. Hover and rest
    // each change the search button; hover on the greyed answer button changes nothing, so it does
    // not pump, while ActiveLook lifts the grey and does.
    const Call calls[] = {{SearchButton, HoverLook, true},  {SearchButton, RestLook, true},
                          {AnswerButton, HoverLook, false}, {AnswerButton, ActiveLook, true},
                          {NoButton, RestLook, false},      {WholeBar, RestLook, false}};
    for (const Call& call : calls) {
        SCOPED_TRACE(testing::Message() << call.index << ", " << call.style);
        bool ran = false;
        // A zero timer fires only when events are processed, so ran tells whether the call below
        // did that itself.
        QTimer::singleShot(0, form, [&] { ran = true; });

        form->SetMenuButtons(call.index, call.style);

        EXPECT_EQ(ran, call.pumps);
        // Lets a timer that is still pending fire now, while ran exists; the lambda holds a
        // reference to it, and a late shot would otherwise fall into the next round.
        platform::pumpUntil([&] { return ran; }, 1000);
    }
}

TEST_F(ButtonBarTest, GreyedButtonIgnoresTheMouseLooks) {
    form->ButtonImageMode = 1;
    form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
    form->SetMenuButtons(ButtonBarLayout::AnswerButton, ButtonBarLayout::GreyedLook);

    // The three looks the mouse brings about; ActiveLook is absent because it would lift the grey.
    for (const ButtonBarLayout::Look style :
         {ButtonBarLayout::RestLook, ButtonBarLayout::PressedLook, ButtonBarLayout::HoverLook}) {
        form->SetMenuButtons(ButtonBarLayout::AnswerButton, style);
        EXPECT_TRUE(samePicture(form->picMenus[ButtonBarLayout::AnswerButton]->pixmap(),
                                form->imgMenusBtn[ButtonBarLayout::RestLook]));
        EXPECT_TRUE(samePicture(form->imgMenus[ButtonBarLayout::AnswerButton]->pixmap(),
                                form->imgMenusPicDisable[ButtonBarLayout::AnswerButton]));
        EXPECT_FALSE(form->picMenus[ButtonBarLayout::AnswerButton]->isEnabled());
    }
}

TEST_F(ButtonBarTest, NoButtonOnlyMarksButtonNineOffTheBar) {
    form->ButtonImageMode = 1;
    form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
    // Gives one button a picture other than the resting one, so that a call which wrongly redrew
    // the bar would show up in the comparison.
    form->SetMenuButtons(ButtonBarLayout::RedoButton, ButtonBarLayout::HoverLook);
    // Emptied so that the "NONE" found afterwards can only come from the NoButton call.
    form->picMenus[ButtonBarLayout::UncaptionedButton]->Tag.clear();
    std::vector<QImage> before;
    for (EventLabel* button : form->picMenus)
        before.push_back(button->pixmap().toImage());

    form->SetMenuButtons(ButtonBarLayout::NoButton, ButtonBarLayout::RestLook);

    EXPECT_EQ(form->picMenus[ButtonBarLayout::UncaptionedButton]->Tag, "NONE");
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(form->picMenus[i]->pixmap().toImage(), before[i]) << "button " << i;
}

// Other pictures give a bar that still fits together: the arithmetic reads the sizes it is given.
TEST(ButtonBarLayoutTest, FollowsThePictureSizes) {
    // Uneven widths show that each left adds up the widths actually given. Button 9 is off the
    // bar, so its 480 must not shift button 10.
    const QVector<double> widths = {1050, 900, 900, 900, 900, 1200, 900, 900, 900, 480, 900};
    QVector<bool> onBar(11, true);
    onBar[9] = false;

    const QVector<std::optional<double>> lefts = ButtonBarLayout::lefts(2340, widths, onBar);

    // Buttons 0 to 4, 6, 7, 8 and 10 follow one another, and button 10 ends at 9690 + 900 = 10590.
    // The start button comes 500 later, at 11090. The -1 only fills the place of button 9 and is
    // not compared.
    const double expected[] = {2340, 3390, 4290, 5190, 6090, 11090, 6990, 7890, 8790, -1, 9690};
    for (int i = 0; i < 11; ++i) {
        if (i == 9)
            EXPECT_FALSE(lefts[i].has_value());
        else
            EXPECT_EQ(lefts[i].value(), expected[i]) << "button " << i;
    }
    // A button of 1050 x 1200 with a caption of 600 x 270: icon left (1050 - 660) / 2 = 195, top
    // (1200 - 270 - 675) / 2 = 127.5; caption left (1050 - 600) / 2 = 225, top 127.5 + 675 + 25 =
    // 827.5. Mode 4 does not exist and gives no face.
    const auto large = ButtonBarLayout::face(1, {1050, 1200}, {600, 270});
    ASSERT_TRUE(large);
    EXPECT_EQ(large->icon, QRectF(195, 127.5, 660, 675));
    EXPECT_EQ(large->caption, QPointF(225, 827.5));
    EXPECT_FALSE(ButtonBarLayout::face(4, {1050, 1200}, {600, 270}));
}

// The ranges are the left and right edges of the function buttons. Touching at 13350 is still
// free; an overlap moves the group to 60 behind the right edge, 13351 + 60 = 13411, with the step
// of 990 kept.
TEST(ButtonBarLayoutTest, ModeButtonsKeepTheirPlacesUnlessTheyWouldCoverAFunctionButton) {
    // Free: their own places, whatever lies beyond them.
    EXPECT_EQ(ButtonBarLayout::modeButtonLefts(975, {{2340, 3315}, {11615, 12590}, {20000, 21000}}),
              QVector<double>({13350, 14340, 15330}));
    EXPECT_EQ(ButtonBarLayout::modeButtonLefts(975, {{12000, 13350}}),
              QVector<double>({13350, 14340, 15330}));
    // One twip over: all three move together behind the bar's last button.
    EXPECT_EQ(ButtonBarLayout::modeButtonLefts(975, {{12000, 13351}}),
              QVector<double>({13411, 14401, 15391}));
    EXPECT_EQ(ButtonBarLayout::modeButtonLefts(1200, {{2340, 3540}, {13640, 14840}}),
              QVector<double>({14900, 15890, 16880}));
    // A button under the last mode button only.
    EXPECT_EQ(ButtonBarLayout::modeButtonLefts(1200, {{16000, 16200}}),
              QVector<double>({16260, 17250, 18240}));
    // The time display keeps its own place at 16650 while the last mode button ends early enough,
    // as 16530 + 60 is still below that. Otherwise it follows 60 behind: 18080 + 60 = 18140.
    EXPECT_EQ(ButtonBarLayout::timeDisplayLeft(16530), 16650);
    EXPECT_EQ(ButtonBarLayout::timeDisplayLeft(18080), 18140);
}

// The plan tries the roomiest arrangement first and gives up space step by step as the bar
// narrows.
TEST(ButtonBarLayoutTest, ANarrowBarClosesUpStacksTheModeButtonsOrTakesASecondRow) {
    // Function buttons as the pictures make them; the time display 1000 wide.
    const auto input = [](qint16 mode, double barWidth) {
        const bool large = mode == ButtonBarLayout::LargeButtons;
        ButtonBarLayout::BarInput in;
        in.barWidth = barWidth;
        in.widths = QVector<double>(11, large ? 975 : 1200);
        in.onBar = QVector<bool>(11, true);
        in.onBar[ButtonBarLayout::UncaptionedButton] = false;
        in.buttonHeight = large ? 1110 : 420;
        in.modeButton = large ? QSizeF(975, 1110) : QSizeF(1200, 420);
        in.timeWidth = 1000;
        in.mode = mode;
        return in;
    };
    const struct {
        const char* name;
        qint16 mode;
        // With large buttons the full layout needs 16650 + 1000 = 17650, the closed-up one 13385 +
        // 1000 = 14385 and the stacked one 10980 + 1000 = 11980. So 15360 closes up, 12000 stacks
        // and 11000 needs a second row. Small buttons at 12000 cannot even fit the start button
        // behind the nine others, 60 + 10800 + 60 + 1200 = 12120.
        double barWidth;
        double firstLeft;
        // Closed up, 60 + 9 * 975 + 500 = 9335; stacked, the gap of 500 shrinks to 60 and gives
        // 8895. A second row starts again at left 60, with its top at 60 + 1110 + 60 = 1230 or 60
        // + 420 + 60 = 540.
        QPointF start;
        QPointF firstModeButton;
        bool compact;
        // Stands 60 behind the mode buttons. Closed up, these are 15 apart: 10370 + 3 * 975 + 2 *
        // 15 + 60 = 13385.
        QPointF time;
        // The top of the last row plus the button height plus 20: 1230 + 1110 + 20 = 2360, 540 +
        // 420 + 20 = 980.
        double height;
    } cases[] = {
        {"large, wide: every control at its own place",
         1,
         19200,
         2340,
         {11615, 60},
         {13350, 60},
         false,
         {16650, 60},
         1190},
        {"large, 1024 pixels: closed up", 1, 15360, 60, {9335, 60}, {10370, 60}, false, {13385, 60}, 1190},
        {"large, smallest: mode buttons stacked",
         1,
         12000,
         60,
         {8895, 60},
         {9930, 60},
         true,
         {10980, 60},
         1190},
        {"large, narrower than the window can be: a second row",
         1,
         11000,
         60,
         {60, 1230},
         {1095, 1230},
         false,
         {4110, 1230},
         2360},
        {"small, wide", 2, 19200, 2340, {13640, 60}, {14900, 60}, false, {18140, 60}, 500},
        {"small, smallest: a second row", 2, 12000, 60, {60, 540}, {1320, 540}, false, {5010, 540}, 980},
        {"captions, smallest: a second row", 3, 12000, 60, {60, 540}, {1320, 540}, false, {5010, 540}, 980},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ButtonBarLayout::BarInput in = input(c.mode, c.barWidth);
        const ButtonBarLayout::BarPlan plan = ButtonBarLayout::plan(in);
        // Stops the test before the indexing below could run past a shorter list.
        ASSERT_EQ(plan.buttons.size(), 11);
        EXPECT_EQ(plan.buttons[0], QPointF(c.firstLeft, 60));
        EXPECT_FALSE(plan.buttons[ButtonBarLayout::UncaptionedButton].has_value());
        EXPECT_EQ(plan.buttons[ButtonBarLayout::StartButton], c.start);
        EXPECT_EQ(plan.modeButtons.first(), c.firstModeButton);
        EXPECT_EQ(plan.compactModeButtons, c.compact);
        EXPECT_EQ(plan.timeDisplay, c.time);
        EXPECT_EQ(plan.height, c.height);
        // Rows with the first button at FirstButtonLeft, and the bar of 11000, are checked by the
        // figures above alone.
        if (c.firstLeft == ButtonBarLayout::FirstButtonLeft || c.barWidth < 12000)
            continue;
        // Closed up, every control lies in the bar, clear of every other.
        QVector<QRectF> places;
        for (int i = 0; i < 11; ++i)
            if (plan.buttons[i])
                places.append(QRectF(*plan.buttons[i], QSizeF(in.widths[i], in.buttonHeight)));
        for (const QPointF& place : plan.modeButtons)
            places.append(
                QRectF(place, plan.compactModeButtons ? ButtonBarLayout::CompactModeButton : in.modeButton));
        places.append(QRectF(plan.timeDisplay, QSizeF(in.timeWidth, ButtonBarLayout::TimeBarDrop + 90)));
        for (int i = 0; i < places.size(); ++i) {
            EXPECT_TRUE(QRectF(0, 0, c.barWidth, plan.height).contains(places[i])) << i;
            // Each pair is compared once. QRectF::intersects is false for rectangles that merely
            // share an edge, so neighbouring function buttons without a gap pass.
            for (int j = i + 1; j < places.size(); ++j)
                EXPECT_FALSE(places[i].intersects(places[j])) << i << " and " << j;
        }
    }
}

} // namespace
