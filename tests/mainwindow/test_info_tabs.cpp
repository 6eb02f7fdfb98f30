/*
 * Clicks the four info tabs of the main window through their handler and checks what follows: the
 * tab drawn as selected, the right panel's style, the button bar, the play state and the requests
 * for the manual. The fixture runs a fake web service and writes its address into the sandbox
 * settings, so requests for the manual can be counted. The table test depends on its order of
 * steps: choose a node, set the game, note the request count, then click the tabs.
 */
#include "CourseWindowTest.h"
#include "FakeWebService.h"
#include "PageScript.h"

#include <QAction>
#include <QLabel>
#include <functional>
#include <optional>
#include <vector>

using mdlCommon::State;

namespace {

using PlayState = ExerciseSession::PlayState;
constexpr PlayState kIdle = PlayState::None;
constexpr PlayState kRunning = PlayState::Running;
constexpr PlayState kPaused = PlayState::Paused;
constexpr qint16 kNone = -1; // no tab drawn as selected

const char* const kManualPath = "/vukWeb/_manuals/qev/index.htm";

class InfoTabTest : public CourseWindowTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it provides the window and the sandbox. The address
        // is written afterwards, so these tests rely on it being read when the tab is clicked.
        CourseWindowTest::SetUp();
        web.reply(kManualPath, "<html><body>manual</body></html>");
        sandbox.writeSettings({{"WebSiteUrl", web.baseUrl()}});
    }

    // A game in the state the game control leaves it in; a node click leaves none.
    void putGameInto(PlayState state) {
        if (state == kIdle)
            return;
        // StartGameProcess switches between paused and running: from Paused, one call gives
        // Running and a second gives Paused again.
        form->Session().SetPlayState(kPaused);
        form->StartGameProcess("");
        if (state == kPaused)
            form->StartGameProcess("");
        ASSERT_EQ(form->Session().playState(), state);
    }

    // Recognises the selected tab by its picture. One match gives its index, none gives -1, and
    // two or more give -2, which matches no expected value.
    qint16 selectedTab() const {
        qint16 selected = kNone;
        for (qint16 i = 0; i < form->picInfoMenu.size(); ++i)
            if (samePicture(form->picInfoMenu[i]->pixmap(), form->imgInfoMenuOn))
                selected = selected == kNone ? i : qint16(-2);
        return selected;
    }

    // isEnabledTo(picMenu) leaves the state of the bar itself out of account. A false result means
    // that at least one of buttons 4 to 8 is disabled, not that all of them are.
    bool exerciseButtonsUsable() const {
        for (int i = 4; i <= 8; ++i)
            if (!form->picMenus[i]->isEnabledTo(form->picMenu))
                return false;
        return true;
    }

    // Counts from the start of the test, so a caller that wants the effect of one click has to
    // compare with an earlier count.
    qsizetype manualRequests() const {
        qsizetype count = 0;
        for (const testsupport::RecordedRequest& request : web.requests())
            count += request.path == kManualPath;
        return count;
    }

    testsupport::FakeWebService web;
};

// The tabs over the window's states: no course (as the set-up leaves the window), a unit node or an
// exercise node, and a game idle, running or paused. The statistics tab leaves the right panel to its
// function button.
TEST_F(InfoTabTest, TabsActOnTheNodeAndTheGame) {
    const struct {
        const char* what;
        const char* node; // nullptr: no course loaded
        PlayState gameBefore;
        // Clicked in this order: {0, 0} takes a running game to paused and back to running, and so
        // does {2, 0}.
        std::vector<qint16> tabs;
        PlayState gameAfter;
        qint16 selected;
        // No value skips the check of the right panel; true expects the question area, false the
        // web view.
        std::optional<bool> exerciseStyle;
        bool exerciseButtons;
        bool manual;
    } cases[] = {
        {"no course: practice tab", nullptr, kIdle, {0}, kIdle, 3, false, false, false},
        {"no course: statistics and progress tabs", nullptr, kIdle, {1, 2}, kIdle, 3, false, false, false},
        {"no course: manual tab", nullptr, kIdle, {3}, kIdle, 3, false, false, true},
        {"unit: practice tab", "V", kIdle, {0}, kIdle, 0, false, false, false},
        {"unit: statistics tab", "V", kIdle, {1}, kIdle, 1, std::nullopt, false, false},
        {"unit: manual tab", "V", kIdle, {3}, kIdle, 3, false, false, true},
        {"exercise waiting: practice tab", "QUIZ_E1", kIdle, {0}, kIdle, 0, true, true, false},
        {"exercise running: practice tab pauses", "QUIZ_E1", kRunning, {0}, kPaused, 0, true, true, false},
        {"exercise paused: practice tab resumes", "QUIZ_E1", kPaused, {0}, kRunning, 0, true, true, false},
        {"exercise running: practice tab twice", "QUIZ_E1", kRunning, {0, 0}, kRunning, 0, true, true, false},
        {"exercise running: statistics tab pauses",
         "QUIZ_E1",
         kRunning,
         {1},
         kPaused,
         1,
         std::nullopt,
         false,
         false},
        {"exercise running: progress tab pauses", "QUIZ_E1", kRunning, {2}, kPaused, 2, false, false, false},
        {"exercise running: manual tab pauses", "QUIZ_E1", kRunning, {3}, kPaused, 3, false, false, true},
        {"exercise paused: manual tab keeps it paused",
         "QUIZ_E1",
         kPaused,
         {3},
         kPaused,
         3,
         false,
         false,
         true},
        {"exercise running: away and back resumes",
         "QUIZ_E1",
         kRunning,
         {2, 0},
         kRunning,
         0,
         true,
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.node) {
            if (form->treMain->topLevelItemCount() == 0)
                loadCourse("C1");
            // Neighbouring rows click the same node, so the unit id left by the row before is
            // cleared first.
            State.CurrentUnitId.clear();
            click(c.node);
        } else {
            ASSERT_EQ(form->treMain->topLevelItemCount(), 0) << "the cases without a course come first";
        }
        putGameInto(c.gameBefore);
        // Taken after the node click and the start of the game, so that only requests caused by
        // the tabs count.
        const qsizetype manualBefore = manualRequests();

        for (const qint16 tab : c.tabs)
            form->picInfoMenu_Click(tab);

        EXPECT_EQ(form->Session().playState(), c.gameAfter);
        EXPECT_EQ(selectedTab(), c.selected);
        // Without a course the other tabs' captions stay grey.
        for (int i = 0; i <= 2; ++i)
            EXPECT_EQ(form->lblInfoMenu[i]->palette().color(QPalette::WindowText) == QColor(100, 100, 100),
                      c.node == nullptr)
                << "tab " << i;
        // The condition asks whether the row holds an expectation at all; the expected value is
        // read with the asterisk.
        if (c.exerciseStyle) {
            EXPECT_EQ(form->picQuizArea->isVisibleTo(form), *c.exerciseStyle);
            EXPECT_EQ(form->webMain->isVisibleTo(form), !*c.exerciseStyle);
        }
        EXPECT_EQ(exerciseButtonsUsable(), c.exerciseButtons);
        if (c.manual)
            EXPECT_TRUE(platform::pumpUntil([&] { return manualRequests() > manualBefore; }, 10000));
        else
            EXPECT_EQ(manualRequests(), manualBefore);
    }
}

// The practice tab on a unit shows the unit's own page again, whichever tab's page the view held.
TEST_F(InfoTabTest, ThePracticeTabOnAUnitShowsItsPageAgain) {
    loadCourse("C1");
    ASSERT_EQ(form->SelectedNodeKey(), "P1.htm");
    mdlCommon::WriteBig5File(mdlCommon::CourseRoot() + "/manual/study.tmp.htm",
                             "<html><body>progress</body></html>");
    for (const qint16 away : {1, 2, 3}) {
        SCOPED_TRACE(away);
        form->picInfoMenu_Click(away);
        // The view has to leave the unit's page before the way back is tested, or the old address
        // would pass for the new one. The manual's web address counts as having left, since
        // toLocalFile() is empty for a URL that is not a file.
        ASSERT_TRUE(platform::pumpUntil(
            [&] { return QUrl(form->webMain->LocationURL()).toLocalFile() != tmpPage(); }, 10000));

        const QUrl shown = addressShownBy([&] { form->picInfoMenu_Click(MainLayout::PracticeTab); });
        EXPECT_EQ(shown.toLocalFile().toStdString(), tmpPage().toStdString());
        EXPECT_EQ(selectedTab(), 0);
        EXPECT_TRUE(form->webMain->isVisibleTo(form));
    }
}

// The manual is a page of the maker's web site; a setting that holds any other kind of address
// leaves the view blank instead of running or opening it there.
TEST_F(InfoTabTest, TheManualTabOpensNothingButAWebSite) {
    // Two script addresses, one in mixed case because schemes ignore case, then a file, a data
    // page and a name without a scheme. The trailing slashes make a script comment out whatever
    // path is appended. Each script or page would set the title to "ran".
    for (const char* site :
         {"javascript:void(document.title='ran')//", "JavaScript:void(document.title='ran')//", "file:///",
          "data:text/html,<title>ran</title>", "vukWeb"}) {
        SCOPED_TRACE(site);
        sandbox.writeSettings({{"WebSiteUrl", site}});
        bool written = false;
        const auto connection = QObject::connect(form->webMain, &platform::BrowserView::DocumentComplete,
                                                 [&written](bool) { written = true; });
        form->webMain->WriteDocument("<title>before</title>");
        ASSERT_TRUE(platform::pumpUntil([&] { return written; }, 10000));
        // The slot writes to a local of this pass, so it must not outlive the pass.
        QObject::disconnect(connection);

        form->picInfoMenu_Click(MainLayout::ManualTab);
        // The condition is never true, so this simply handles events for 300 ms, giving a script
        // or page time to act before the checks.
        platform::pumpUntil([] { return false; }, 300);

        EXPECT_EQ(form->webMain->LocationURL(), "about:blank");
        EXPECT_NE(testsupport::runScript(form->webMain, "document.title").toString().toStdString(), "ran");
    }
}

// An installation that names no web site shows, in place of the manual, the program's words that no
// site is set, from the tab and from the menu item alike.
TEST_F(InfoTabTest, WithoutAWebSiteTheManualSaysThatNoSiteIsSet) {
    const struct {
        const char* what;
        const char* site;
        std::function<void()> open;
    } cases[] = {
        {"tab, no site", "", [this] { form->picInfoMenu_Click(MainLayout::ManualTab); }},
        {"menu item, no site", "", [this] { form->mnuManual->trigger(); }},
        {"tab, a script for a site", "javascript:void(0)//",
         [this] { form->picInfoMenu_Click(MainLayout::ManualTab); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox.writeSettings({{"WebSiteUrl", c.site}});
        form->picInfoMenu_Click(MainLayout::PracticeTab);
        c.open();
        // Looked up through the program's own function, so the test follows a change of wording.
        const QString expected = frmMessage::MessageText("2977");
        EXPECT_TRUE(platform::pumpUntil(
            [&] {
                // The body can still be null while the page loads; the script then yields an empty
                // text and the wait goes on.
                return testsupport::runScript(form->webMain, "document.body ? document.body.innerText : ''")
                    .toString()
                    .contains(expected);
            },
            10000));
        EXPECT_TRUE(form->webMain->isVisibleTo(form));
        // Zero in total, because the service belongs to the fixture and starts anew with each
        // test.
        EXPECT_EQ(manualRequests(), 0);
    }
}

} // namespace
