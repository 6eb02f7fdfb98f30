/*
 * Drives the main form and the course chooser through loading, refusing and installing courses,
 * using course folders, databases and packages on disk. CourseLoadingTest puts a course in place
 * and calls the loaders directly; CourseInstallTest extends it with signed zip packages that go
 * through InstallCourseProc. Results are read from the shared State, the lastCourse registry
 * value, the tree's root text and the listing of the course folder. A MessageBoxScript records the
 * boxes and a WindowDriver handles windows that open meanwhile, so both are created before the
 * action they serve. Tables of cases share one form, so each round first puts back the files and
 * state it depends on.
 */
#include "CourseTree.h"
#include "Database.h"
#include "FakeWebService.h"
#include "Files.h"
#include "FullDisk.h"
#include "InstalledCourseFiles.h"
#include "MainFormTest.h"
#include "MessageBoxScript.h"
#include "Packages.h"
#include "Signature.h"
#include "WindowDriver.h"
#include "frmClassSelect.h"
#include "frmGeneralForm.h"
#include "mdlRegistry.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTreeWidget>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using mdlCommon::State;
using testsupport::PackageEntry;

using PlayState = ExerciseSession::PlayState;

namespace {

// Read from the registry and not from State, because this is the value the next start goes by: it
// has to follow a successful load and stay untouched by a refused one.
QString lastCourse() {
    return mdlRegistry::RegGetValue(mdlRegistry::HKEY_LOCAL_MACHINE, State.ProductRegKey, "lastCourse")
        .toString();
}

// An empty tree gives an empty string, so the callers can compare at once without first checking
// that there is a top-level item.
QString rootText(const frmMain& form) {
    return form.treMain->topLevelItemCount() ? form.treMain->topLevelItem(0)->text(0) : QString();
}

// The texts come in row order, so comparing the result also checks how the chooser sorts its
// courses.
QStringList entriesOf(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// exists() is asked first, so that polling for the chooser does not bring one into being through
// instance().
bool chooserShown() {
    return frmClassSelect::exists() && frmClassSelect::instance().isVisible();
}

// Runs the action; each time the chooser shows meanwhile, its entries are taken down and it is
// closed, as a learner who chooses nothing does.
QStringList chooserListingsDuring(const std::function<void()>& action) {
    QStringList listed;
    // The function given to the driver runs repeatedly while the action waits in its windows. It
    // closes the download window on each call, since that window can come before the chooser and
    // would hold the action up.
    WindowDriver driver([&] {
        CloseDownloadWindow();
        if (!chooserShown())
            return;
        // The entries are read before unload(), which takes the list away with the form. They are
        // appended, not assigned, so a chooser that came up twice would leave its courses in the
        // result twice and fail the comparison.
        listed << entriesOf(frmClassSelect::instance().lstClass);
        frmClassSelect::unload();
    });
    action();
    return listed;
}

class CourseLoadingTest : public MainFormTest {
protected:
    // A successful load leaves the chooser hidden but alive, so it is unloaded here, before the
    // base class takes down what the tests share. Otherwise the next test would start with this
    // one's chooser.
    void TearDown() override {
        frmClassSelect::unload();
        MainFormTest::TearDown();
    }

    // A course whose tree has the root text given, so that a test can tell the trees apart.
    static testsupport::CourseFixture course(const QString& name, const QString& title,
                                             const QString& rootText) {
        // Each row holds the id, the parent's id, the text, T for an exercise or F for the root
        // and units, the visited mark and a running number. NONE as the parent marks the root. An
        // exercise's key in the tree is QUIZ_ and its id, so Q1 is found as QUIZ_Q1.
        return coursefiles::install(name, title,
                                    {{"R", "NONE", rootText, "F", "", 0},
                                     {"U1", "R", "Unit one", "F", "", 1},
                                     {"Q1", "U1", "first", "T", "1", 2},
                                     {"Q2", "U1", "second", "T", "3", 3}});
    }
};

TEST_F(CourseLoadingTest, LoadsACourseAndRemembersIt) {
    const testsupport::CourseFixture a1 = course("A1", "Alpha", "Alpha course");
    // node.set lies in the course's own folder and names the node to select once the tree is
    // built.
    mdlCommon::WriteTextLines(a1.folder + "/node.set", {CourseTree::nodeSetLine("QUIZ_Q1")});
    // The previous course's exercise had the same id as the one remembered for this course.
    State.CourseCode = "B2";
    // If the load compared exercise ids without regard to the course, it would take Q1 as already
    // open and skip the click. The key "QUIZ_Q1 of B2" is one the tree of A1 cannot produce, so
    // finding QUIZ_Q1 afterwards shows that the node was really clicked.
    State.CurrentUnitId = "Q1";
    State.CurrentNodeKey = "QUIZ_Q1 of B2";
    // A paused session is set up so that the None expected below can only come from the load
    // ending it.
    form->Session().SetPlayState(PlayState::Paused);
    // Without the remembered exercise's explanation, which leaves only Start usable until it closes.
    State.Settings.AutoExplain = false;

    testsupport::MessageBoxScript script;
    frmClassSelect::ReloadClass("A1");

    EXPECT_EQ(State.CourseCode, "A1");
    EXPECT_EQ(State.SelectedCourseCode, "A1");
    EXPECT_EQ(State.CourseTitle, "Alpha");
    EXPECT_EQ(lastCourse(), "A1");
    EXPECT_EQ(form->Session().playState(), PlayState::None);
    EXPECT_EQ(rootText(*form), "Alpha course");
    EXPECT_EQ(form->SelectedNodeKey(), "QUIZ_Q1");
    EXPECT_EQ(State.CurrentNodeKey, "QUIZ_Q1") << "the remembered exercise was clicked";
    EXPECT_TRUE(form->mnuCleanSchedule->isEnabled());
    for (int i = 0; i <= 10; ++i)
        EXPECT_TRUE(form->picMenus[i]->isEnabled()) << "button " << i;
    EXPECT_TRUE(samePicture(form->picInfoMenu[0]->pixmap(), form->imgInfoMenuOn)) << "the practice tab";
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_FALSE(frmClassSelect::DownloadRequested());
}

TEST_F(CourseLoadingTest, TheRememberedExerciseIsPreviewedWhenTheProgramStarts) {
    const testsupport::CourseFixture a1 = course("A1", "Alpha", "Alpha course");
    // These rows give Q1 a sentence and one word of it. The word 我 is looked for in a hint label
    // at the end, which shows that the preview read the course database and did not merely select
    // the node.
    testsupport::insertRows(a1.folder + "/frasewell.mdb", "recompos", {{"Q1", "I am here .", "", "", ""}});
    testsupport::insertRows(a1.folder + "/frasewell.mdb", "recostru", {{"Q1", "我", "I", "主詞", 1, 1}});
    mdlCommon::WriteTextLines(a1.folder + "/node.set", {CourseTree::nodeSetLine("QUIZ_Q1")});
    // A start finds its way in two steps: the registry names the course, then that course's
    // node.set names the exercise. Both have to be in place before the form is created.
    mdlRegistry::RegSetValue(mdlRegistry::HKEY_LOCAL_MACHINE, mdlRegistry::REG_SZ, State.ProductRegKey,
                             "lastCourse", QString("A1"));
    // The form goes away only once events are processed, so the QPointer is watched until it turns
    // null. Creating the next form earlier would let the two overlap.
    const QPointer<frmMain> before = form;
    frmMain::unload();
    platform::pumpUntil([&] { return before.isNull(); }, 5000);

    // The fixture's pointer still refers to the deleted form and has to be set anew before
    // anything uses it, the teardown included.
    form = &frmMain::instance();

    EXPECT_EQ(State.CurrentNodeKey, "QUIZ_Q1");
    EXPECT_EQ(form->Session().mode(), ExerciseGame::FallingWords);
    // An ASSERT, because the next lines index element 1 and must not run on a shorter list.
    ASSERT_GE(form->lblHintU.size(), 2);
    EXPECT_TRUE(form->lblHintU[1]->isVisible());
    EXPECT_EQ(form->lblHintU[1]->text(), QString::fromUtf8("我"));
}

// The remembered node's explanation opens with the course when the learner wants it: an exercise's
// only, whatever "QUIZ" a unit's id holds.
TEST_F(CourseLoadingTest, TheRememberedNodesExplanationOpensForAnExerciseOnly) {
    // The unit's key is QUIZ1 and the exercise's is QUIZ_Q1. A search for "QUIZ" matches both, so
    // only a test for a real exercise tells the two cases apart.
    const testsupport::CourseFixture a1 = coursefiles::install("A1", "Alpha",
                                                               {{"R", "NONE", "Alpha course", "F", "", 0},
                                                                {"QUIZ1", "R", "Unit one", "F", "", 1},
                                                                {"Q1", "QUIZ1", "first", "T", "1", 2}});
    State.Settings.AutoExplain = true;
    const struct {
        const char* remembered;
        bool exercise;
    } cases[] = {{"QUIZ1", false}, {"QUIZ_Q1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remembered);
        mdlCommon::WriteTextLines(a1.folder + "/node.set", {CourseTree::nodeSetLine(c.remembered)});
        // Both rounds load the same course, so the exercise id is cleared to keep one round from
        // being taken as a continuation of the other.
        State.CurrentUnitId.clear();
        testsupport::MessageBoxScript script;

        frmClassSelect::ReloadClass("A1");

        EXPECT_EQ(State.CurrentNodeKey, c.remembered);
        EXPECT_EQ(frmGeneralForm::exists(), c.exercise);
        // isVisibleTo asks whether the area would show if the form did, so the answer does not
        // depend on the form itself being on screen.
        EXPECT_EQ(form->picQuizArea->isVisibleTo(form), c.exercise);
        EXPECT_TRUE(script.shown().isEmpty());
        // The explanation closes with a delay, so the round waits until it is gone; left open, it
        // would make exists() true in a later round. The check before instance() keeps a closed
        // explanation from being created just to be closed.
        if (frmGeneralForm::exists()) {
            frmGeneralForm::instance().imgClose_Click();
            ASSERT_TRUE(platform::pumpUntil([] { return !frmGeneralForm::exists(); }, 5000));
        }
    }
}

TEST_F(CourseLoadingTest, ACourseWithoutATreeKeepsTheButtonsAndMenusGreyed) {
    // No row has NONE as its parent and SOMEWHERE is no row's id, so the unit hangs on nothing and
    // the tree stays empty. The course still counts as loaded, which the course code shows.
    coursefiles::install("A1", "Alpha", {{"U1", "SOMEWHERE", "Unit one", "F", "", 1}});
    testsupport::MessageBoxScript script;
    frmClassSelect::ReloadClass("A1");

    EXPECT_EQ(State.CourseCode, "A1");
    EXPECT_EQ(form->treMain->topLevelItemCount(), 0);
    // The build greyed every button, and nothing gives them back.
    for (int i = 0; i <= 10; ++i)
        EXPECT_FALSE(form->picMenus[i]->isEnabled()) << "button " << i;
    EXPECT_TRUE(form->mnuExit->isEnabled());
    for (QAction* item : {form->mnuSync, form->mnuCleanSchedule})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(CourseLoadingTest, ARefusedCourseChangesNothing) {
    testsupport::FakeWebService service;
    // The service reports itself online and answers version 2 whichever course is asked about.
    // That is why the case that writes 1 into A1.ver is refused with 2974.
    service.reply("p_getconn.asp", "ONLINE 2024/01/31");
    service.reply("p_qev_getcoursever.asp", "2");
    State.ServerBaseUrl = service.baseUrl();
    // B2 is loaded first to have something to lose: the code, the registry value and the tree are
    // each compared with it after every refusal.
    course("B2", "Beta", "Beta course");
    {
        testsupport::MessageBoxScript script;
        frmClassSelect::ReloadClass("B2");
        ASSERT_EQ(State.CourseCode, "B2");
    }

    // place() brings A1 into the state to be refused. A course that is not there at all gets the
    // same message, 2983, as one without its user database.
    const struct {
        const char* name;
        std::function<void()> place;
        const char* message;
    } cases[] = {
        {"a course without its user database",
         [] { QFile::remove(course("A1", "Alpha", "Alpha course").userDb); }, "2983"},
        {"a course whose version changed",
         [] { mdlCommon::WriteTextLines(course("A1", "Alpha", "Alpha course").folder + "/A1.ver", {"1"}); },
         "2974"},
        {"no such course", [] {}, "2983"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the round before has placed, so that the last case, which places nothing,
        // does not find an A1 folder.
        QDir(mdlCommon::CourseRoot() + "/A1").removeRecursively();
        c.place();
        // The chooser is created on purpose. Without it, the later check that none exists would
        // pass even if the refusal closed nothing.
        frmClassSelect::instance();

        testsupport::MessageBoxScript script;
        frmClassSelect::ReloadClass("A1");

        EXPECT_EQ(script.shown(), QStringList({c.message}));
        EXPECT_EQ(State.CourseCode, "B2");
        EXPECT_EQ(lastCourse(), "B2");
        EXPECT_EQ(rootText(*form), "Beta course");
        EXPECT_FALSE(frmClassSelect::exists()) << "the chooser is closed";
        EXPECT_TRUE(frmClassSelect::DownloadRequested());
    }
}

TEST_F(CourseLoadingTest, ACourseThatCannotBeLoadedLeadsToTheChooser) {
    course("B2", "Beta", "Beta course");
    // The download window comes between, which an installation with a course service shows.
    State.ServerBaseUrl = testsupport::FakeWebService::refusedUrl();
    testsupport::MessageBoxScript script;
    // LoadCourse goes further than ReloadClass: when the load fails it opens the chooser, where
    // ReloadClass only gives the message and closes it. No course was loaded before, so
    // State.CourseCode stays empty although B2 is installed and listed.
    const QStringList listed = chooserListingsDuring([] { frmClassSelect::LoadCourse("A1"); });

    EXPECT_EQ(script.shown(), QStringList({"2983"}));
    EXPECT_EQ(listed, QStringList({"(B2)Beta"}));
    EXPECT_TRUE(State.CourseCode.isEmpty());
}

TEST_F(CourseLoadingTest, ADamagedCourseIsToldAndTheLearnerChoosesAgain) {
    // Reads the whole file, passes its bytes through change and writes the result back in place.
    // The file has to exist, since the result of readFile is used unchecked.
    const auto damage = [](const QString& path, const std::function<QByteArray(QByteArray)>& change) {
        testsupport::writeFile(path, change(*testsupport::readFile(path)));
    };
    // The harms range from a file that is no database at all to a sound database lacking one
    // table. All have to end in the same message, 2980, and leave the loaded course alone.
    const struct {
        const char* name;
        std::function<void(const testsupport::CourseFixture&)> harm;
    } cases[] = {
        {"course database cut short",
         [&](const auto& c) { damage(c.courseDb, [](QByteArray b) { return b.left(b.size() / 2); }); }},
        {"course database zeroed",
         [&](const auto& c) { damage(c.courseDb, [](QByteArray b) { return QByteArray(b.size(), '\0'); }); }},
        {"course database of random bytes",
         [&](const auto& c) {
             // No seed is set here; without one, std::rand gives the same sequence in every run,
             // which keeps a failure repeatable.
             damage(c.courseDb, [](QByteArray b) {
                 for (char& byte : b)
                     byte = static_cast<char>(std::rand());
                 return b;
             });
         }},
        {"course database empty",
         [&](const auto& c) { damage(c.courseDb, [](QByteArray) { return QByteArray(); }); }},
        {"course database without a table",
         [](const auto& c) {
             // The file stays a valid database, so opening it succeeds and only a check of its
             // tables can find the damage. The ASSERT leaves just this lambda, not the test.
             ASSERT_TRUE(platform::Database::openFile(c.courseDb)->exec("DROP TABLE recompos"));
         }},
        {"user database cut short",
         [&](const auto& c) { damage(c.userDb, [](QByteArray b) { return b.left(b.size() / 3); }); }},
    };
    const testsupport::CourseFixture beta = course("B2", "Beta", "Beta course");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The A1 folder is rebuilt each round so that a harm works on whole files and not on the
        // damage of the round before.
        QDir(mdlCommon::CourseRoot() + "/A1").removeRecursively();
        c.harm(course("A1", "Alpha", "Alpha course"));
        {
            // B2 is loaded anew, so that each round measures against a known course. The block
            // ends this script before the next one starts, which keeps its messages out of the
            // count below.
            testsupport::MessageBoxScript script;
            frmClassSelect::ReloadClass("B2");
            ASSERT_EQ(rootText(*form), "Beta course");
        }

        testsupport::MessageBoxScript script;
        const QStringList listed = chooserListingsDuring([] { frmClassSelect::LoadCourse("A1"); });

        EXPECT_EQ(script.shown(), QStringList({"2980"}));
        EXPECT_TRUE(script.shownTexts().value(0).contains(QString::fromUtf8("[Alpha]的課程資料已經損壞")));
        // The damaged course is still listed under its title: listing does not find the damage,
        // loading does.
        EXPECT_EQ(listed, QStringList({"(A1)Alpha", "(B2)Beta"})) << "the chooser follows the message";
        EXPECT_EQ(State.CourseCode, "B2");
        EXPECT_EQ(lastCourse(), "B2");
        EXPECT_EQ(rootText(*form), "Beta course");
        EXPECT_FALSE(frmClassSelect::DownloadRequested());
    }

    // Chosen in the chooser: the chooser comes back after the message.
    testsupport::MessageBoxScript script;
    // The last round leaves A1 with a damaged user database and B2 loaded, and this part builds on
    // both.
    int chooserShownTimes = 0;
    {
        WindowDriver driver([&] {
            // The chooser fades in up to an alpha of 240. Acting only then lets the click reach a
            // chooser that has finished opening.
            if (!chooserShown() || frmClassSelect::instance().alpha() < 240)
                return;
            frmClassSelect& chooser = frmClassSelect::instance();
            // Row 0 is (A1)Alpha, the damaged course, so the first showing leads to the message.
            // The second one is unloaded, which ends the menu action; choosing again there would
            // go round without end.
            if (++chooserShownTimes == 1) {
                chooser.lstClass->setCurrentRow(0);
                chooser.cmdLoad->click();
            } else {
                frmClassSelect::unload();
            }
        });
        form->mnuFileOpen->trigger();
    }
    EXPECT_EQ(script.shown(), QStringList({"2980"}));
    EXPECT_EQ(chooserShownTimes, 2);
    EXPECT_EQ(State.CourseCode, "B2");
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(CourseLoadingTest, LoadButtonLoadsTheSelectedCourseAndKeepsTheChooserForNextTime) {
    course("A1", "Alpha", "Alpha course");
    course("B2", "Beta", "Beta course");
    testsupport::MessageBoxScript script;
    {
        WindowDriver driver([] {
            if (!chooserShown() || frmClassSelect::instance().alpha() < 240)
                return;
            frmClassSelect& chooser = frmClassSelect::instance();
            // The list is sorted by code, so row 1 is (B2)Beta.
            chooser.lstClass->setCurrentRow(1);
            chooser.cmdLoad->click();
        });
        form->mnuFileOpen->trigger();
    }
    EXPECT_EQ(State.CourseCode, "B2");
    EXPECT_EQ(rootText(*form), "Beta course");
    // An ASSERT, since the next line calls instance() and would otherwise report on a newly
    // created chooser, not on the one that was kept.
    ASSERT_TRUE(frmClassSelect::exists());
    EXPECT_FALSE(frmClassSelect::instance().isVisible());
    EXPECT_TRUE(form->isEnabled());

    // Opened again: at once at full alpha, listing anew.
    qint16 alpha = 0;
    // The starting values are the opposite of what is expected, so the test fails if the driver
    // never sees the chooser.
    bool fading = true;
    QStringList listed;
    {
        WindowDriver driver([&] {
            // There is no wait for full alpha here, because the alpha at first sight is what is
            // measured. Once the list is filled, later calls do nothing and cannot overwrite the
            // first reading.
            if (!chooserShown() || !listed.isEmpty())
                return;
            frmClassSelect& chooser = frmClassSelect::instance();
            alpha = chooser.alpha();
            fading = chooser.tmrTransparentForm->isActive();
            listed = entriesOf(chooser.lstClass);
            chooser.imgClose_Click();
        });
        form->mnuFileOpen_Click();
    }
    EXPECT_EQ(alpha, 240);
    EXPECT_FALSE(fading);
    EXPECT_EQ(listed, QStringList({"(A1)Alpha", "(B2)Beta"}));
    EXPECT_EQ(State.CourseCode, "B2");
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(CourseLoadingTest, ACourseUnpackedInLowerCaseLoadsByItsUpperCaseCode) {
    // Installed as a1.wox and a1/, while the load asks for A1.
    course("a1", "Alpha", "Alpha course");
    testsupport::MessageBoxScript script;
    frmClassSelect::ReloadClass("A1");

    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(State.CourseCode, "A1");
    EXPECT_EQ(rootText(*form), "Alpha course");
    // Loading renames the course on disk, and the listing shows the new names both for the .wox
    // file and inside the folder.
    const QStringList files = coursefiles::listing();
    EXPECT_TRUE(files.contains("A1.wox"));
    EXPECT_TRUE(files.contains("A1/frasewell.mdb"));
    EXPECT_TRUE(files.contains("A1/userData.mdb"));
    // The expression is case-sensitive, so it matches leftovers in small letters and not the
    // renamed A1 files.
    EXPECT_TRUE(files.filter(QRegularExpression("^a1")).isEmpty()) << files.join(' ').toStdString();
}

// Packages as the download or the learner brings them: a zip archive with its signature beside it.
class CourseInstallTest : public CourseLoadingTest {
protected:
    // The base class runs first, because the sandbox it prepares receives the settings and scratch
    // files. The two databases hold tables without rows and are kept as bytes, ready to be put
    // into any number of packages.
    void SetUp() override {
        CourseLoadingTest::SetUp();
        sandbox.writeSettings({{"TrustedKeys", trusted.publicKey}});
        const QString scratch = sandbox.root() + "/scratch";
        testsupport::createDatabase(scratch + "/course.db", testsupport::Schema::Course);
        testsupport::createDatabase(scratch + "/user.db", testsupport::Schema::User);
        courseDb = *testsupport::readFile(scratch + "/course.db");
        userDb = *testsupport::readFile(scratch + "/user.db");
    }

    // The .wox file holds six lines: root id, title, plan text, number of days, first and last
    // day. The numbers agree: 30 days from 2024/1/1 lead to 2024/1/31.
    QList<PackageEntry> courseEntries(const QString& name) const {
        return {{name + ".wox", "R\r\nAlpha\r\nplan\r\n30\r\n2024/1/1\r\n2024/1/31\r\n"},
                {name + "/frasewell.mdb", courseDb},
                {name + "/userData.mdb", userDb}};
    }

    // The file is called A1.giz whatever course it holds, so a second call overwrites the first
    // package. A signature written earlier stays beside it and no longer fits, so callers sign
    // again or remove it.
    QString package(const QList<PackageEntry>& entries) const {
        const QString path = sandbox.root() + "/downloads/A1.giz";
        QDir().mkpath(sandbox.root() + "/downloads");
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value, which this
        // function cannot do.
        EXPECT_TRUE(testsupport::writePackage(path, entries));
        return path;
    }

    // The fixture is built anew for each test, so both key pairs are fresh, and they exist before
    // SetUp writes the public key into the settings.
    platform::SigningKey trusted = platform::generateSigningKey();
    platform::SigningKey other = platform::generateSigningKey();
    QByteArray courseDb;
    QByteArray userDb;
};

TEST_F(CourseInstallTest, OnlyASignedWholePackageIsInstalled) {
    const QStringList installed = {"A1", "A1/frasewell.mdb", "A1/userData.mdb", "A1.wox"};
    const struct {
        const char* name;
        QString trustedKey;
        std::function<void(const QString&)> prepare; // given the package's path
        bool installs;
    } cases[] = {
        {"signed by the trusted key", trusted.publicKey,
         [&](const QString& p) { platform::signFile(p, trusted.privateKey); }, true},
        {"no signature", trusted.publicKey, [](const QString&) {}, false},
        {"signed by another key", trusted.publicKey,
         [&](const QString& p) { platform::signFile(p, other.privateKey); }, false},
        {"a byte changed after signing", trusted.publicKey,
         [&](const QString& p) {
             // The order matters: the signature is made for the original bytes and the change
             // comes after it. Flipping the lowest bit of the middle byte always alters it, for
             // example 0x41 becomes 0x40, and keeps the file's length.
             platform::signFile(p, trusted.privateKey);
             QByteArray bytes = *testsupport::readFile(p);
             bytes[bytes.size() / 2] = bytes[bytes.size() / 2] ^ 1;
             testsupport::writeFile(p, bytes);
         },
         false},
        {"no trusted key configured", "",
         [&](const QString& p) { platform::signFile(p, trusted.privateKey); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With the whole course folder gone, a refused package has to leave an empty listing and
        // an accepted one exactly its four entries.
        QDir(mdlCommon::CourseRoot()).removeRecursively();
        sandbox.writeSettings({{"TrustedKeys", c.trustedKey}});
        const QString path = package(courseEntries("A1"));
        // Each round uses the same path, so the signature of the round before would still lie
        // there, and the case without a signature would not test what it says.
        QFile::remove(path + ".sig");
        c.prepare(path);

        testsupport::MessageBoxScript script;
        EXPECT_EQ(form->InstallCourseProc(path), c.installs);

        // The progress message 4000 appears for refused packages too, so a box is already open
        // when the refusal comes and has to be closed on that path as well.
        EXPECT_EQ(script.progressShown(), QStringList({"4000"}));
        EXPECT_EQ(script.shown(), QStringList({c.installs ? "2986" : "2987"}));
        EXPECT_EQ(coursefiles::listing(), c.installs ? installed : QStringList());
        EXPECT_FALSE(frmMessage::exists()) << "no box stays open";
        EXPECT_TRUE(form->isEnabled());
        EXPECT_TRUE(QFile::exists(path)) << "the package itself is left to its caller";
    }
}

TEST_F(CourseInstallTest, APackageLeadingOutOfTheProductFolderIsRefused) {
    // Both names end at the same place. A1/../../escaped.txt first enters A1, then climbs back to
    // the product folder and one level above it, so looking only at the start of the name would
    // miss it.
    for (const QString& hostile : {QString("../escaped.txt"), QString("A1/../../escaped.txt")}) {
        SCOPED_TRACE(hostile.toStdString());
        QList<PackageEntry> entries = courseEntries("A1");
        // The entry stands between good ones, and the package is then signed with the trusted key.
        // The path is therefore the only ground for a refusal, and the .wox file ahead of it must
        // not be left behind.
        entries.insert(1, {hostile, "outside"});
        const QString path = package(entries);
        platform::signFile(path, trusted.privateKey);
        const QStringList before = coursefiles::listing();

        testsupport::MessageBoxScript script;
        EXPECT_FALSE(form->InstallCourseProc(path));

        EXPECT_EQ(script.shown(), QStringList({"2987"}));
        EXPECT_FALSE(QFile::exists(State.DataRoot + "/escaped.txt"));
        EXPECT_FALSE(QFile::exists(sandbox.root() + "/escaped.txt"));
        EXPECT_EQ(coursefiles::listing(), before) << "nothing of the refused package stays";
    }
}

TEST_F(CourseInstallTest, APackageThatDoesNotUnpackWholeLeavesNothingAndTheNextInstallWorks) {
    const QString path = package(courseEntries("A1"));
    QByteArray bytes = *testsupport::readFile(path);
    // The cut file is signed after the cut, so its signature fits and the failure can only come
    // from unpacking. Of 1000 bytes, 1000 * 3 / 4 = 750 remain, and a zip archive's directory
    // stands at its end.
    testsupport::writeFile(path, bytes.left(bytes.size() * 3 / 4));
    platform::signFile(path, trusted.privateKey);
    const QStringList before = coursefiles::listing();

    testsupport::MessageBoxScript script;
    EXPECT_FALSE(form->InstallCourseProc(path));
    EXPECT_EQ(script.shown(), QStringList({"2987"}));
    EXPECT_EQ(coursefiles::listing(), before);

    // The whole package goes to the same path and needs a new signature, as the old one was made
    // for the shortened bytes.
    testsupport::writeFile(path, bytes);
    platform::signFile(path, trusted.privateKey);
    EXPECT_TRUE(form->InstallCourseProc(path));
    // Taking away what was there before leaves only what the install added, so leftovers of the
    // failed attempt would show up here as extra entries.
    QStringList added = coursefiles::listing();
    for (const QString& entry : before)
        added.removeOne(entry);
    EXPECT_EQ(added, QStringList({"A1", "A1/frasewell.mdb", "A1/userData.mdb", "A1.wox"}));
}

// Every row of the tables, field by field, in stored order.
QStringList tableRows(const QString& database, const QStringList& tables) {
    // A database or table that cannot be opened adds no rows and raises no error, so a caller sees
    // it as missing lines in the comparison. A row reads like "mistakes: E1A|3".
    QStringList rows;
    for (const QString& table : tables)
        for (platform::Recordset rs("Data Source=" + database + ";",
                                    "SELECT * FROM " + table + " ORDER BY rowid");
             rs.isOpen() && !rs.eof(); rs.moveNext()) {
            QStringList fields;
            for (int i = 0; i < rs.fieldCount(); ++i)
                fields << rs.field(i);
            rows << table + ": " + fields.join('|');
        }
    return rows;
}

// A course installed again over the one the learner has worked in, as a reinstallation brings it:
// the learner's records and schedule stay, the course's content, root id and title are the
// package's. A schedule file that cannot be read gives way to the package's.
TEST_F(CourseInstallTest, AReinstalledCourseKeepsTheLearnersRecords) {
    const QStringList userTables = {"mistakes", "errsentence", "UserSntn"};
    // The fifth field is the visited mark, 1 throughout, so marks of 2 or 3 found later come from
    // the learner's work.
    const QList<QVariantList> oldTree = {{"R", "NONE", "Course", "F", "1", 0},
                                         {"U1", "R", "Unit one", "F", "1", 1},
                                         {"Q1", "U1", "first", "T", "1", 2},
                                         {"Q2", "U1", "second", "T", "1", 3},
                                         {"Q3", "U1", "third", "T", "1", 4}};
    // The new version renames the unit, drops Q3, adds Q4 and writes Q2's id in other case and blanks.
    const QList<QVariantList> newTree = {{"R", "NONE", "Course", "F", "1", 0},
                                         {"U1", "R", "Unit one, revised", "F", "1", 1},
                                         {"Q1", "U1", "first", "T", "1", 2},
                                         {" q2 ", "U1", "second", "T", "1", 3},
                                         {"Q4", "U1", "fourth", "T", "1", 4}};
    const QString scratch = sandbox.root() + "/versions";
    // The package's user database holds a row of its own only in the new version, which also plans
    // the course over another number of days, with dates of its own.
    const QByteArray oldSchedule = "R\r\nAlpha\r\nplan\r\n30\r\n2024/1/1\r\n2024/1/31\r\n";
    const QByteArray newSchedule =
        "R\r\nAlpha, revised\r\nplan of 45 days\r\n45\r\n2025/1/1\r\n2025/2/15\r\n";
    // The learner started the plan over on 1 May.
    const QByteArray learnersSchedule = "R\r\nAlpha\r\nplan\r\n30\r\n2024/5/1\r\n2024/5/31\r\n";
    // A mix of two files: the title is the new package's, while the plan text, the 30 days and
    // both dates are the learner's. The package's 45 days must not appear, since they would not
    // fit the dates kept.
    const QByteArray keptSchedule = "R\r\nAlpha, revised\r\nplan\r\n30\r\n2024/5/1\r\n2024/5/31\r\n";
    const auto packageOf = [&](const QString& name, const QList<QVariantList>& tree, const QString& userNote,
                               const QByteArray& schedule) {
        // Starting from an empty folder keeps rows of the version built before from ending up in
        // this one.
        QDir(scratch).removeRecursively();
        testsupport::createDatabase(scratch + "/course.db", testsupport::Schema::Course);
        testsupport::insertRows(scratch + "/course.db", "unittree", tree);
        testsupport::createDatabase(scratch + "/user.db", testsupport::Schema::User);
        // This row tells two outcomes apart: in the case of the damaged user database it shows
        // that the package's database took over, where an empty table could also mean lost
        // records.
        if (!userNote.isEmpty())
            testsupport::insertRows(scratch + "/user.db", "mistakes", {{userNote, 0}});
        const QString path =
            package({{name + ".wox", schedule},
                     {name + "/frasewell.mdb", *testsupport::readFile(scratch + "/course.db")},
                     {name + "/userData.mdb", *testsupport::readFile(scratch + "/user.db")}});
        platform::signFile(path, trusted.privateKey);
        return path;
    };
    // These are paths and hide the fixture's members of the same names, which hold file contents.
    const QString courseDb = mdlCommon::CourseRoot() + "/A1/frasewell.mdb";
    const QString userDb = mdlCommon::CourseRoot() + "/A1/userData.mdb";
    // In the order of userTables, and in the form that tableRows() gives.
    const QStringList records = {"mistakes: E1A|3", "mistakes: E2|1",
                                 "errsentence: T1|I goes home .|E1A|2024/05/01 10:00:00|N",
                                 QString::fromUtf8("UserSntn: T2|Q1|I’m here .|2024/05/02 11:00:00")};
    const QString schedulePath = mdlCommon::CourseRoot() + "/A1.wox";
    // The learner's file cut at "2024/5/1" keeps its first four lines and loses both dates. With
    // "2024/5/31" changed to "2024/5/32" all six lines are there, but the last is no date. In both
    // cases the package's schedule is taken whole, not mended line by line.
    const auto writeSchedule = [&](const QByteArray& bytes) { testsupport::writeFile(schedulePath, bytes); };
    const struct {
        const char* name;
        QString packageName;
        bool damageUserDatabase;
        QStringList recordsAfter;
        std::function<void()> damageSchedule;
        QByteArray scheduleAfter;
    } cases[] = {
        {"the learner's records whole", "A1", false, records, [] {}, keptSchedule},
        {"a package that spells the course in small letters", "a1", false, records, [] {}, keptSchedule},
        {"a damaged user database", "A1", true, {"mistakes: the new version's|0"}, [] {}, keptSchedule},
        {"a schedule file cut short", "A1", false, records,
         [&] { writeSchedule(learnersSchedule.left(learnersSchedule.indexOf("2024/5/1"))); }, newSchedule},
        {"a schedule file with a day that is no date", "A1", false, records,
         [&] { writeSchedule(QByteArray(learnersSchedule).replace("2024/5/31", "2024/5/32")); }, newSchedule},
        {"no schedule file", "A1", false, records, [&] { QFile::remove(schedulePath); }, newSchedule},
        {"a pipe in place of the schedule file", "A1", false, records,
         [&] {
             // Opening a pipe for reading waits until someone opens it for writing, and nobody
             // does. The install has to notice that this is no regular file before it opens it, or
             // it would hang here.
             QFile::remove(schedulePath);
             ASSERT_EQ(::mkfifo(QFile::encodeName(schedulePath).constData(), 0600), 0);
         },
         newSchedule},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(mdlCommon::CourseRoot()).removeRecursively();
        {
            testsupport::MessageBoxScript script;
            ASSERT_TRUE(form->InstallCourseProc(packageOf("A1", oldTree, "", oldSchedule)));
        }
        // The learner's work in the installed course.
        {
            // The block closes the database before the reinstallation replaces the file. Q1 and Q3
            // get the mark 3 and Q2 gets 2, so that marks carried to the wrong exercise would be
            // seen.
            auto db = platform::Database::openFile(courseDb);
            ASSERT_TRUE(db);
            ASSERT_TRUE(db->exec("UPDATE unittree SET VISITED = '3' WHERE UNITID IN ('Q1', 'Q3')"));
            ASSERT_TRUE(db->exec("UPDATE unittree SET VISITED = '2' WHERE UNITID = 'Q2'"));
        }
        testsupport::insertRows(userDb, "mistakes", {{"E1A", 3}, {"E2", 1}});
        testsupport::insertRows(userDb, "errsentence",
                                {{"T1", "I goes home .", "E1A", "2024/05/01 10:00:00", "N"}});
        testsupport::insertRows(userDb, "UserSntn",
                                {{"T2", "Q1", QString::fromUtf8("I’m here ."), "2024/05/02 11:00:00"}});
        // Checked before any damage, so that a difference after the reinstallation cannot come
        // from rows that were never written.
        ASSERT_EQ(tableRows(userDb, userTables), records);
        if (c.damageUserDatabase)
            testsupport::writeFile(userDb, QByteArray(8192, '\0'));
        // The learner's file is written first and then damaged; the other way round, each damage
        // would be undone.
        writeSchedule(learnersSchedule);
        c.damageSchedule();

        testsupport::MessageBoxScript script;
        EXPECT_TRUE(
            form->InstallCourseProc(packageOf(c.packageName, newTree, "the new version's", newSchedule)));

        EXPECT_EQ(script.shown(), QStringList({"2986"}));
        EXPECT_EQ(tableRows(userDb, userTables), c.recordsAfter);
        // The marks follow the ids without regard to case and outer blanks: Q1 keeps 3, and Q2's 2
        // goes to " q2 ", whose spelling stays the package's. Q4 is new and keeps 1, while Q3's
        // mark goes with its row. Text and order are the new version's.
        EXPECT_EQ(tableRows(courseDb, {"unittree"}),
                  QStringList({"unittree: R|NONE|Course|F|1|0", "unittree: U1|R|Unit one, revised|F|1|1",
                               "unittree: Q1|U1|first|T|3|2", "unittree:  q2 |U1|second|T|2|3",
                               "unittree: Q4|U1|fourth|T|1|4"}));
        // readFile gives an optional, so a missing file compares unequal and does not crash the
        // test.
        EXPECT_EQ(testsupport::readFile(schedulePath), c.scheduleAfter);
        EXPECT_EQ(coursefiles::listing(),
                  QStringList({"A1", "A1/frasewell.mdb", "A1/userData.mdb", "A1.wox"}));
    }
}

// The disk fills up while a new version of an installed course is unpacked, at its first byte, in
// the middle and at its last byte: nothing of it is put in place, the product folder is byte for
// byte as it was, and the learner is told that the disk is full, not that the package is bad.
TEST(FullDiskTest, ACourseInstallOnAFullDiskChangesNothingAndIsToldAsAFullDisk) {
    // The name is passed as text and has to match the test below to the letter, so renaming that
    // test means changing it here too.
    testsupport::FullDisk::expectPassesInChild("CourseInstallTest.OnAFullDiskInAChild");
}

TEST_F(CourseInstallTest, OnAFullDiskInAChild) {
    // In an ordinary run the test is skipped. Its body works with a disk that fills up and is
    // meant for the child process alone.
    if (!testsupport::FullDisk::inChild())
        GTEST_SKIP() << "runs as the child of "
                        "FullDiskTest.ACourseInstallOnAFullDiskChangesNothingAndIsToldAsAFullDisk";
    const QString installed = package(courseEntries("A1"));
    platform::signFile(installed, trusted.privateKey);
    {
        testsupport::MessageBoxScript script;
        ASSERT_TRUE(form->InstallCourseProc(installed));
    }
    // A learner's record makes the installed user database differ from the one in either package,
    // so replacing it would change its digest.
    testsupport::insertRows(mdlCommon::CourseRoot() + "/A1/userData.mdb", "mistakes", {{"E1A", 3}});

    const QString scratch = sandbox.root() + "/newer";
    testsupport::createDatabase(scratch + "/course.db", testsupport::Schema::Course);
    testsupport::insertRows(scratch + "/course.db", "unittree", {{"R", "NONE", "Course", "F", "1", 0}});
    testsupport::createDatabase(scratch + "/user.db", testsupport::Schema::User);
    const QList<PackageEntry> newer = {
        {"A1.wox", "R\r\nAlpha, newer\r\nplan\r\n30\r\n2024/1/1\r\n2024/1/31\r\n"},
        {"A1/frasewell.mdb", *testsupport::readFile(scratch + "/course.db")},
        {"A1/userData.mdb", *testsupport::readFile(scratch + "/user.db")}};
    // The limits are worked out from the unpacked contents, not from the package's size. For 1000
    // bytes they would be 0, 500 and 999; with 999 everything fits but the last byte, which
    // catches an install that ignores a failure at the very end.
    qint64 unpackedSize = 0;
    for (const PackageEntry& entry : newer)
        unpackedSize += entry.content.size();
    const QString path = package(newer);
    platform::signFile(path, trusted.privateKey);
    // Taken once, ahead of the rounds, so damage done in one round also shows in those after it.
    // Digests find changed contents where a listing of names would not.
    const QStringList before = testsupport::filesWithDigests(mdlCommon::CourseRoot());

    for (const qint64 room : {qint64(0), unpackedSize / 2, unpackedSize - 1}) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(testsupport::FullDisk::fillUpAfter(mdlCommon::CourseRoot(), room));
        testsupport::MessageBoxScript script;
        const bool done = form->InstallCourseProc(path);
        // Room is made before the checks, so that they and the next round do not run on a full
        // disk. The result of the install is kept in done until then.
        testsupport::FullDisk::makeRoom();

        EXPECT_FALSE(done);
        EXPECT_EQ(script.shown(), QStringList({"2990"}));
        EXPECT_EQ(testsupport::filesWithDigests(mdlCommon::CourseRoot()), before);
    }
    EXPECT_EQ(
        frmMessage::MessageText("2990"),
        QString::fromUtf8("課程沒有安裝完成：磁碟空間不足，檔案無法寫入。\r\n請清出磁碟空間後再試一次。"));
}

// An installation's first start: a data root without a course gets the signed course packages of
// the install folder's giz/ (the program's own package is no course), and the first of them is
// loaded without a word to the learner. A data root that holds a course keeps to the chooser.
TEST_F(CourseInstallTest, TheFirstStartInstallsTheCarriedCoursesAndLoadsTheFirst) {
    const QString install = sandbox.root() + "/install";
    qputenv("FRASEWELL_APP_PATH", QFile::encodeName(install));
    // The guard removes the variable on every way out, an early return from a failed ASSERT
    // included, so later tests do not look in this install folder.
    const auto appPathBack = qScopeGuard([] { qunsetenv("FRASEWELL_APP_PATH"); });
    const QString scratch = sandbox.root() + "/carried.db";
    testsupport::createDatabase(scratch, testsupport::Schema::Course);
    testsupport::insertRows(scratch, "unittree",
                            {{"R", "NONE", "Carried course", "F", "", 0},
                             {"U1", "R", "Unit one", "F", "", 1},
                             {"Q1", "U1", "first", "T", "1", 2}});
    // courseEntries() packs this member, so replacing it gives every carried package a tree whose
    // root reads "Carried course".
    courseDb = *testsupport::readFile(scratch);
    // File name and course code are given separately, so that a package can hold a course that its
    // file name does not tell. The ASSERTs leave only this lambda.
    const auto carry = [&](const QString& file, const QString& code, const platform::SigningKey& signer) {
        const QString path = install + "/giz/" + file;
        QDir().mkpath(install + "/giz");
        ASSERT_TRUE(testsupport::writePackage(path, courseEntries(code)));
        ASSERT_TRUE(platform::signFile(path, signer.privateKey));
    };
    carry("B1.giz", "B1", trusted);
    // A9 sorts ahead of B1 but is signed with the other key. It has to be passed over without a
    // message and must not keep B1 from being installed.
    carry("A9.giz", "A9", other);
    // This one holds a complete course, A0, under a trusted signature, so only its file name can
    // keep it from being installed.
    carry("Frasewell.giz", "A0", trusted);

    // The packages stay in giz/ for both rounds. In the second, C2 has to remain the only course,
    // which shows that nothing is installed once the data root holds one.
    const struct {
        const char* name;
        bool courseThere;
        QString loaded;
        QStringList chooserListed;
        QStringList courses;
    } cases[] = {
        {"an empty data root", false, "B1", {}, {"B1.wox"}},
        {"a data root holding a course", true, "", {"(C2)Gamma"}, {"C2.wox"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(mdlCommon::CourseRoot()).removeRecursively();
        QDir().mkpath(mdlCommon::CourseRoot());
        if (c.courseThere)
            course("C2", "Gamma", "Gamma course");
        // Cleared so that the code found later was set by this start and not left by the round
        // before.
        State.CourseCode.clear();
        // As with any restart here, the old form has to be gone before the next one is created.
        const QPointer<frmMain> before = form;
        frmMain::unload();
        platform::pumpUntil([&] { return before.isNull(); }, 5000);

        testsupport::MessageBoxScript script;
        // Creating the form is itself the action, since the start opens the chooser before
        // instance() returns. The driver must already be running by then.
        const QStringList listed = chooserListingsDuring([&] { form = &frmMain::instance(); });

        EXPECT_TRUE(script.shown().isEmpty());
        EXPECT_EQ(listed, c.chooserListed);
        EXPECT_EQ(QDir(mdlCommon::CourseRoot()).entryList({"*.wox"}, QDir::Files), c.courses);
        EXPECT_EQ(State.CourseCode, c.loaded);
        EXPECT_EQ(rootText(*form), c.loaded.isEmpty() ? "" : "Carried course");
        if (!c.loaded.isEmpty()) {
            EXPECT_EQ(lastCourse(), c.loaded);
            // The first start is silent only as to message boxes; the progress message of the
            // install still shows.
            EXPECT_EQ(script.progressShown().value(0), "4000");
            EXPECT_TRUE(form->isEnabled());
        }
    }
}

TEST_F(CourseInstallTest, MenuInstallsTheChosenFileAndLeadsToTheChooser) {
    // The names inside are in small letters, so the listing A1 and A1.wox expected later also
    // covers the renaming on this path.
    const QString path = package(courseEntries("a1"));
    const struct {
        const char* name;
        bool accept;
        const platform::SigningKey* signer;
        QStringList messages;
        QStringList chooserListed;
        QStringList files;
    } cases[] = {
        {"a lower-case package chosen",
         true,
         &trusted,
         {"2986"},
         {"(A1)Alpha"},
         {"A1", "A1/frasewell.mdb", "A1/userData.mdb", "A1.wox"}},
        {"a package signed by an unknown key: no chooser", true, &other, {"2987"}, {}, {}},
        {"the dialog cancelled", false, &trusted, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(mdlCommon::CourseRoot()).removeRecursively();
        // The package stays the same, and signing it again replaces the signature of the round
        // before. The cancelled case gets a good signature, so that only the cancelling can
        // explain why nothing is installed.
        ASSERT_TRUE(platform::signFile(path, c.signer->privateKey));
        testsupport::MessageBoxScript script;
        QString title;
        QStringList listed;
        {
            // One driver serves both windows, since the menu action opens the file dialog and,
            // after a successful install, the chooser before it returns. The dialog is found by
            // its object name among the top-level widgets.
            WindowDriver driver([&] {
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (auto* dialog = qobject_cast<QFileDialog*>(window);
                        dialog && dialog->objectName() == "dlgFileOpen" && dialog->isVisible()) {
                        title = dialog->windowTitle();
                        if (c.accept) {
                            // As the learner's choice reaches the program: the file named, the dialog
                            // ended with OK. The dialog does not retype the name of a file it has not
                            // listed yet into a name box that has the focus.
                            if (QWidget* focused = dialog->focusWidget())
                                focused->clearFocus();
                            dialog->selectFile(path);
                            // The dialog is ended only once it reports the path as selected; until
                            // then the next call tries again. The cast is needed because done() is
                            // protected in QFileDialog and public in QDialog, and the call is
                            // virtual, so the dialog's own version still runs.
                            if (dialog->selectedFiles() == QStringList(path))
                                static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
                        } else {
                            dialog->reject();
                        }
                    }
                if (chooserShown()) {
                    listed = entriesOf(frmClassSelect::instance().lstClass);
                    frmClassSelect::unload();
                }
            });
            form->mnuFileInstall_Click();
        }
        EXPECT_EQ(title, QString::fromUtf8("請選擇課程安裝檔"));
        EXPECT_EQ(script.shown(), c.messages);
        // Progress shows exactly when a file was chosen, whether or not its signature is accepted.
        EXPECT_EQ(script.progressShown().isEmpty(), !c.accept);
        EXPECT_EQ(listed, c.chooserListed);
        EXPECT_EQ(coursefiles::listing(), c.files) << "names as the program opens them";
        EXPECT_TRUE(form->isEnabled());
    }
}

} // namespace
