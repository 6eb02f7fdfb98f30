/*
 * Drives the search window over a small course tree in the main window and checks which exercise
 * ends up selected, what the message says and which controls work. A test loads a course, clicks a
 * starting node, opens the window through the main window's button and then calls the window's own
 * handlers. The walk runs inside the search call, so results can be read as soon as it returns.
 * Closing takes longer, because the window fades out and is deleted later, so tests wait for the
 * deletion before checking the main window again.
 */
#include "Controls.h"
#include "CourseWindowTest.h"
#include "Deletion.h"
#include "Fixtures.h"
#include "InstalledCourseFiles.h"
#include "KeyPress.h"
#include "MessageBoxScript.h"
#include "NodeKey.h"
#include "frmSearch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

using mdlCommon::State;

namespace {

// The message label's three texts: while a walk runs, after a hit and after a miss.
const QString kSearching = QString::fromUtf8("正在搜尋符合的內容");
const QString kFound = QString::fromUtf8("已找到一個符合的內容");
const QString kNotFound = QString::fromUtf8("沒有找到符合的內容");

// A course whose tree has two units of exercises, loaded in the main window.
class SearchTest : public CourseWindowTest {
protected:
    void SetUp() override {
        CourseWindowTest::SetUp();
        // Set after the base set-up, so nothing done there can overwrite it.
        State.Settings.AutoExplain = false;
    }

    void TearDown() override {
        // A test that stops at a failed assertion can leave the window open, so it goes before the
        // base class takes down what it works on.
        frmSearch::unload();
        CourseWindowTest::TearDown();
    }

    // Installs the tree, adds the sentences to the same course database, and only then builds the
    // tree in the main window. The course code must match the one given to the install call. The
    // first column of a sentence row is the key of its exercise in the tree rows.
    void loadSearchCourse(const QList<QVariantList>& tree, const QList<QVariantList>& sentences) {
        const testsupport::CourseFixture course = coursefiles::install("S1", "Search", tree);
        testsupport::insertRows(course.courseDb, "recompos", sentences);
        State.CourseCode = "S1";
        form->GetListTree();
    }

    // The sentences are chosen for the walk cases: "apples" occurs in Q1, Q3 and Q5 in three
    // spellings and on both sides of the unit border, Q2 holds a literal percent sign and
    // underscore, and Q4 holds an apostrophe.
    void loadSearchCourse() {
        loadSearchCourse(
            {{"R", "NONE", "Course", "F", "", 0},
             {"U1", "R", "Unit one", "F", "", 1},
             {"Q1", "U1", "first", "T", "1", 2},
             {"Q2", "U1", "second", "T", "1", 3},
             {"Q3", "U1", "third", "T", "1", 4},
             {"U2", "R", "Unit two", "F", "", 5},
             {"Q4", "U2", "fourth", "T", "1", 6},
             {"Q5", "U2", "fifth", "T", "1", 7}},
            {{"Q1", "I like apples .", "", QString::fromUtf8("我喜歡蘋果。"), "s1"},
             {"Q2", "50% of the pie_chart is blue .", "", QString::fromUtf8("圓餅圖有一半是藍色。"), "s2"},
             {"Q3", "Apples are red .", "", QString::fromUtf8("蘋果是紅的。"), "s3"},
             {"Q4", "It's nothing here .", "", QString::fromUtf8("這裡沒有東西。"), "s4"},
             {"Q5", "He likes APPLES too .", "", QString::fromUtf8("他也喜歡蘋果。"), "s5"}});
    }

    QString selectedKey() const { return form->SelectedNodeKey(); }

    // The search window as button 3 opens it.
    frmSearch& open() {
        form->picMenus_Click(ButtonBarLayout::SearchButton);
        return frmSearch::instance();
    }

    // Direction 0 is up and 1 is down. Any text from an earlier search is replaced.
    static void search(frmSearch& window, bool up, const QString& text) {
        window.lblDirect_Click(up ? 0 : 1);
        window.txtSearch->setText(text);
        window.cmdSearch_Click();
    }

    // The guarded pointer turns null when the window is deleted, so callers must not use their
    // reference afterwards. A failed assertion here leaves only this helper, not the calling test.
    static void closeAndWait(frmSearch& window) {
        const QPointer<frmSearch> closing(&window);
        window.imgClose_Click();
        ASSERT_TRUE(testsupport::waitForDeletion(closing, 5000));
    }

    bool buttonEnabled(int index) const { return form->picMenus[index]->isEnabled(); }
};

// The two misses "p%t" and "a_p" show that wildcards are literal: as patterns they would match
// "pie_chart" in Q2 and "App" in Q3. The padded "red" has two blanks on each side, which the
// sentence does not, so it is found only once trimmed.
TEST_F(SearchTest, AWalkFindsTheNextExerciseHoldingTheTextOneWayWithoutWrapping) {
    loadSearchCourse();
    const struct {
        const char* start;
        bool up;
        const char* text;
        const char* hit; // nullptr: none
    } cases[] = {
        {"QUIZ_Q1", false, "apples", "QUIZ_Q3"}, // letter case does not matter; Q1 itself is not looked at
        {"QUIZ_Q3", false, "apples", "QUIZ_Q5"}, // into the next unit
        {"QUIZ_Q5", false, "apples", nullptr},   // no wrap at the end
        {"QUIZ_Q5", true, "apples", "QUIZ_Q3"},
        {"QUIZ_Q1", true, "apples", nullptr}, // no wrap at the start
        {"U1", false, "like", "QUIZ_Q1"},
        {"QUIZ_Q1", false, "蘋果", "QUIZ_Q3"}, // the translation
        {"QUIZ_Q1", false, "%", "QUIZ_Q2"},    // wildcards taken literally
        {"QUIZ_Q1", false, "_", "QUIZ_Q2"},
        {"QUIZ_Q1", false, "e_c", "QUIZ_Q2"},
        {"QUIZ_Q1", false, "50%", "QUIZ_Q2"},
        {"QUIZ_Q1", false, "p%t", nullptr},
        {"QUIZ_Q1", false, "a_p", nullptr},
        {"QUIZ_Q1", false, "'s", "QUIZ_Q4"},
        {"QUIZ_Q1", false, "\\", nullptr},
        {"QUIZ_Q1", false, "  red  ", "QUIZ_Q3"}, // blanks around the text are dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + (c.up ? " up " : " down ") + c.text);
        // The previous row may have moved the selection, so each row sets its own start.
        click(c.start);
        frmSearch& window = open();
        search(window, c.up, QString::fromUtf8(c.text));

        // A miss leaves the selection where the walk began.
        EXPECT_EQ(selectedKey(), c.hit ? QString(c.hit) : QString(c.start));
        EXPECT_EQ(window.lblMessage->text(), c.hit ? kFound : kNotFound);
        EXPECT_EQ(window.lblMessage->palette().color(QPalette::WindowText),
                  c.hit ? QColor(0, 0, 255) : QColor(255, 0, 0));
        EXPECT_EQ(window.cmdLocate->isVisible(), c.hit != nullptr);
        if (c.hit) {
            EXPECT_EQ(State.CurrentUnitId, NodeKey::unitIdOf(c.hit)) << "the hit is previewed";
        }
        EXPECT_FALSE(form->isEnabled());
        closeAndWait(window);
    }
}

// Down from Q1 the hits are Q3, then Q5, then none; turning round at Q5 gives Q3 again. Both
// passes take this path and differ only in the closing button.
TEST_F(SearchTest, RepeatedSearchesStepThroughTheHitsAndTheButtonsKeepOrGoBack) {
    loadSearchCourse();
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "移至此題" : "取消");
        click("QUIZ_Q1");
        frmSearch& window = open();
        search(window, false, "apples");
        EXPECT_EQ(selectedKey(), "QUIZ_Q3");
        window.cmdSearch_Click();
        EXPECT_EQ(selectedKey(), "QUIZ_Q5");
        window.cmdSearch_Click();
        EXPECT_EQ(selectedKey(), "QUIZ_Q5") << "after the last hit the last hit stays";
        EXPECT_EQ(window.lblMessage->text(), kNotFound);
        EXPECT_FALSE(window.cmdLocate->isVisible());
        // Only the direction changes; the text box still holds "apples".
        window.lblDirect_Click(0);
        window.cmdSearch_Click();
        EXPECT_EQ(selectedKey(), "QUIZ_Q3") << "the other way from the last hit";
        EXPECT_EQ(window.FoundNodeIndex, form->TreeNodeIndex(node("QUIZ_Q3")));

        // Moves the selection off both possible targets, so the button itself has to bring it
        // back: to the hit Q3 when keeping, to the start Q1 when cancelling.
        click("QUIZ_Q4"); // the learner wandered off meanwhile
        const QPointer<frmSearch> closing(&window);
        if (keep)
            window.cmdLocate->click();
        else
            window.cmdCancel->click();
        ASSERT_TRUE(testsupport::waitForDeletion(closing, 5000));
        EXPECT_EQ(selectedKey(), keep ? "QUIZ_Q3" : "QUIZ_Q1");
        EXPECT_EQ(State.CurrentUnitId, keep ? "Q3" : "Q1");
        EXPECT_FALSE(State.SearchFormOpen);
        EXPECT_TRUE(form->isEnabled());
        // Button 9 may be in either state here; the other ten must be enabled.
        for (int i = 0; i <= 10; ++i)
            EXPECT_TRUE(buttonEnabled(i) || i == 9) << "button " << i;
    }
}

TEST_F(SearchTest, TheWindowStartsIdleAndTypingClearsTheMessage) {
    loadSearchCourse();
    click("QUIZ_Q1");
    frmSearch& window = open();
    EXPECT_TRUE(State.SearchFormOpen);
    EXPECT_EQ(window.lblCaption->text(), QString::fromUtf8("題目搜尋"));
    EXPECT_EQ(window.lblS[1]->text(), QString::fromUtf8("`搜尋方向"));
    EXPECT_TRUE(window.optDirect[1]->isChecked()) << "down to start with";
    EXPECT_FALSE(window.cmdLocate->isVisible());
    EXPECT_FALSE(form->isEnabled());
    for (int i = 0; i <= 10; ++i)
        EXPECT_FALSE(buttonEnabled(i)) << "button " << i;

    // The text is empty once trimmed, so no walk starts.
    search(window, false, "   ");
    EXPECT_EQ(window.lblMessage->text(), QString()) << "blanks only: nothing, not even a message";
    EXPECT_EQ(selectedKey(), "QUIZ_Q1");

    search(window, false, "zebra");
    EXPECT_EQ(window.lblMessage->text(), kNotFound);
    // Sent straight to the text box and handled before sendEvent returns, so the message can be
    // checked on the next line.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(window.txtSearch, &key);
    EXPECT_EQ(window.lblMessage->text(), QString());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    // The selection is still Q1, since the blank search and the miss did not move it, so going
    // down reaches Q3.
    window.txtSearch->setText("red");
    QApplication::sendEvent(window.txtSearch, &enter);
    EXPECT_EQ(selectedKey(), "QUIZ_Q3") << "Enter searches";
}

// No sentence contains "zebra", so the walk has to pass all 300 exercises, and the close request
// arrives while it is under way.
TEST_F(SearchTest, ClosingDuringAWalkWaitsForItsEnd) {
    QList<QVariantList> tree = {{"R", "NONE", "Course", "F", "", 0}, {"U1", "R", "Unit", "F", "", 1}};
    QList<QVariantList> sentences;
    for (int i = 1; i <= 300; ++i) {
        tree.append({QString("Q%1").arg(i), "U1", QString("exercise %1").arg(i), "T", "1", i + 1});
        sentences.append({QString("Q%1").arg(i), "A plain sentence .", "", QString::fromUtf8("句子"), "s"});
    }
    loadSearchCourse(tree, sentences);
    click("U1");
    frmSearch& window = open();
    const QPointer<frmSearch> closing(&window);
    QStringList messagesAtClose;
    // A zero timer fires when events are next processed, which happens inside the walk. The
    // message is recorded before the close call, as proof of that moment.
    QTimer::singleShot(0, &window, [&] {
        messagesAtClose << window.lblMessage->text();
        window.imgClose_Click();
    });
    search(window, false, "zebra");

    ASSERT_EQ(messagesAtClose, QStringList({kSearching})) << "the close came during the walk";
    // The fade-out has begun but the window still exists, so its label and step can be read below.
    ASSERT_FALSE(closing.isNull());
    EXPECT_EQ(window.lblMessage->text(), kNotFound) << "the walk went to its end";
    EXPECT_EQ(window.step(), SkinnedDialogBase::kFadeOutStep);
    EXPECT_FALSE(State.SearchFormOpen);
    ASSERT_TRUE(testsupport::waitForDeletion(closing, 5000));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(buttonEnabled(3));
}

TEST_F(SearchTest, EscDoesWhatTheCloseImageDoes) {
    loadSearchCourse();
    click("QUIZ_Q1");
    frmSearch& window = open();
    search(window, false, "apples");
    ASSERT_EQ(selectedKey(), "QUIZ_Q3");

    const QPointer<frmSearch> closing(&window);
    testsupport::pressKey(&window, Qt::Key_Escape);
    // The flag drops as soon as closing starts, before the window is deleted.
    EXPECT_FALSE(State.SearchFormOpen);
    ASSERT_TRUE(testsupport::waitForDeletion(closing, 5000));
    EXPECT_EQ(selectedKey(), "QUIZ_Q3") << "the exercise found stays, as with the close image";
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(buttonEnabled(3));
}

TEST_F(SearchTest, AnEmptyTreeAtTheCloseGetsOnlyTheExitButtonBack) {
    loadSearchCourse();
    click("QUIZ_Q1");
    frmSearch& window = open();
    // Clearing deletes the items, including the exercise that was selected when the window opened,
    // so the close has no node to return to.
    form->treMain->clear();
    closeAndWait(window);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(buttonEnabled(10));
    for (int i = 0; i <= 9; ++i)
        EXPECT_FALSE(buttonEnabled(i)) << "button " << i;
}

} // namespace
