/*
 * Checks the course chooser: which courses it lists from the course folder, when it lists them
 * anew, and how it closes or gives way to the download window. The chooser is a single instance
 * that instance() creates on demand, and it fills its list right then, so courses that should be
 * there from the start are installed beforehand. Unloading it is how a test gets a fresh one. The
 * installed codes also go into the shared state, and a message box script records the notices that
 * would otherwise wait for a user.
 */
#include "DownloadWindowCloser.h"
#include "FakeWebService.h"
#include "InstalledCourseFiles.h"
#include "KeyPress.h"
#include "MessageBoxScript.h"
#include "PumpUntil.h"
#include "Sandbox.h"
#include "frmClassSelect.h"
#include "frmMessage.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using mdlCommon::State;

namespace {

class ClassSelectTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        mdlCommon::InitGlobals();
        QDir().mkpath(mdlCommon::CourseRoot());
    }
    // The windows are single instances and would live on into the next test. Pending events are
    // let through after the unloads.
    void TearDown() override {
        frmClassSelect::unload();
        frmMessage::unload();
        platform::pumpPending();
    }

    // Asks for the instance, so a call after an unload would create and fill a new chooser.
    static QStringList shownEntries() {
        QStringList texts;
        const QListWidget* list = frmClassSelect::instance().lstClass;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
};

TEST_F(ClassSelectTest, ListsCoursesWhoseFolderHoldsTheCourseDatabase) {
    // Puts down both things an entry needs, the schedule file and the folder with the course
    // database. Several cases below then rename one or the other.
    const auto full = [](const char* name, const char* title) { coursefiles::install(name, title, {}); };
    // The same list is expected in three forms: the entries shown, the codes in the same order,
    // and the codes in one string with a comma after each, the last included, as in "A1,B2,".
    const struct {
        const char* name;
        std::function<void()> place;
        QStringList entries;
        QStringList codes;
        QString installed;
    } cases[] = {
        {"by name, codes upper-cased",
         [&] {
             // Installed in the opposite order, so that a list in order of creation would fail.
             full("b2", "Beta");
             full("a1", "Alpha");
         },
         {"(A1)Alpha", "(B2)Beta"},
         {"A1", "B2"},
         "A1,B2,"},
        {"a schedule file without its folder",
         [&] {
             full("A1", "Alpha");
             coursefiles::writeSchedule("C3", "Gamma");
         },
         {"(A1)Alpha"},
         {"A1"},
         "A1,"},
        {"a folder without the course database",
         [&] {
             coursefiles::writeSchedule("D4", "Delta");
             testsupport::createDatabase(mdlCommon::CourseRoot() + "/D4/userData.mdb",
                                         testsupport::Schema::User);
             full("E5", "Epsilon");
         },
         {"(E5)Epsilon"},
         {"E5"},
         "E5,"},
        {"names in any case",
         [&] {
             // The folder stays g7 while the schedule file becomes G7.WOX. Where file names are
             // case-sensitive, folder and database are found only if case is disregarded.
             full("g7", "Gamma");
             QFile::rename(mdlCommon::CourseRoot() + "/g7.wox", mdlCommon::CourseRoot() + "/G7.WOX");
             QFile::rename(mdlCommon::CourseRoot() + "/g7/frasewell.mdb",
                           mdlCommon::CourseRoot() + "/g7/FraseWell.MDB");
         },
         {"(G7)Gamma"},
         {"G7"},
         "G7,"},
        {"a schedule file named with its suffix twice: code and folder lose both",
         [&] {
             // Taking off one suffix alone would give the code H8.WOX and look for a folder of
             // that name.
             full("h8", "Eta");
             QFile::rename(mdlCommon::CourseRoot() + "/h8.wox", mdlCommon::CourseRoot() + "/h8.wox.wox");
         },
         {"(H8)Eta"},
         {"H8"},
         "H8,"},
        {"a schedule file of one line",
         [&] {
             // The title would be on the second line, so the entry shows the code alone. The
             // course stays in the list although ScheduleFile::read accepts no file with fewer
             // than six lines.
             full("F6", "");
             mdlCommon::WriteTextLines(mdlCommon::CourseRoot() + "/F6.wox", {"R"});
         },
         {"(F6)"},
         {"F6"},
         "F6,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the course folder itself along with the files of the case before, hence the
        // mkpath after it.
        QDir(mdlCommon::CourseRoot()).removeRecursively();
        QDir().mkpath(mdlCommon::CourseRoot());
        c.place();

        // Has to be in place before the chooser is created, since creating it can already bring up
        // a notice.
        testsupport::MessageBoxScript script;
        frmClassSelect& chooser = frmClassSelect::instance();
        EXPECT_EQ(shownEntries(), c.entries);
        EXPECT_EQ(chooser.lstClassName, c.codes);
        EXPECT_EQ(State.InstalledCourseCodes, c.installed);
        EXPECT_EQ(chooser.lstClass->currentRow(), 0);
        EXPECT_TRUE(chooser.cmdLoad->isEnabled());
        EXPECT_TRUE(script.shown().isEmpty());
        frmClassSelect::unload();
    }
}

TEST_F(ClassSelectTest, CaptionsAndBackground) {
    coursefiles::install("A1", "Alpha", {});
    frmClassSelect& chooser = frmClassSelect::instance();
    EXPECT_EQ(chooser.lblCaption->text(), QString::fromUtf8("載入已安裝的課程"));
    EXPECT_EQ(chooser.lblMessage->text(),
              QString::fromUtf8("以下是您目前已安裝的課程，請您選擇要載入的課程"));
    EXPECT_EQ(chooser.cmdLoad->text(), QString::fromUtf8("載入所選擇的課程"));
    EXPECT_EQ(chooser.cmdDownload->text(), QString::fromUtf8("下載其他課程"));
    EXPECT_EQ(chooser.size(), QSize(450, 300));
}

TEST_F(ClassSelectTest, NoCourseIsToldOncePerChooser) {
    testsupport::MessageBoxScript script;
    frmClassSelect& chooser = frmClassSelect::instance();
    EXPECT_EQ(script.shown(), QStringList({"2982"}));
    EXPECT_FALSE(chooser.cmdLoad->isEnabled());
    EXPECT_TRUE(State.InstalledCourseCodes.isEmpty());

    // Activated again (also by the window system): listed anew, not told again.
    chooser.show();
    chooser.activateWindow();
    EXPECT_TRUE(platform::pumpUntil([&] { return chooser.isActiveWindow(); }, 5000));
    // Called directly as well, so that at least one further activation takes place whatever the
    // window system delivered.
    chooser.Form_Activate();
    EXPECT_EQ(script.shown(), QStringList({"2982"}));
    EXPECT_FALSE(chooser.cmdLoad->isEnabled());

    // A course installed meanwhile is listed at the next activation and can be loaded.
    coursefiles::install("A1", "Alpha", {});
    chooser.Form_Activate();
    EXPECT_EQ(shownEntries(), QStringList({"(A1)Alpha"}));
    EXPECT_TRUE(chooser.cmdLoad->isEnabled());

    // A new chooser tells again.
    QDir(mdlCommon::CourseRoot() + "/A1").removeRecursively();
    // The course's folder is gone, so nothing can be listed, and a new instance starts without the
    // memory of having told.
    frmClassSelect::unload();
    frmClassSelect::instance();
    EXPECT_EQ(script.shown(), QStringList({"2982", "2982"}));
}

// Listing anew puts the selection back on the first row. The entries are the same either way, so
// the selected row is what tells whether the list was filled again.
TEST_F(ClassSelectTest, ActivationFromAnotherWindowOfTheProgramListsAgain) {
    coursefiles::install("A1", "Alpha", {});
    coursefiles::install("B2", "Beta", {});
    frmClassSelect& chooser = frmClassSelect::instance();
    chooser.show();
    // With nullptr no window of the program is active, which stands for a switch to another
    // program.
    const auto activate = [](QWidget* window) {
        QApplication::setActiveWindow(window);
        return platform::pumpUntil([&] { return QApplication::activeWindow() == window; }, 5000);
    };
    ASSERT_TRUE(activate(&chooser));
    QWidget other;
    other.show();

    const struct {
        const char* what;
        QWidget* away; // nullptr: another program is active
        int rowAfter;
    } cases[] = {
        {"back from another program", nullptr, 1},
        {"back from another window of the program", &other, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Row 1 serves as the mark: it survives the return from another program and falls back to
        // 0 after a new listing.
        chooser.lstClass->setCurrentRow(1);
        ASSERT_TRUE(activate(c.away));
        ASSERT_TRUE(activate(&chooser));
        EXPECT_EQ(chooser.lstClass->currentRow(), c.rowAfter);
        EXPECT_EQ(shownEntries(), QStringList({"(A1)Alpha", "(B2)Beta"}));
    }
}

TEST_F(ClassSelectTest, EscClosesTheChooserAsItsCloseImageDoes) {
    coursefiles::install("A1", "Alpha", {});
    frmClassSelect& chooser = frmClassSelect::instance();
    chooser.show();
    testsupport::pressKey(&chooser, Qt::Key_Escape);
    // The key only starts the fade-out; the chooser is gone once that has run, so its end is
    // waited for.
    EXPECT_EQ(chooser.step(), SkinnedDialogBase::kFadeOutStep);
    EXPECT_TRUE(platform::pumpUntil([] { return !frmClassSelect::exists(); }, 5000));
    EXPECT_FALSE(frmClassSelect::DownloadRequested());
}

TEST_F(ClassSelectTest, DownloadButtonUnloadsTheChooserAndAsksForTheDownloadWindow) {
    coursefiles::install("A1", "Alpha", {});
    State.ServerBaseUrl = testsupport::FakeWebService::refusedUrl();
    frmClassSelect::instance().cmdDownload_Click();
    EXPECT_FALSE(frmClassSelect::exists());
    // The request outlives the chooser: it is read here after the instance has gone.
    EXPECT_TRUE(frmClassSelect::DownloadRequested());

    // The download window comes in the chooser's own loop, which shows the chooser again after it.
    int choosersShown = 0;
    QTimer poll;
    // ShowChooser() does not return while its loop runs, so the windows are dealt with from a
    // timer started beforehand. Each tick closes the download window, and once the chooser is
    // visible it is counted and unloaded, which lets the loop end.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CloseDownloadWindow();
        if (!frmClassSelect::exists() || !frmClassSelect::instance().isVisible())
            return;
        ++choosersShown;
        frmClassSelect::unload();
    });
    poll.start(20);
    frmClassSelect::ShowChooser();
    EXPECT_EQ(choosersShown, 1);
    // The loop has used up the request, so a later chooser does not open the download window
    // again.
    EXPECT_FALSE(frmClassSelect::DownloadRequested());
}

} // namespace
