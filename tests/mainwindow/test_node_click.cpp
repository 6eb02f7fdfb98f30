/*
 * Chooses nodes in the course tree by mouse, by keyboard and through the fixture's click, and
 * checks all that follows from it. A handled click records the node in the shared State, switches
 * between exercise and page style, updates the status bar and writes the key to the node file. A
 * unit's page is decoded into a temporary file and shown from there. A click on the node already
 * in play does none of this, so tests go to another node or clear State.CurrentUnitId before they
 * choose the same one again. A course must be loaded before any node is clicked.
 */
#include "CourseWindowTest.h"
#include "PageScript.h"
#include "Random.h"
#include "TimeAllowance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <gtest/gtest.h>

using mdlCommon::State;

using PlayState = ExerciseSession::PlayState;

namespace {

using NodeClickTest = CourseWindowTest;

TEST_F(NodeClickTest, RecordsTheChosenNode) {
    loadCourse("C1");
    // The key of an exercise is its id behind "QUIZ_", while the tag and the unit id are the bare
    // id: "QUIZ_E1" gives "E1" for both. A unit uses one text for all three.
    const struct {
        const char* key;
        const char* tag;
        const char* parent;
        bool quiz;
        const char* unitId;
        const char* status;
    } cases[] = {
        {"QUIZ_E1", "E1", "P1.htm", true, "E1", "Page unit，題數共 2 題，已完成 1 題，本題目《Ex one》"},
        {"V", "V", "R", false, "V", " No page，題數共 0 題，已完成 0 題。"},
        {"U2.htm", "U2.htm", "", false, "U2.htm", "請選擇一個單元或練習內容"},
        {"QUIZ_E3", "E3", "", true, "E3", "unit two，題數共 1 題，已完成 0 題，本題目《unit practice》"},
        {"P1.htm", "P1.htm", "R", false, "P1.htm", " Page unit，題數共 2 題，已完成 1 題。"},
    };
    // Neighbouring cases name different nodes, so that no click falls on the node already in play,
    // which would change nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        click(c.key);
        EXPECT_EQ(State.CurrentNodeKey, c.key);
        EXPECT_EQ(State.SelectedNodeTag, c.tag);
        EXPECT_EQ(State.ParentNodeKey, c.parent);
        EXPECT_EQ(State.QuizNodeSelected, c.quiz);
        EXPECT_EQ(State.CurrentUnitId, c.unitId);
        EXPECT_EQ(form->Session().playState(), PlayState::None);
        EXPECT_EQ(form->CurrentInfoTab, MainLayout::NoTab);
        EXPECT_EQ(form->stbStatus->currentMessage(), QString::fromUtf8(c.status));
        // Compared byte for byte: the key in double quotes and a Windows line end, so V is stored
        // as "V" followed by CR and LF.
        EXPECT_EQ(readBytes(nodeSet()), '"' + QByteArray(c.key) + "\"\r\n");
        // Exercise style with the exercise buttons restored, or page style with them greyed.
        EXPECT_EQ(form->picQuizArea->isVisibleTo(form), c.quiz);
        // isEnabledTo asks for the button's state within the bar, so a disabled window or bar
        // around it does not blur the result.
        for (int i = 4; i <= 8; ++i)
            EXPECT_EQ(form->picMenus[i]->isEnabledTo(form->picMenu), c.quiz) << i;
        // A tree left disabled would keep the learner from choosing another node.
        EXPECT_TRUE(form->treMain->isEnabled());
    }
}

TEST_F(NodeClickTest, TheLearnersClickHandlesTheNode) {
    loadCourse("C1");
    // An item view receives its mouse events on the viewport, and visualItemRect gives its
    // rectangle in the same coordinates.
    QWidget* viewport = form->treMain->viewport();
    const QPoint at = form->treMain->visualItemRect(node("V")).center();
    // An item scrolled out of view would make the events below miss it.
    ASSERT_TRUE(viewport->rect().contains(at));
    // The view reports a click only when press and release fall on the same item, so both are
    // sent.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    EXPECT_EQ(State.CurrentNodeKey, "V");
    EXPECT_EQ(readBytes(nodeSet()), "\"V\"\r\n");
}

TEST_F(NodeClickTest, ANodeChosenWithTheKeyboardIsHandledAsClicked) {
    loadCourse("C1");
    // Leaves four rows to move through: R, P1.htm, U2.htm and V. The steps below rely on this
    // order and on starting at P1.htm.
    form->treMain->collapseAll();
    form->treMain->expandItem(node("R"));
    ASSERT_EQ(form->SelectedNodeKey(), "P1.htm");
    form->activateWindow();
    form->treMain->setFocus();
    // The window system grants activation and focus later, through events, so the test has to wait
    // for them.
    ASSERT_TRUE(
        platform::pumpUntil([this] { return form->treMain->hasFocus(); }, testsupport::allowMs(2000)));
    const struct {
        Qt::Key key;
        const char* handled; // the node in play afterwards
        const char* status;
    } steps[] = {
        {Qt::Key_Down, "U2.htm", "請選擇一個單元或練習內容"},
        {Qt::Key_End, "V", " No page，題數共 0 題，已完成 0 題。"},
        {Qt::Key_Up, "U2.htm", "請選擇一個單元或練習內容"},
        {Qt::Key_Home, "U2.htm", "請選擇一個單元或練習內容"}, // the root is never handled
        {Qt::Key_Down, "P1.htm", " Page unit，題數共 2 題，已完成 1 題。"},
        {Qt::Key_Right, "P1.htm", " Page unit，題數共 2 題，已完成 1 題。"}, // opens the unit only
        {Qt::Key_Right, "QUIZ_E1", "Page unit，題數共 2 題，已完成 1 題，本題目《Ex one》"},
    };
    // Each step starts from the row the last one reached. After Home the root is the current row
    // while U2.htm stays in play, and so the next Down arrives at P1.htm.
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString() + " to " + step.handled);
        QKeyEvent press(QEvent::KeyPress, step.key, Qt::NoModifier);
        QApplication::sendEvent(form->treMain, &press);

        EXPECT_EQ(State.CurrentNodeKey, step.handled);
        EXPECT_EQ(form->stbStatus->currentMessage(), QString::fromUtf8(step.status));
        EXPECT_EQ(readBytes(nodeSet()), '"' + QByteArray(step.handled) + "\"\r\n");
        EXPECT_TRUE(form->treMain->isEnabled());
        // sendEvent reaches the tree with or without the focus, so the later steps would not
        // notice its loss.
        EXPECT_TRUE(form->treMain->hasFocus()) << "the keys go on moving in the tree";
    }
}

TEST_F(NodeClickTest, AnExerciseEmptiesTheAnswerBox) {
    loadCourse("C1");
    form->txtInput->setText("typed");
    click("QUIZ_E1");
    EXPECT_EQ(form->txtInput->text(), "");
}

// Unit ids are course data and may hold "QUIZ" anywhere. Such a unit is a unit to the click, the
// exercise's preview, the practice tab and the node remembered, and an exercise whose id holds it is
// an exercise to them all.
TEST_F(NodeClickTest, OnlyAnExercisesKeyMakesTheNodeAnExercise) {
    loadCourse("C1");
    // The "T" row is an exercise and gets the key "QUIZ_QUIZ2"; the "F" rows are units whose keys
    // are their bare ids, even where these begin with "QUIZ".
    testsupport::insertRows(folder + "/frasewell.mdb", "unittree",
                            {{"QUIZ1", "R", "begins with it", "F", QVariant(), 8},
                             {"AQUIZ", "R", "holds it", "F", QVariant(), 9},
                             {"QUIZ", "R", "is it", "F", QVariant(), 10},
                             {"QUIZA", "QUIZ1", "a unit below", "F", QVariant(), 11},
                             {"QUIZ2", "QUIZ1", "an exercise that holds it", "T", "1", 12}});
    // The rows were added after the course was loaded, so the tree has to be built again to hold
    // them.
    form->GetListTree();
    const struct {
        const char* key;
        bool exercise;
    } cases[] = {{"QUIZ1", false}, {"AQUIZ", false},     {"QUIZ", false},  {"QUIZA", false},
                 {"V", false},     {"QUIZ_QUIZ2", true}, {"QUIZ_E1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto expectShown = [this, &c](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(State.QuizNodeSelected, c.exercise);
            EXPECT_EQ(form->picQuizArea->isVisibleTo(form), c.exercise);
            for (const ButtonBarLayout::Button button : ButtonBarLayout::ExerciseButtons)
                EXPECT_EQ(form->picMenus[button]->isEnabledTo(form->picMenu), c.exercise) << button;
        };
        // Typed text serves as a marker: previewing an exercise clears it, while a unit leaves it
        // alone.
        form->txtInput->setText("typed");
        click(c.key);
        expectShown("clicked");
        EXPECT_EQ(form->txtInput->text(), c.exercise ? "" : "typed") << "only an exercise is previewed";

        // Leaving the practice tab and coming back makes the window restore the style from the
        // node's kind once more.
        form->picInfoMenu_Click(MainLayout::ProgressTab);
        form->picInfoMenu_Click(MainLayout::PracticeTab);
        expectShown("back on the practice tab");

        // Sets the flag wrong on purpose, so that the right value afterwards can only come from
        // choosing the remembered node again.
        State.QuizNodeSelected = !c.exercise;
        form->GetListTree();
        EXPECT_EQ(form->SelectedNodeKey(), c.key);
        EXPECT_EQ(State.QuizNodeSelected, c.exercise) << "remembered and chosen again";
    }
}

TEST_F(NodeClickTest, ShowsTheDecodedUnitPage) {
    // Draws that differ from one token to the next.
    double draw = 0;
    // The draws climb in steps of 0.01 and start again from 0 after passing 0.9, so one token's
    // draws are not repeated by the next.
    platform::Random::replace([&draw] { return draw = draw < 0.9 ? draw + 0.01 : 0; });
    const struct {
        const char* code;
        const char* pictures; // below the product folder
    } cases[] = {
        {"C1", "/C1/pic/"},
        {"A0", "/manual/pic/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QUrl shown = addressShownBy([&] { loadCourse(c.code); });
        const QString pictures = QUrl::fromLocalFile(mdlCommon::CourseRoot() + c.pictures).toString();
        QString expected = unitPage();
        // The page is shown from the temporary file, where a relative "pic/" would not lead to the
        // course's pictures; each one is expected as a full file address. For A0 they lie in the
        // manual's folder.
        expected.replace("pic/", pictures);
        EXPECT_EQ(readBytes(tmpPage()), platform::cp950Encode(expected));

        // toLocalFile leaves out the query, so the path can be compared although the address
        // carries a token.
        EXPECT_EQ(shown.toLocalFile().toStdString(), tmpPage().toStdString());
        const QString token = QUrlQuery(shown).queryItemValue("tid");
        EXPECT_FALSE(token.isEmpty());

        // A fresh address each time the page is shown again.
        click("V");
        // The click on V before this is needed, since P1.htm would otherwise still be in play and
        // its page would not be shown again.
        const QUrl again = addressShownBy([&] { click("P1.htm"); });
        EXPECT_EQ(again.toLocalFile().toStdString(), tmpPage().toStdString());
        EXPECT_NE(QUrlQuery(again).queryItemValue("tid").toStdString(), token.toStdString());
        // Forgets the unit, so that the next course opens as if no unit had been shown.
        State.CurrentUnitId.clear();
    }
}

TEST_F(NodeClickTest, TheUnitPageShowsTheCoursesPicturesAndNoOtherLocalFile) {
    State.CourseCode = "C1";
    // The folder is needed before loadCourse, because the picture must be in place when the page
    // is first shown.
    folder = mdlCommon::CourseRoot() + "/C1";
    QDir().mkpath(folder + "/pic");
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The same valid picture lies outside the course folder, so only its place can be the reason
    // it does not show.
    const QString elsewhere = sandbox.dataRoot() + "/private.png";
    ASSERT_TRUE(picture.save(folder + "/pic/a.png", "PNG"));
    ASSERT_TRUE(picture.save(elsewhere, "PNG"));
    const QString page = "<img id='own' src='pic/a.png'><img id='other' src='" +
                         QUrl::fromLocalFile(elsewhere).toString() + "'>";

    addressShownBy([&] { loadCourse("C1", page); });
    // Gives the picture's real width once it is loaded, 0 for an image element without a picture,
    // and -1 when there is no such element or the script gave no answer.
    const auto width = [&](const char* id) {
        const QVariant value = testsupport::runScript(
            form->webMain,
            QString("document.getElementById('%1') ? document.getElementById('%1').naturalWidth : -1")
                .arg(id),
            10000);
        return value.isValid() ? value.toInt() : -1;
    };
    // The page loads in its own time. Once the course's picture reports its width of 7, the page
    // is there and pictures do load, which gives the 0 of the other one its meaning.
    EXPECT_TRUE(platform::pumpUntil([&] { return width("own") == 7; }, 10000));
    EXPECT_EQ(width("other"), 0);
}

TEST_F(NodeClickTest, PageNamesThatLeadOutOfTheCourseFolderShowNoPage) {
    loadCourse("C1");
    // Pages that a name leading elsewhere would reach.
    const QByteArray page =
        "\r\n" + platform::cp950Encode(mdlHtmlEncrypt::EncodeHtmlText(unitPage(), {1, 2, 3, 4}));
    // Real pages lie where "../escape.htm" and "sub/escape.htm" lead, so for these names an empty
    // result cannot come from a missing file. A page named .htm is stored in the course as .xtm.
    writeFile(mdlCommon::CourseRoot() + "/escape.xtm", page);
    QDir().mkpath(folder + "/sub");
    writeFile(folder + "/sub/escape.xtm", page);
    QTreeWidgetItem* item = node("V");
    for (const char* tag : {"../escape.htm", "sub/escape.htm", "sub\\escape.htm", "..escape.htm"}) {
        SCOPED_TRACE(tag);
        // The page's name comes from the tag and not from the key, so the item can still be
        // clicked as V.
        item->setData(0, frmMain::NodeTagRole, QString(tag));
        // Every pass clicks the same item; with no current unit the click is not taken for one on
        // the node in play, which would show no page.
        State.CurrentUnitId.clear();
        const QUrl shown = addressShownBy([&] { click("V"); });
        // The temporary file is emptied and still shown, so the page of the previous node does not
        // stay on view.
        EXPECT_EQ(readBytes(tmpPage()), "");
        EXPECT_EQ(shown.toLocalFile().toStdString(), tmpPage().toStdString());
    }
}

// A game in play, running or paused, with the tick due every millisecond (as after the last right
// word): a click on another node stops it before anything else, so that not one tick runs
// meanwhile; a click on the exercise in play leaves its game as it was.
TEST_F(NodeClickTest, AClickStopsTheGameFirst) {
    loadCourse("C1");
    // Gives both exercises a sentence to play, as the game needs words before it can start.
    testsupport::insertRows(folder + "/frasewell.mdb", "recompos",
                            {{"E1", "I am here .", "", "", ""}, {"E2", "We go .", "", "", ""}});
    form->Session().SetMode(ExerciseGame::ReshuffledWords);
    int ticks = 0;
    QObject::connect(form->tmrFallControl, &QTimer::timeout, [&ticks] { ++ticks; });
    const struct {
        const char* name;
        bool paused;
        const char* clicked;
    } cases[] = {
        {"running, another exercise", false, "QUIZ_E2"},
        {"paused, another exercise", true, "QUIZ_E2"},
        {"paused, a unit", true, "P1.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        click("QUIZ_E1");
        // The Start button toggles: the first click starts the game, and a second one pauses it.
        form->picMenus_Click(ButtonBarLayout::StartButton);
        ASSERT_EQ(form->Session().playState(), PlayState::Running);
        if (c.paused)
            form->picMenus_Click(ButtonBarLayout::StartButton);
        // Set after a possible pause, so a running timer is due within a millisecond while a
        // paused one only keeps the new interval.
        form->tmrFallControl->setInterval(1);
        ticks = 0;

        click(c.clicked);
        // Any event loop run while the click is handled would let the one millisecond timer fire,
        // so zero shows that the timer was stopped first.
        EXPECT_EQ(ticks, 0);
        EXPECT_EQ(form->Session().playState(), PlayState::None);
        EXPECT_FALSE(form->tmrFallControl->isActive());
        EXPECT_EQ(form->lblMenus[ButtonBarLayout::StartButton]->text(), QString::fromUtf8("開始"));
        EXPECT_TRUE(form->mnuFile->isEnabled());
        // Twenty milliseconds would be room for some twenty ticks if the timer had been started
        // again.
        platform::pumpUntil([] { return false; }, 20);
        EXPECT_EQ(ticks, 0);
        click("V");
    }

    // The exercise in play, from the practice tab and from another tab.
    for (const bool paused : {false, true}) {
        for (const MainLayout::InfoTab tab : {MainLayout::NoTab, MainLayout::ProgressTab}) {
            SCOPED_TRACE(testing::Message() << "paused " << paused << ", tab " << tab);
            click("QUIZ_E1");
            form->picMenus_Click(ButtonBarLayout::StartButton);
            if (paused)
                form->picMenus_Click(ButtonBarLayout::StartButton);
            if (tab != MainLayout::NoTab)
                form->picInfoMenu_Click(tab);
            // Read after the tab change, which may itself affect the game; the comparison covers
            // the click alone.
            const PlayState before = form->Session().playState();

            click("QUIZ_E1");
            EXPECT_EQ(form->Session().playState(), before);
            EXPECT_EQ(form->tmrFallControl->isActive(), before == PlayState::Running);
            EXPECT_TRUE(samePicture(form->picInfoMenu[0]->pixmap(), form->imgInfoMenuOn));
            // Choosing another node ends the game, so the next pass starts the exercise afresh.
            click("V");
        }
    }
}

TEST_F(NodeClickTest, ClicksThatHandleNoNode) {
    loadCourse("C1");
    click("QUIZ_E1");
    // Lights another tab, so that a click which chooses the practice tab shows in that tab's
    // picture.
    form->SetInfoMenu(MainLayout::ManualTab, MainLayout::NoTab, false);
    // With both files gone, their return would reveal that a click was handled after all.
    QFile::remove(nodeSet());
    QFile::remove(tmpPage());
    const QPixmap practiceTabBefore = form->picInfoMenu[0]->pixmap();

    // The course root.
    click("R");
    EXPECT_EQ(State.CurrentNodeKey, "QUIZ_E1");
    EXPECT_TRUE(samePicture(form->picInfoMenu[0]->pixmap(), practiceTabBefore));

    // Nothing selected: the practice tab is chosen, but the node passed in is not taken for the selection.
    form->treMain->clearSelection();
    // Calls the handler directly, since a real click would select the node and the selection has
    // to stay empty here.
    form->treMain_NodeClick(node("V"));
    EXPECT_EQ(State.CurrentNodeKey, "QUIZ_E1");
    EXPECT_TRUE(samePicture(form->picInfoMenu[0]->pixmap(), form->imgInfoMenuOn));
    EXPECT_FALSE(QFile::exists(nodeSet()));
    // Turns the practice tab off again; it is lit from the step before, and the next check would
    // pass without any effect of the click.
    form->SetInfoMenu(MainLayout::ManualTab, MainLayout::NoTab, false);

    // The node in play only selects the practice tab.
    click("QUIZ_E1");
    EXPECT_TRUE(samePicture(form->picInfoMenu[0]->pixmap(), form->imgInfoMenuOn));
    EXPECT_EQ(State.CurrentNodeKey, "QUIZ_E1");
    EXPECT_FALSE(QFile::exists(nodeSet()));
    EXPECT_FALSE(QFile::exists(tmpPage()));
}

} // namespace
