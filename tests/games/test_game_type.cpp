/*
 * Checks the switch between the three game modes: the HTML text that describes each mode, and what
 * the main window does when a mode is set, pointed at or clicked. The page tests compare
 * GameTypeDescription's output with text assembled here. The window tests set a mode in the
 * session, call SetGameType or SetGameTypeButtons, or emit the controls' mouse signals, and then
 * read back pictures, positions and the loaded page. SetGameType does nothing while the global
 * State.StartupBusy is set, so tests that expect a change clear it first. Button looks are
 * compared as strings of three characters, one for each mode button.
 */
#include "BrowserView.h"
#include "GameTypeDescription.h"
#include "GameWindowTest.h"
#include "PageScript.h"
#include "Twips.h"
#include "mdlCommon.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <gtest/gtest.h>

using PlayState = ExerciseSession::PlayState;

namespace {

using mdlCommon::State;

// ---- The description page ------------------------------------------------------------------------

const char* const kStyleBlock =
    "<style type='text/css'>\r\n"
    ".style1 {\r\n"
    "                line-height: 150%;\r\n"
    "                font-size: 15px;\r\n"
    "                text-align: center;\r\n"
    "                color: #FF3300;\r\n"
    "                font-weight: bold;\r\n"
    "}\r\n"
    ".style2 {\r\n"
    "                line-height: 150%;\r\n"
    "                font-size: 15px;\r\n"
    "                text-align: left;\r\n"
    "}\r\n"
    "</style>\r\n"
    "<body scroll='no' topmargin='0' leftmargin='0' rightmargin='0' bottommargin='0' "
    "ONDRAGSTART='window.event.returnValue=false' "
    "ONCONTEXTMENU='window.event.returnValue=false' "
    "onSelectStart='event.returnValue=false'>\r\n"
    "<table style='width: 100%' align='center'>\r\n"
    "<td align='left' width='100%'>\r\n";

// The three paragraphs of each mode as the learner reads them; {U} is the ui folder's address.
const char* const kParagraphs[] = {
    "<p class='style1'>玩法 (A) — 俄羅斯方塊</p>"
    "<p class='style2'>按下<img alt='' src='{U}10.gif' "
    "/>按鈕表示開始。右方練習區會出現字詞順序被打亂的英文句子，"
    "您的任務就是依據語音及提示，以滑鼠逐一選取字詞，直到排列出正確的句子。</p>"
    "<p "
    "class='style2'>"
    "本練習有時間限制，操作期間字詞會一直往下墜，您必須在字詞下墜到底部前完成任務，否則視為失敗。"
    "<br />您可以隨時按<img alt='' src='{U}11.gif' />要求暫停。</p>",
    "<p class='style1'>玩法 (B) — 移形換影</p>"
    "<p class='style2'>按下<img alt='' src='{U}10.gif' "
    "/>按鈕表示開始。右方練習區會出現字詞順序被打亂的英文句子，"
    "您的任務就是依據語音及提示，以滑鼠逐一選取字詞，直到排列出正確的句子。</p>"
    "<p class='style2'>本練習有時間限制，操作期間每三秒所有字詞會重新排列一次，您必須在計時器終止前完成任務，"
    "否則視為失敗。<br />您可以隨時按<img alt='' src='{U}11.gif' />要求暫停。</p>",
    "<p class='style1'>玩法 (C) — 靈光一閃</p>"
    "<p class='style2'>按下<img alt='' src='{U}10.gif' />按鈕表示開始。右方練習區會出現一排方塊，"
    "這些方塊隱藏著組成英文句子的字詞。當您用滑鼠點取某方塊，此方塊隱藏的字詞會顯示約一秒，"
    "若用滑鼠快速點擊二次，表示選取這個字詞。您的任務就是依據語音及提示，以滑鼠逐一選取字詞，"
    "直到排列出正確的句子。</p>"
    "<p class='style2'>本練習有時間限制，您必須在計時器終止前完成任務，否則視為失敗。<br />您可以隨時按"
    "<img alt='' src='{U}11.gif' />要求暫停。</p>",
};

// Builds the page in the order frame header, styles, paragraphs, closing table tags, frame footer.
// Every {U} is replaced, so both pictures of a mode get the folder. An empty paragraph text gives
// the bare frame that an unknown mode must produce.
QString expectedPage(const char* paragraphs, const QString& uiFolder) {
    return mdlCommon::GetHtmlFrame("HEADER", "#FFFFF2") + QString::fromUtf8(kStyleBlock) +
           QString::fromUtf8(paragraphs).replace("{U}", uiFolder) + "</td>\r\n</table>\r\n" +
           mdlCommon::GetHtmlFrame("FOOTER", "");
}

TEST(GameTypeDescriptionPage, EachModeHasItsThreeParagraphsAndOtherModesNone) {
    const QString folder = "/opt/frasewell";
    const QString ui = "file:///opt/frasewell/ui/";
    for (qint16 mode = 1; mode <= 3; ++mode)
        EXPECT_EQ(GameTypeDescription::Page(mode, folder), expectedPage(kParagraphs[mode - 1], ui))
            << "mode " << mode;
    // The values just outside 1 to 3 and a negative one must give a page without paragraphs,
    // neither a neighbouring mode's text nor a failure.
    for (qint16 mode : {0, 4, -1})
        EXPECT_EQ(GameTypeDescription::Page(mode, folder), expectedPage("", ui)) << "mode " << mode;
}

TEST(GameTypeDescriptionPage, TheProgramFolderCannotLeaveThePicturesAttribute) {
    // The folder name needs two encodings. The space and the angle brackets become percent codes
    // in the address, while the ampersand and the apostrophe may stand in an address and become
    // HTML entities. A bare apostrophe would end the src attribute, which the page writes in
    // single quotes.
    const QString address = GameTypeDescription::UiFolderAddress("/opt/R&D's <tools>/app");
    EXPECT_EQ(address, "file:///opt/R&amp;D&#39;s%20%3Ctools%3E/app/ui/");
    EXPECT_TRUE(GameTypeDescription::Page(1, "/opt/R&D's <tools>/app")
                    .contains("src='file:///opt/R&amp;D&#39;s%20%3Ctools%3E/app/ui/10.gif'"));
}

// ---- The mode switch in the main window ------------------------------------------------------------

class GameTypeTest : public GameWindowTest {
protected:
    // The base class runs first because the lines after it use the form. Button-image mode 1 is
    // the one with large buttons, and the area's size of 12000 by 9000 twips is what the expected
    // positions of the description are worked out from.
    void SetUp() override {
        GameWindowTest::SetUp();
        // The pictures of the description lie in the ui folder of the built program.
        qputenv("FRASEWELL_APP_PATH", FRASEWELL_APP_DIR);
        form->ButtonImageMode = 1;
        SetTwipsGeometry(form->picMainArea, QRectF(0, 570, 12000, 9000));
    }

    // The environment belongs to the whole process, so the variable would otherwise still be set
    // for the tests that run after this one.
    void TearDown() override {
        qunsetenv("FRASEWELL_APP_PATH");
        GameWindowTest::TearDown();
    }

    // SetGameType after the start-up, until the description page has loaded. The window is not
    // shown, so the view is asked for its page, as a look at it would.
    bool applyMode(qint16 gameType) {
        // SetGameType returns without effect during the start-up, and the wait below would then
        // run out.
        State.StartupBusy = false;
        form->Session().SetMode(static_cast<ExerciseGame::Mode>(gameType));
        bool loaded = false;
        // The connection is made before the call that may start the load, so the signal cannot be
        // missed. The slot writes to a local variable by reference, hence the disconnect before
        // returning. A load that reports failure leaves the flag false, so the method then returns
        // false once the wait ends.
        const auto connection =
            QObject::connect(form->webGameTypeDesc, &platform::BrowserView::DocumentComplete,
                             [&loaded](bool ok) { loaded = ok; });
        form->SetGameType();
        form->webGameTypeDesc->page();
        const bool done = platform::pumpUntil([&] { return loaded; }, 15000);
        QObject::disconnect(connection);
        return done;
    }

    QVariant evaluate(const QString& script) {
        return testsupport::runScript(form->webGameTypeDesc, script, 10000);
    }

    // Which picture each mode button shows: 'o' off, 'n' on, 'v' hover (large mode).
    QString largeLooks() const {
        // Position i stands for mode i + 1, so "ono" means that mode B's button is selected. A
        // picture that matches none of the three gives '?', which makes the comparison fail with a
        // readable string.
        QString looks;
        for (int i = 0; i < 3; ++i) {
            const QPixmap shown = form->picGameType[i]->pixmap();
            looks += samePicture(shown, form->imgGameTypeOn[i])     ? 'n'
                     : samePicture(shown, form->imgGameTypeOver[i]) ? 'v'
                     : samePicture(shown, form->imgGameTypeOff[i])  ? 'o'
                                                                    : '?';
        }
        return looks;
    }

    // The same for the small modes: '0' normal, '1' selected or pressed, '2' hover.
    QString smallLooks() const {
        QString looks;
        for (int i = 0; i < 3; ++i) {
            const QPixmap shown = form->picGameType[i]->pixmap();
            char look = '?';
            // The three small pictures are shared by all mode buttons, whereas each large button
            // has pictures of its own. A selected and a pressed button therefore both read as '1'.
            for (int k = 0; k < 3; ++k)
                if (samePicture(shown, form->imgMenusSmallBtn[k]))
                    look = static_cast<char>('0' + k);
            looks += look;
        }
        return looks;
    }

    bool timeDisplayShown() const {
        // isHidden reads each control's own flag. isVisible would be false for both here, because
        // the window itself is never shown.
        return !form->lblTimer->isHidden() && !form->picTimeProgress->isHidden();
    }
    // Not the opposite of timeDisplayShown: when one of the two controls shows and the other does
    // not, both methods return false. Tests that check both therefore also catch a half-switched
    // display.
    bool timeDisplayHidden() const { return form->lblTimer->isHidden() && form->picTimeProgress->isHidden(); }

    // The decoration lies in the area's lower right corner and nothing else is drawn there.
    bool decorationInCorner() const {
        // Both pictures are brought to one format, since images of different formats compare as
        // unequal and the alpha check needs an alpha channel.
        const QImage area = form->picMainArea->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage decoration = form->picTemp->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        const QSize size = form->picMainArea->size();
        // The corner is worked out from the area's current size, so a picture still drawn for an
        // earlier size is rejected here.
        if (area.size() != size)
            return false;
        const QRect corner(QPoint(size.width() - decoration.width(), size.height() - decoration.height()),
                           decoration.size());
        // The decoration must match pixel for pixel at the lower right, and the transparent pixel
        // at the upper left shows that no background was painted behind it.
        return area.copy(corner) == decoration && qAlpha(area.pixel(0, 0)) == 0;
    }
};

TEST_F(GameTypeTest, DuringTheStartUpNothingChanges) {
    State.StartupBusy = true;
    // Mode B with a running game is the telling start: outside the start-up, SetGameType would
    // stop the game, show the time display and select the middle button, so each check below would
    // fail.
    form->Session().SetMode(ExerciseGame::ReshuffledWords);
    form->Session().SetPlayState(PlayState::Running);
    const QString looksBefore = largeLooks();

    form->SetGameType();

    EXPECT_EQ(form->Session().playState(), PlayState::Running);
    EXPECT_TRUE(timeDisplayHidden());
    EXPECT_TRUE(form->webGameTypeDesc->isHidden());
    EXPECT_TRUE(form->picMainArea->pixmap().isNull());
    EXPECT_EQ(largeLooks(), looksBefore);
}

TEST_F(GameTypeTest, EachModeShowsItsDescriptionTimeDisplayAndSelectedButton) {
    struct Case {
        qint16 gameType;
        bool timeShown;
        const char* heading;
        const char* looks;
    };
    // The order matters. The time display starts hidden, so mode B has to show it, mode A has to
    // hide it again and mode C has to bring it back.
    const Case cases[] = {{2, true, "玩法 (B) — 移形換影", "ono"},
                          {1, false, "玩法 (A) — 俄羅斯方塊", "noo"},
                          {3, true, "玩法 (C) — 靈光一閃", "oon"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.gameType);
        // Set anew for each mode, so that the None expected below comes from SetGameType and is
        // not left over from the row before.
        form->Session().SetPlayState(PlayState::Running);
        ASSERT_TRUE(applyMode(c.gameType));

        EXPECT_EQ(form->Session().playState(), PlayState::None);
        EXPECT_EQ(timeDisplayShown(), c.timeShown);
        EXPECT_EQ(timeDisplayHidden(), !c.timeShown);
        EXPECT_EQ(largeLooks(), c.looks);
        EXPECT_TRUE(decorationInCorner());

        // 6000 x 4500 twips, 100 twips from the area's left and bottom edges.
        EXPECT_FALSE(form->webGameTypeDesc->isHidden());
        EXPECT_EQ(form->webGameTypeDesc->parentWidget(), form->picMainArea);
        EXPECT_EQ(TwipsGeometry(form->webGameTypeDesc), QRectF(100, 9000 - 4500 - 100, 6000, 4500));

        // From here the loaded document itself is asked. An image that fails to load has a
        // naturalWidth of 0, so the 22 below shows that both files were found and decoded, not
        // just named in the page.
        EXPECT_EQ(evaluate("document.querySelector('.style1').innerText").toString(),
                  QString::fromUtf8(c.heading));
        EXPECT_EQ(evaluate("document.querySelectorAll('p').length").toInt(), 3);
        // Both button pictures come from the ui folder beside the program and show.
        EXPECT_EQ(
            evaluate("Array.from(document.images).map(i => i.src.split('/').slice(-2).join('/') + ' ' + "
                     "i.naturalWidth).join(', ')")
                .toString(),
            "ui/10.gif 22, ui/11.gif 22");
    }
}

TEST_F(GameTypeTest, AnUnknownModeLeavesTheTimeDisplayAndSelectsNoButton) {
    // Both starting states are needed: with one alone, a SetGameType that showed or hid the
    // display for unknown modes could still pass.
    for (const bool shownBefore : {false, true}) {
        form->lblTimer->setVisible(shownBefore);
        form->picTimeProgress->setVisible(shownBefore);
        ASSERT_TRUE(applyMode(0));
        EXPECT_EQ(timeDisplayShown(), shownBefore);
        EXPECT_EQ(largeLooks(), "ooo");
        EXPECT_EQ(form->Session().playState(), PlayState::None);
        EXPECT_EQ(evaluate("document.querySelectorAll('p').length").toInt(), 0);
    }
}

TEST_F(GameTypeTest, TheDecorationAndDescriptionFollowTheAreasLowerEdgeUntilTheAreaIsCleared) {
    ASSERT_TRUE(applyMode(1));
    const QSize before = form->picMainArea->size();
    // The new area is wider but lower. The description's top must move from 4400 to 7500 - 4500 -
    // 100 = 2900 twips while its left edge stays at 100.
    SetTwipsGeometry(form->picMainArea, QRectF(0, 570, 15000, 7500));
    // The window of these tests is never shown, so the area learns of its new size only when told.
    QResizeEvent resized(form->picMainArea->size(), before);
    QCoreApplication::sendEvent(form->picMainArea, &resized);
    EXPECT_TRUE(decorationInCorner());
    EXPECT_EQ(TwipsGeometry(form->webGameTypeDesc), QRectF(100, 7500 - 4500 - 100, 6000, 4500));

    // An area cleared for the next course stays empty when it is resized.
    form->ClearMainArea();
    // The size before the next change is kept because a resize event carries the old size as well
    // as the new one.
    const QSize cleared = form->picMainArea->size();
    SetTwipsGeometry(form->picMainArea, QRectF(0, 570, 14000, 7000));
    QResizeEvent resizedAgain(form->picMainArea->size(), cleared);
    QCoreApplication::sendEvent(form->picMainArea, &resizedAgain);
    EXPECT_TRUE(form->picMainArea->pixmap().isNull());
}

TEST_F(GameTypeTest, LargeButtonsSelectedHoverAndPressedLooks) {
    widenBar();
    form->Session().SetMode(ExerciseGame::ReshuffledWords);
    // After the small modes, as the learner may switch: the large mode covers no function button.
    form->ButtonImageMode = 2;
    // The whole bar and the mode buttons are first laid out in the small mode, so the positions
    // checked below must come from the switch back and not from the start-up layout.
    form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
    form->SetGameTypeButtons(1, ButtonBarLayout::RestLook);
    form->ButtonImageMode = 1;
    form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
    struct Step {
        qint16 index;
        ButtonBarLayout::Look style;
        const char* looks;
    };
    using enum ButtonBarLayout::Look;
    // Each call first redraws all three buttons from the session's mode and then gives the button
    // at the index its look. After the hover on index 0 gives "vno", the hover on index 2 gives
    // "onv", because the first button has gone back to off. Indexes count from 0, modes from 1.
    // Pressed uses the same picture as selected, and an index outside 0 to 2 ends after the
    // redraw.
    const Step steps[] = {
        {1, RestLook, "ono"},    // a redraw: only the current mode's button is selected
        {0, HoverLook, "vno"},   // hover over mode A
        {2, HoverLook, "onv"},   // the next hover redraws the others first
        {2, PressedLook, "onn"}, // pressed
        {5, HoverLook, "ono"},   // no such button: only the redraw
        {-1, PressedLook, "ono"},
    };
    for (const Step& s : steps) {
        form->SetGameTypeButtons(s.index, s.style);
        EXPECT_EQ(largeLooks(), s.looks) << s.index << "/" << s.style;
    }
    // Mode A selected: hover and press work on mode C's button as on the others.
    form->Session().SetMode(ExerciseGame::FallingWords);
    form->SetGameTypeButtons(2, ButtonBarLayout::HoverLook);
    EXPECT_EQ(largeLooks(), "nov");

    const char* const captions[] = {"玩法(A)", "玩法(B)", "玩法(C)"};
    const char* const tips[] = {"俄羅斯方塊", "移形換影", "靈光一閃"};
    // The buttons stand 990 twips apart and are 975 wide, which leaves a gap of 15 between them.
    const double lefts[] = {13350, 14340, 15330};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EventLabel* button = form->picGameType[i];
        EventLabel* caption = form->lblGameType[i];
        EXPECT_EQ(caption->text(), QString::fromUtf8(captions[i]));
        EXPECT_EQ(caption->toolTip(), QString::fromUtf8(tips[i]));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(tips[i]));
        EXPECT_EQ(caption->palette().color(QPalette::Active, QPalette::WindowText), QColor(192, 64, 0));
        EXPECT_EQ(button->parentWidget(), form->picMenu);

        const QRectF box = TwipsGeometry(button);
        const QRectF image = TwipsGeometry(form->imgGameType[i]);
        const QRectF text = TwipsGeometry(caption);
        EXPECT_EQ(box, QRectF(lefts[i], 60, 975, 1110));
        EXPECT_GT(box.left(), TwipsGeometry(form->picMenus[ButtonBarLayout::StartButton]).right());
        // The picture is centred across the button: (975 - 660) / 2 = 157.5. Downwards, picture
        // and caption are centred together, without the gap of 25 between them. With a caption 195
        // high, for example, the picture starts at (1110 - 870) / 2 = 120 and the caption at 120 +
        // 675 + 25 = 820.
        EXPECT_EQ(image, QRectF(157.5, (1110 - (text.height() + 675)) / 2, 660, 675));
        EXPECT_FALSE(form->imgGameType[i]->isHidden());
        EXPECT_EQ(text.left(), (975 - text.width()) / 2);
        EXPECT_EQ(text.top(), image.bottom() + 25);
    }
}

TEST_F(GameTypeTest, SmallButtonsLeaveEveryFunctionButtonFreeAndKeepTheirCaptionPlace) {
    widenBar();
    form->Session().SetMode(ExerciseGame::HiddenBlocks);
    for (const qint16 mode : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "button-image mode " << mode);
        form->ButtonImageMode = mode;
        form->SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
        form->SetGameTypeButtons(2, ButtonBarLayout::RestLook);
        // The selected mode is C, so the last digit stays '1' through all three calls, while the
        // hover on the first button is gone again once the second is pressed.
        EXPECT_EQ(smallLooks(), "001");
        form->SetGameTypeButtons(0, ButtonBarLayout::HoverLook);
        EXPECT_EQ(smallLooks(), "201");
        form->SetGameTypeButtons(1, ButtonBarLayout::PressedLook);
        EXPECT_EQ(smallLooks(), "011");

        // Start ends the function buttons at 14840: the mode buttons follow it, 990 twips apart as
        // ever, and the time display follows them.
        ASSERT_EQ(TwipsGeometry(form->picMenus[ButtonBarLayout::StartButton]).right(), 14840);
        // The first button starts 60 twips after Start's right edge, 14840 + 60 = 14900, and the
        // others follow in steps of 990.
        const double lefts[] = {14900, 15890, 16880};
        for (int i = 0; i < 3; ++i) {
            const QRectF box = TwipsGeometry(form->picGameType[i]);
            for (int b = 0; b <= 10; ++b) {
                if (b != 9) {
                    EXPECT_FALSE(box.intersects(TwipsGeometry(form->picMenus[b]))) << i << " covers " << b;
                }
            }
            const QRectF image = TwipsGeometry(form->imgGameType[i]);
            const QRectF text = TwipsGeometry(form->lblGameType[i]);
            EXPECT_EQ(box, QRectF(lefts[i], 60, 1200, 420));
            // The caption's place is the same in both small modes, so it does not move up to the
            // edge when mode 3 drops the picture.
            EXPECT_EQ(text.topLeft(), QPointF(200, (420 - text.height()) / 2));
            if (i == 2) {
                // The time display is placed from the last mode button: 16880 + 1200 + 60 = 18140
                // twips.
                EXPECT_EQ(TwipsGeometry(form->lblTimer).left(), box.right() + 60);
                EXPECT_EQ(TwipsGeometry(form->picTimeProgress).left(), box.right() + 60);
            }
            if (mode == 2) {
                EXPECT_EQ(image, QRectF(40, 60, 300, 300));
                EXPECT_FALSE(form->imgGameType[i]->isHidden());
            } else {
                // Without pictures, the image control is hidden and also parked at the left,
                // outside its button.
                EXPECT_EQ(image, QRectF(-2000, 0, 1, 1));
                EXPECT_TRUE(form->imgGameType[i]->isHidden());
            }
        }
    }
}

TEST_F(GameTypeTest, TheMouseOnAButtonOrItsCaptionGivesItsLooksAndAClickChoosesTheMode) {
    form->Session().SetMode(ExerciseGame::FallingWords);
    form->SetGameTypeButtons(0, ButtonBarLayout::RestLook);
    // The signals are emitted directly, so no real pointer is needed. Moving from caption C to
    // button B turns "nov" into "nvo": the button left behind goes back to its resting look.
    emit form->lblGameType[2]->MouseMove(Qt::NoButton, Qt::NoModifier, QPointF(30, 30));
    EXPECT_EQ(largeLooks(), "nov");
    emit form->picGameType[1]->MouseMove(Qt::NoButton, Qt::NoModifier, QPointF(30, 30));
    EXPECT_EQ(largeLooks(), "nvo");
    emit form->picGameType[1]->MouseDown(Qt::LeftButton, Qt::NoModifier, QPointF(30, 30));
    EXPECT_EQ(largeLooks(), "nno");
    // Pressing does not choose a mode. Mode A's button stays selected, and B's falls back to off
    // as soon as C is pressed; the mode changes with the Click signal further down.
    emit form->lblGameType[2]->MouseDown(Qt::LeftButton, Qt::NoModifier, QPointF(30, 30));
    EXPECT_EQ(largeLooks(), "non");

    // Without a course nothing is built: the mode and its description change.
    ASSERT_EQ(form->treMain->topLevelItemCount(), 0);
    struct Click {
        EventLabel* control;
        ExerciseGame::Mode gameType;
        const char* looks;
    };
    State.StartupBusy = false;
    // Each click asks for a mode other than the current one, from A to B to C and back to A, so
    // every step has to change the selection. A caption and a button picture must act alike.
    for (const Click& click : {Click{form->lblGameType[1], ExerciseGame::ReshuffledWords, "ono"},
                               Click{form->picGameType[2], ExerciseGame::HiddenBlocks, "oon"},
                               Click{form->picGameType[0], ExerciseGame::FallingWords, "noo"}}) {
        // A running game must be stopped by the click, which the None below shows.
        form->Session().SetPlayState(PlayState::Running);
        emit click.control->Click();
        EXPECT_EQ(form->Session().mode(), click.gameType);
        EXPECT_EQ(form->Session().playState(), PlayState::None);
        EXPECT_EQ(largeLooks(), click.looks);
        // Mode A alone goes without the time display, so the last click has to hide what the two
        // before it showed.
        EXPECT_EQ(timeDisplayShown(), click.gameType != ExerciseGame::FallingWords);
    }
}

} // namespace
