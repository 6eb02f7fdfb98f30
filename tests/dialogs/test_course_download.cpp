/*
 * Checks the way from a course link to an installed course: first the plain functions of
 * CourseDownload, then the download window run against a web service on the local machine.
 * ShowTurn() and ShowChooser() block, so the learner's actions come from a WindowDriver callback
 * that is called repeatedly during the wait and looks at which window is up before it acts.
 * Outcomes are read from the recorded message ids, the requests the service received, the files in
 * the data folder and the course listing. State and the window instances are shared, so the
 * fixture unloads the windows after a test.
 */
#include "BrowserView.h"
#include "CourseDownload.h"
#include "Downloader.h"
#include "FakeWebService.h"
#include "Files.h"
#include "Fixtures.h"
#include "InstalledCourseFiles.h"
#include "KeyPress.h"
#include "MainFormTest.h"
#include "MessageBoxScript.h"
#include "Packages.h"
#include "ShineProgress.h"
#include "Signature.h"
#include "StandInService.h"
#include "TimeAllowance.h"
#include "Twips.h"
#include "WarningLog.h"
#include "WindowDriver.h"
#include "frmClassDownload.h"
#include "frmMessage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMap>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QWebEnginePage>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using mdlCommon::State;
using testsupport::FakeWebService;
using testsupport::PackageEntry;
using Framing = testsupport::FakeWebService::Framing;

namespace {

// A refused code still leaves isDownloadLink true: the link is recognised as a command, but there
// is nothing to download. The code ends up in an address and in a file name, so separators, "..",
// commas, colons and control characters are refused, while blanks around it are trimmed. The
// prefix is matched by case. "cmd:re" has no second colon, so it names a course "re" and asks for
// no reinstallation.
TEST(CourseDownloadLinkTest, CodesOfTheCoursePageLinks) {
    const struct {
        const char* url;
        bool isDownloadLink;
        bool reinstall;
        const char* code; // "" when refused
    } cases[] = {
        {"cmd:A1", true, false, "A1"},     {"cmd:  A1 ", true, false, "A1"},
        {"cmd:re:B2", true, true, "B2"},   {"cmd:re: B2\t", true, true, "B2"},
        {"cmd:", true, false, ""},         {"cmd:   ", true, false, ""},
        {"cmd:re:", true, true, ""},       {"cmd:a/b", true, false, ""},
        {"cmd:a\\b", true, false, ""},     {"cmd:..", true, false, ""},
        {"cmd:a..b", true, false, ""},     {"cmd:A1,B2", true, false, ""},
        {"cmd:re:a:b", true, true, ""},    {"cmd:A\x01", true, false, ""},
        {"cmd:A\x7f", true, false, ""},    {"cmd:re", true, false, "re"},
        {"CMD:A1", false, false, ""},      {"http://host/cmd:A1", false, false, ""},
        {"about:blank", false, false, ""},
    };
    for (const auto& c : cases) {
        const CourseDownload::Link link = CourseDownload::ParseLink(QString::fromLatin1(c.url));
        EXPECT_EQ(link.isDownloadLink, c.isDownloadLink) << c.url;
        EXPECT_EQ(link.reinstall, c.reinstall) << c.url;
        EXPECT_EQ(link.code, QString::fromLatin1(c.code)) << c.url;
    }
}

TEST(CourseDownloadLinkTest, AddressesOfThePageAndThePackages) {
    EXPECT_EQ(CourseDownload::PageUrl("http://h/", "A1,B2,", "12345"),
              "http://h/qev_download/default.asp?c=A1,B2,&v=12345");
    EXPECT_EQ(CourseDownload::PageUrl("http://h/", "", "7"), "http://h/qev_download/default.asp?c=&v=7");
    // The code is percent-encoded as one path segment: in "A 1?#" the blank, the question mark and
    // the hash become %20, %3F and %23. Left as they are, the last two would start a query and a
    // fragment, and the package name would be cut off.
    EXPECT_EQ(CourseDownload::PackageUrl("http://h/", "A1"), "http://h/qev_download/A1.giz");
    EXPECT_EQ(CourseDownload::PackageUrl("http://h/", "A 1?#"), "http://h/qev_download/A%201%3F%23.giz");
    EXPECT_EQ(CourseDownload::SignatureUrl("http://h/qev_download/A1.giz"),
              "http://h/qev_download/A1.giz.sig");
    EXPECT_EQ(CourseDownload::LocalPackage("/data", "A1"), "/data/A1.giz");
}

TEST(CourseDownloadLinkTest, ProgressArithmetic) {
    // The percentage is rounded half to even and the width is the share of 5250, capped at 5220.
    // For 25 of 200 that is 12.5, so 12, and 656.25, so 656; for 199 of 200 it is 99.5, so 100,
    // and 5223.75, so 5220. Zero bytes of a known total are progress of 0, whereas a negative
    // count, a total of 0 or more bytes than the total give no progress.
    const struct {
        qint32 bytesIn, total;
        std::optional<qint16> percent;
        qint32 width;
    } cases[] = {
        {25, 200, 12, 656}, // 12.5 % goes to the even neighbour
        {0, 1000, 0, 0},
        {1, 3, 33, 1750},
        {199, 200, 100, 5220}, // 5223.75 passes the cap
        {200, 200, 100, 5220},
        {201, 200, std::nullopt, 0},
        {-1, 200, std::nullopt, 0},
        {5, 0, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const auto shown = CourseDownload::ProgressOf(c.bytesIn, c.total, 5250);
        // An ASSERT, because the lines below read c.percent, which must hold a value by then.
        ASSERT_EQ(shown.has_value(), c.percent.has_value()) << c.bytesIn << " of " << c.total;
        if (shown) {
            EXPECT_EQ(shown->percent, *c.percent) << c.bytesIn << " of " << c.total;
            EXPECT_EQ(shown->barWidth, c.width) << c.bytesIn << " of " << c.total;
        }
    }
}

// Why a download failed, as the learner is told: the package's own download and its signature's.
TEST(CourseDownloadFailureTest, EachEndOfADownloadHasItsMessage) {
    namespace Status = platform::BindStatus;
    // The two columns differ in one row: a missing package is 2988, a missing signature 2989, the
    // same id as for a package that cannot be verified. An empty id means that no message is
    // shown, as after success or after the learner's own abort.
    const struct {
        qint32 status;
        const char* package;
        const char* signature;
    } cases[] = {
        {Status::Ok, "", ""},
        {Status::Aborted, "", ""}, // the learner ended it
        {Status::ResourceNotFound, "2988", "2989"},
        {Status::ConnectionTimeout, "2985", "2985"}, // below the speed floor, or no answer
        {Status::CannotConnect, "2984", "2984"},
        {Status::DownloadFailure, "2984", "2984"}, // a dropped connection, a file not written
        {Status::InvalidUrl, "2984", "2984"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CourseDownload::PackageFailureMessage(c.status), c.package) << c.status;
        EXPECT_EQ(CourseDownload::SignatureFailureMessage(c.status), c.signature) << c.status;
    }
    EXPECT_EQ(CourseDownload::UnverifiedMessage(), "2989");
    // An id without a text would give the learner an empty box, so the ids used above are looked
    // up in the message table as well.
    for (const char* id : {"2984", "2985", "2988", "2989"})
        EXPECT_FALSE(frmMessage::MessageText(id).isEmpty()) << id;
}

// The main window after its start-up, a course service on 127.0.0.1 and packages signed with a key
// the installation trusts.
class DownloadWindowTest : public MainFormTest {
protected:
    // The base class brings up the main window first, and the rest builds on its sandbox. A course
    // package is then written to disk once and kept as bytes in package, so that tests can serve
    // it whole, altered, cut short or slowly, with a signature of their choice.
    void SetUp() override {
        MainFormTest::SetUp();
        // A course is installed, so that the chooser has something to list.
        coursefiles::install("B2", "Beta");
        sandbox.writeSettings({{"TrustedKeys", trusted.publicKey}});
        State.ServerBaseUrl = service.baseUrl();
        service.reply("qev_download/default.asp", "<html><body>courses</body></html>");
        // The working files lie in a subfolder, so dataRootFiles(), which lists plain files
        // directly in the data folder, does not count them.
        const QString scratch = sandbox.root() + "/scratch";
        testsupport::createDatabase(scratch + "/course.db", testsupport::Schema::Course);
        testsupport::createDatabase(scratch + "/user.db", testsupport::Schema::User);
        const QString path = scratch + "/A1.giz";
        EXPECT_TRUE(testsupport::writePackage(
            path, {{"A1.wox", "R\r\nAlpha\r\nplan\r\n30\r\n2024/1/1\r\n2024/1/31\r\n"},
                   {"A1/frasewell.mdb", *testsupport::readFile(scratch + "/course.db")},
                   {"A1/userData.mdb", *testsupport::readFile(scratch + "/user.db")}}));
        package = *testsupport::readFile(path);
    }

    void TearDown() override {
        // Both dialogs go before the base class takes down the main window they work with, so a
        // test that stopped halfway leaves no dialog to the next one.
        frmClassDownload::unload();
        frmClassSelect::unload();
        MainFormTest::TearDown();
    }

    // Sets up the package and its signature together. The framing applies to the package alone; a
    // test that wants the signature framed the same way has to set that reply again afterwards.
    void offer(const QByteArray& body, const QByteArray& signature,
               Framing framing = Framing::ContentLength) {
        service.reply("qev_download/A1.giz", body, 200, framing);
        service.reply("qev_download/A1.giz.sig", signature);
    }

    // Visible is not enough: the window fades in, and it counts as shown once its alpha has
    // reached kTarget. A driver that acted earlier would catch it in the middle of the fade.
    static bool downloadWindowShown() {
        return frmClassDownload::exists() && frmClassDownload::instance().isVisible() &&
               frmClassDownload::instance().alpha() == SkinnedDialogBase::kTarget;
    }

    // The window's turn, in which the learner follows the link once the window is up; true when
    // the chooser is to follow.
    static bool turnFollowing(const QString& link) {
        bool followed = false;
        WindowDriver driver([&] {
            if (followed || !downloadWindowShown())
                return;
            // Set before the call, not after it: the driver can be called again while the download
            // runs, and would then follow the link a second time.
            followed = true;
            bool cancel = false;
            frmClassDownload::instance().webMain_BeforeNavigate2(QUrl(link), cancel);
            EXPECT_TRUE(cancel) << "the view never goes to a download link";
        });
        return frmClassDownload::ShowTurn();
    }

    // Matches the end of the path, so ".giz" does not count requests for ".giz.sig", and the two
    // counts can be added without counting a request twice. A bool adds 1 or 0.
    int requestsFor(const QString& ending) const {
        int count = 0;
        for (const testsupport::RecordedRequest& request : service.requests())
            count += request.path.endsWith(ending);
        return count;
    }

    // Hidden files are included, so that a partial download under a hidden name would be noticed
    // too.
    QStringList dataRootFiles() const { return QDir(State.DataRoot).entryList(QDir::Files | QDir::Hidden); }

    FakeWebService service;
    platform::SigningKey trusted = platform::generateSigningKey();
    QByteArray package;
};

// An installation whose settings name no course service has no page to show: the download button
// tells the learner so, once, and the chooser follows.
TEST_F(DownloadWindowTest, WithoutACourseServiceTheLearnerIsToldOnceAndTheChooserFollows) {
    State.ServerBaseUrl.clear();
    testsupport::MessageBoxScript script;
    int windowsShown = 0;
    int choosersShown = 0;
    // The driver also handles the window that should not come: it counts it and closes it, so that
    // a wrong turn ends in a failed check instead of a wait without end.
    WindowDriver driver([&] {
        if (downloadWindowShown()) {
            ++windowsShown;
            CloseDownloadWindow();
        }
        if (frmClassSelect::exists() && frmClassSelect::instance().isVisible()) {
            ++choosersShown;
            frmClassSelect::unload();
        }
    });

    frmClassSelect::instance().cmdDownload_Click();
    frmClassSelect::ShowChooser();

    EXPECT_EQ(script.shown(), QStringList{"2978"});
    // value(0) gives an empty text when no box was shown, so the check fails instead of reading
    // past the list.
    EXPECT_TRUE(script.shownTexts().value(0).contains(QString::fromUtf8("沒有設定課程服務")));
    EXPECT_EQ(windowsShown, 0);
    EXPECT_EQ(choosersShown, 1);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(DownloadWindowTest, ADownloadIsCheckedInstalledAndRemoved) {
    // The same download runs with the length announced and with the end marked by closing the
    // connection. In the second form the total is unknown while the data arrives, and the package
    // must still be taken as complete and installed.
    for (const Framing framing : {Framing::ContentLength, Framing::UntilClose}) {
        SCOPED_TRACE(framing == Framing::ContentLength ? "with a length" : "without a length");
        // The first pass has installed A1. Without this removal the listing check of the second
        // pass would succeed on the first one's files.
        QDir(mdlCommon::CourseRoot() + "/A1").removeRecursively();
        QFile::remove(mdlCommon::CourseRoot() + "/A1.wox");
        offer(package, platform::signData(package, trusted.privateKey), framing);
        testsupport::MessageBoxScript script;

        EXPECT_TRUE(turnFollowing("cmd:A1"));

        EXPECT_FALSE(frmClassDownload::exists()) << "closed before the installation";
        EXPECT_EQ(script.progressShown(), QStringList({"4000"}));
        EXPECT_EQ(script.shown(), QStringList({"2986"}));
        EXPECT_TRUE(coursefiles::listing().contains("A1/frasewell.mdb"));
        EXPECT_EQ(dataRootFiles(), QStringList()) << "the package is removed after the installation";
        EXPECT_TRUE(form->isEnabled());
    }
}

TEST_F(DownloadWindowTest, ASignedPackageThatDoesNotInstallIsRemovedAndTheChooserFollows) {
    // The signature is valid for these bytes, so the check lets them through and the failure comes
    // from unpacking. This separates a failed installation, where the window is already gone, from
    // a refused package, where it stays open.
    const QByteArray broken = "no archive at all";
    offer(broken, platform::signData(broken, trusted.privateKey));
    testsupport::MessageBoxScript script;

    EXPECT_TRUE(turnFollowing("cmd:A1"));

    EXPECT_FALSE(frmClassDownload::exists());
    EXPECT_EQ(script.shown(), QStringList({"2987"})) << "the installation tells its failure";
    EXPECT_EQ(dataRootFiles(), QStringList());
    EXPECT_FALSE(coursefiles::listing().contains("A1.wox"));
    EXPECT_TRUE(form->isEnabled());
}

// A package refused after its download leaves the window open with the bar as the download left it.
TEST_F(DownloadWindowTest, TheBarShowsTheShareDownloadedWhenTheTotalIsKnown) {
    // A key that is not in the TrustedKeys setting: the package arrives whole and is then refused,
    // which keeps the window open with its bar to look at.
    const platform::SigningKey other = platform::generateSigningKey();
    const struct {
        Framing framing;
        const char* percent;
        double width;
    } cases[] = {
        {Framing::ContentLength, "100%", 5220}, // the whole of 5250 twips less the border
        {Framing::UntilClose, "0%", 1},         // no total, no progress
    };
    testsupport::MessageBoxScript script; // tells the refusal
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        offer(package, platform::signData(package, other.privateKey), c.framing);
        // offer() leaves the signature with its default framing. It is set again here, so that in
        // the second case neither download has a known total and a bar that stays at 0 can be
        // expected.
        service.reply("qev_download/A1.giz.sig", platform::signData(package, other.privateKey), 200,
                      c.framing);
        EXPECT_TRUE(turnFollowing("cmd:A1"));
        const frmClassDownload& window = frmClassDownload::instance();
        EXPECT_EQ(window.lblPercent->text(), c.percent);
        EXPECT_EQ(TwipsGeometry(window.progress->picProgressInner).width(), c.width);
    }

    frmClassDownload& window = frmClassDownload::instance();
    // The progress handler is called directly, which gives exact numbers without timing a real
    // transfer: 25 of 200 is 12.5, shown as 12%, and 656 twips wide.
    window.tmpDownloadClass_BindoDLProg(25, 200);
    EXPECT_EQ(window.lblPercent->text(), "12%");
    EXPECT_EQ(TwipsGeometry(window.progress->picProgressInner).width(), 656);
    // 300 of 200 yields no progress, so the label keeps its 12% instead of going to 150%.
    window.tmpDownloadClass_BindoDLProg(300, 200);
    EXPECT_EQ(window.lblPercent->text(), "12%") << "more than the total is passed over";
}

// The learner is told why: the package is not there, the service cannot be reached or drops the
// connection, or the package cannot be verified.
TEST_F(DownloadWindowTest, AFailedOrRefusedDownloadLeavesNoFileAndTheWindowOpenAndTellsWhy) {
    platform::SigningKey other = platform::generateSigningKey();
    QByteArray changed = package;
    // One flipped bit in the middle: the length stays the same, so the signature is what has to
    // reveal the change.
    changed[changed.size() / 2] = changed[changed.size() / 2] ^ 1;
    const struct {
        const char* what;
        std::function<void()> prepare;
        const char* message;
    } cases[] = {
        {"no such package (404)", [&] { service.reply("qev_download/A1.giz", "gone", 404); }, "2988"},
        {"no signature",
         [&] {
             service.reply("qev_download/A1.giz", package);
             service.reply("qev_download/A1.giz.sig", "gone", 404);
         },
         "2989"},
        {"signed by another key", [&] { offer(package, platform::signData(package, other.privateKey)); },
         "2989"},
        {"changed after signing", [&] { offer(changed, platform::signData(package, trusted.privateKey)); },
         "2989"},
        {"the service refuses connections", [&] { State.ServerBaseUrl = FakeWebService::refusedUrl(); },
         "2984"},
        {"the connection drops midway",
         [&] {
             service.cutShort("qev_download/A1.giz", package, package.size() / 2);
             service.reply("qev_download/A1.giz.sig", platform::signData(package, trusted.privateKey));
         },
         "2984"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restored before prepare() runs, because the case with refused connections replaces it,
        // and the case after that one would otherwise never reach the service. The replies also
        // carry over, so a case sets those it depends on.
        State.ServerBaseUrl = service.baseUrl();
        c.prepare();
        testsupport::MessageBoxScript script;
        // The box stands over the modal download window: it has to be the window that takes input.
        bool boxTakesInput = false;
        // The check has to be made while the box is up, since the script has answered it by the
        // time the turn returns. The connection holds a reference to a local of this pass and is
        // cut before that local ends; otherwise a box in the next pass would write to it.
        const QMetaObject::Connection watching =
            QObject::connect(&frmMessage::notifier(), &frmMessageNotifier::shown, [&boxTakesInput] {
                boxTakesInput = QGuiApplication::modalWindow() == frmMessage::instance().windowHandle();
            });

        EXPECT_TRUE(turnFollowing("cmd:A1")) << "the chooser follows";
        QObject::disconnect(watching);
        EXPECT_TRUE(boxTakesInput);

        ASSERT_TRUE(frmClassDownload::IsOpen());
        const frmClassDownload& window = frmClassDownload::instance();
        EXPECT_TRUE(window.webMain->isEnabled() && window.imgClose->isEnabled()) << "the window takes input";
        EXPECT_FALSE(window.picProgressPanel->isVisible());
        // The window is dimmed to 180 while it downloads, so 240 shows that the failure path has
        // undone the dimming and not just enabled the controls again.
        EXPECT_NEAR(window.windowOpacity(), 240 / 255.0, 0.01) << "the window's alpha comes back";
        EXPECT_EQ(dataRootFiles(), QStringList());
        EXPECT_FALSE(coursefiles::listing().contains("A1.wox"));
        EXPECT_EQ(script.shown(), QStringList({c.message}));
        EXPECT_TRUE(form->isEnabled());
    }
}

TEST_F(DownloadWindowTest, AReinstallationAsksFirst) {
    offer(package, platform::signData(package, trusted.privateKey));
    {
        testsupport::MessageBoxScript script;
        // The refusal happens before the network is used: Cancel hides the window and ends the
        // turn with false, which is the one outcome in these tests where no chooser follows.
        script.answer("2801", "CANCEL");
        EXPECT_FALSE(turnFollowing("cmd:re:A1")) << "no chooser follows";
        EXPECT_EQ(script.shown(), QStringList({"2801"}));
        ASSERT_TRUE(frmClassDownload::exists()) << "hidden, still loaded";
        EXPECT_FALSE(frmClassDownload::instance().isVisible());
        EXPECT_EQ(requestsFor(".giz"), 0) << "nothing downloaded";
        EXPECT_TRUE(form->isEnabled());
        // The view asks for its page on its own time, possibly after the window was hidden.
        platform::pumpUntil([this] { return requestsFor("default.asp") > 0; }, 10000);
        EXPECT_EQ(requestsFor("default.asp"), 1) << "the first showing loaded the page";
    }
    {
        // Shown again as it was left: no new page.
        const int pages = requestsFor("default.asp");
        testsupport::MessageBoxScript script;
        // No answer is scripted this time, and the question is taken as agreed to: 2801 is
        // followed by the success message 2986. The window is the one hidden above, so the count
        // of page requests must stay at the value noted before.
        EXPECT_TRUE(turnFollowing("cmd:re:A1"));
        EXPECT_EQ(script.shown(), QStringList({"2801", "2986"}));
        EXPECT_FALSE(frmClassDownload::exists());
        EXPECT_TRUE(coursefiles::listing().contains("A1/frasewell.mdb"));
        EXPECT_EQ(requestsFor("default.asp"), pages);
        EXPECT_EQ(requestsFor(".giz") + requestsFor(".giz.sig"), 2) << "the package and its signature";
        // No chooser runs in this test, so the call that goes with its closing is made by hand
        // before the main window is expected to take input.
        frmClassDownload::ChooserClosed();
        EXPECT_TRUE(form->isEnabled());
    }
}

// The learner goes from the chooser to the download window and back, five times: every turn runs
// at the same depth of the one loop, none inside another's modal wait.
TEST_F(DownloadWindowTest, ChooserAndDownloadWindowTakeTurnsWithoutNesting) {
    QStringList turns;
    QMap<QString, QList<quintptr>> depths;
    int downloadsAsked = 0;
    WindowDriver driver([&] {
        // The address of a local measures how deep the stack is. Were one window's wait run inside
        // another's, this callback would sit further down the stack on each round and the address
        // would shift. volatile keeps the variable in memory, so that it has an address worth
        // comparing.
        const volatile char here = 0;
        if (frmClassSelect::exists() && frmClassSelect::instance().isVisible()) {
            turns << "chooser";
            depths["chooser"] << reinterpret_cast<quintptr>(&here);
            // The first five visits to the chooser ask for the download window and the sixth
            // closes it, which makes six chooser turns and five download turns.
            if (downloadsAsked++ < 5)
                frmClassSelect::instance().cmdDownload_Click();
            else
                frmClassSelect::unload();
        } else if (downloadWindowShown() &&
                   frmClassDownload::instance().step() != SkinnedDialogBase::kFadeOutStep) {
            // A window that is fading out is skipped by the condition above. Without that, the
            // calls during the fade could count the same turn again and press the close image
            // twice.
            turns << "download";
            depths["download"] << reinterpret_cast<quintptr>(&here);
            frmClassDownload::instance().imgClose_Click();
        }
    });
    frmClassSelect::ShowChooser();

    EXPECT_EQ(turns.count("chooser"), 6);
    EXPECT_EQ(turns.count("download"), 5);
    // Depths are compared within one kind of window, since the chooser and the download window may
    // wait in functions with different stack frames.
    for (const char* window : {"chooser", "download"})
        for (const quintptr depth : depths[window])
            EXPECT_EQ(depth, depths[window].first())
                << "every turn of the " << window << " at the same depth";
}

TEST_F(DownloadWindowTest, AfterAFailedDownloadTheChooserClosesBackToTheDownloadWindow) {
    service.reply("qev_download/A1.giz", "gone", 404);
    testsupport::MessageBoxScript script;
    QStringList turns;
    WindowDriver driver([&] {
        const bool chooser = frmClassSelect::exists() && frmClassSelect::instance().isVisible();
        const bool download =
            downloadWindowShown() && frmClassDownload::instance().step() != SkinnedDialogBase::kFadeOutStep;
        bool cancel = false;
        // The number of turns so far is the state of the script: 0 waits for the chooser, 1 and 3
        // for the download window, 2 and 4 for the chooser again. A turn is noted before its
        // action, so a call made during the action already sees the next state. In cases 1 and 3
        // the size is therefore 2 for the failing link and 4 for the close.
        switch (turns.size()) {
        case 0:
            if (chooser) {
                turns << "chooser";
                frmClassSelect::instance().cmdDownload_Click();
            }
            break;
        case 1:
        case 3:
            if (download && !chooser) {
                turns << "download";
                if (turns.size() == 2)
                    frmClassDownload::instance().webMain_BeforeNavigate2(QUrl("cmd:A1"), cancel);
                else
                    frmClassDownload::instance().imgClose_Click();
            }
            break;
        default:
            if (chooser) {
                turns << (frmClassDownload::IsOpen() ? "chooser over the download window" : "chooser");
                // After turn 3 this leads back to the download window that is still open; after
                // turn 5 nothing is left open and ShowChooser() returns.
                frmClassSelect::unload();
            }
            break;
        }
    });
    frmClassSelect::ShowChooser();

    EXPECT_EQ(turns, QStringList(
                         {"chooser", "download", "chooser over the download window", "download", "chooser"}));
    EXPECT_FALSE(frmClassDownload::exists());
}

TEST_F(DownloadWindowTest, AFailedReinstallationGivesTheMainWindowBackWhenTheChooserCloses) {
    service.reply("qev_download/A1.giz", "gone", 404);
    bool followed = false;
    bool disabledUnderChooser = false;
    testsupport::MessageBoxScript script;
    WindowDriver driver([&] {
        if (frmClassSelect::exists() && frmClassSelect::instance().isVisible()) {
            if (!followed) {
                frmClassSelect::instance().cmdDownload_Click();
                return;
            }
            // Collected over the calls and checked after the loop, because the main window must be
            // disabled while the chooser stands over the failed reinstallation, yet enabled once
            // both windows are gone.
            disabledUnderChooser = disabledUnderChooser || !form->isEnabled();
            // The close image starts a fade and the chooser stays visible during it, so a later
            // call must not press it again.
            if (frmClassSelect::instance().step() != SkinnedDialogBase::kFadeOutStep)
                frmClassSelect::instance().imgClose_Click();
        } else if (downloadWindowShown() &&
                   frmClassDownload::instance().step() != SkinnedDialogBase::kFadeOutStep) {
            if (!followed) {
                // The flag splits the run in two. Before it is set, the chooser leads to the
                // download window and the link is followed; afterwards both windows are simply
                // closed when they show up.
                followed = true;
                bool cancel = false;
                frmClassDownload::instance().webMain_BeforeNavigate2(QUrl("cmd:re:A1"), cancel);
            } else if (!frmClassDownload::instance().picProgressPanel->isVisible()) {
                // Closed once its download has failed, not while it runs (which would end it).
                frmClassDownload::instance().imgClose_Click();
            }
        }
    });
    frmClassSelect::ShowChooser();

    EXPECT_TRUE(disabledUnderChooser);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(script.shown(), QStringList({"2801", "2988"}));
}

TEST_F(DownloadWindowTest, ThePageIsTheServicesPageForTheInstalledCourses) {
    State.InstalledCourseCodes = "A1,B2,";
    frmClassDownload& window = frmClassDownload::instance();
    EXPECT_EQ(window.lblCaption->text(), QString::fromUtf8("請選取您所購買的課程"));
    EXPECT_FALSE(window.picProgressPanel->isVisible());
    // instance() is asked for on each call and not kept, because the window is unloaded between
    // the two calls. Creating the window is enough to load the page; it need not be shown. The
    // address stays empty until the view has begun to navigate, hence the wait.
    const auto shownPage = [] {
        const platform::BrowserView* view = frmClassDownload::instance().webMain;
        platform::pumpUntil([view] { return !view->LocationURL().isEmpty(); }, 10000);
        return view->LocationURL();
    };
    const QString shown = shownPage();
    // The check stops at "v=", since the value after it differs between two windows, as the
    // comparison below requires.
    EXPECT_TRUE(shown.startsWith(service.baseUrl() + "qev_download/default.asp?c=A1,B2,&v="))
        << shown.toStdString();
    frmClassDownload::unload();
    EXPECT_NE(shownPage(), shown) << "a fresh request token each time";
}

// The course page of the local stand-in of the course service, in the real view: its link is
// followed as the learner clicks it, and the course arrives installed.
TEST_F(DownloadWindowTest, TheLinkOnTheServicesPageDownloadsAndInstallsTheCourse) {
    const QString offered = sandbox.root() + "/offered/A1.giz";
    testsupport::writeFile(offered, package);
    // Signs the file on disk, as the service offers files and not bytes from memory. This must
    // come before the service starts with that file.
    ASSERT_TRUE(platform::signFile(offered, trusted.privateKey));
    testsupport::StandInService standIn(sandbox.root() + "/records.sqlite", "", {offered});
    ASSERT_TRUE(standIn.isRunning()) << standIn.output().toStdString();
    State.ServerBaseUrl = standIn.baseUrl();
    testsupport::MessageBoxScript script;

    bool clicked = false;
    bool asking = false;
    WindowDriver driver([&] {
        // runJavaScript answers later, through its callback. asking holds back further attempts
        // until that answer is in, so the link cannot be clicked twice; an answer of false means
        // that the page has no link yet, and the next call tries again.
        if (clicked || asking || !downloadWindowShown())
            return;
        asking = true;
        frmClassDownload::instance().webMain->page()->runJavaScript(
            "(function () { var link = document.querySelector(\"a[href^='cmd:']\");"
            " if (!link) return false; link.click(); return true; })()",
            [&](const QVariant& found) {
                clicked = found.toBool();
                asking = false;
            });
    });
    EXPECT_TRUE(frmClassDownload::ShowTurn());

    EXPECT_TRUE(clicked);
    EXPECT_EQ(script.shown(), QStringList({"2986"}));
    EXPECT_TRUE(coursefiles::listing().contains("A1/frasewell.mdb"));
    EXPECT_EQ(dataRootFiles(), QStringList());
}

TEST_F(DownloadWindowTest, EscClosesTheWindowAsItsCloseImageDoes) {
    // Does two jobs: being invalid means that Esc has not been pressed yet, and later it measures
    // how long the window has taken to react. After the allowance the driver reports the failure
    // and closes the window itself, because ShowTurn() would otherwise not return.
    QElapsedTimer sincePress;
    WindowDriver driver([&] {
        if (!downloadWindowShown() || frmClassDownload::instance().step() == SkinnedDialogBase::kFadeOutStep)
            return;
        if (!sincePress.isValid()) {
            sincePress.start();
            testsupport::pressKey(&frmClassDownload::instance(), Qt::Key_Escape);
        } else if (sincePress.elapsed() > testsupport::allowMs(3000)) {
            ADD_FAILURE() << "Esc left the window open";
            frmClassDownload::instance().imgClose_Click();
        }
    });
    EXPECT_TRUE(frmClassDownload::ShowTurn()) << "the chooser follows";
    EXPECT_TRUE(sincePress.isValid());
    // The turn can be over before the window has been unloaded, so its end is waited for and not
    // asked at once.
    EXPECT_TRUE(platform::pumpUntil([] { return !frmClassDownload::exists(); }, 5000));
    EXPECT_EQ(requestsFor(".giz"), 0);
}

// Only a link the page wrote with "cmd:" in small letters downloads; the window's navigations warn
// of nothing.
TEST_F(DownloadWindowTest, OnlyALinkWrittenInSmallLettersDownloads) {
    offer(package, platform::signData(package, trusted.privateKey));
    testsupport::MessageBoxScript script;
    const testsupport::WarningLog warnings;

    // The course page (served as text here) is given the links once it is there, and the learner
    // clicks them in turn.
    const QStringList links{"caps", "mixed", "small"};
    // Index of the next link. It is advanced while the script text is put together and taken back
    // in the callback if the page was not ready, so a link is passed over only after its click was
    // really made. The script adds the three links once, on an http page that has finished
    // loading, and finds them in place for the later clicks.
    qsizetype clicked = 0;
    bool asking = false;
    WindowDriver driver([&] {
        if (asking || clicked == links.size() || !downloadWindowShown())
            return;
        asking = true;
        frmClassDownload::instance().webMain->page()->runJavaScript(
            "(function () { if (!location.href.startsWith('http') || document.readyState !== 'complete')"
            " return false;"
            " if (!document.getElementById('small')) document.body.innerHTML = \"<a id='caps' href='CMD:A1'>"
            "A1</a><a id='mixed' href='Cmd:re:A1'>A1</a><a id='small' href='cmd:A1'>A1</a>\";"
            " document.getElementById('" +
                links[clicked++] + "').click(); return true; })()",
            [&](const QVariant& done) {
                clicked -= !done.toBool();
                asking = false;
            });
    });
    EXPECT_TRUE(frmClassDownload::ShowTurn());

    EXPECT_EQ(clicked, links.size()) << "the turn ended at the link in capitals";
    // One request for the package shows that the two links with capitals downloaded nothing,
    // although the view was free to try them before the third one.
    EXPECT_EQ(requestsFor("A1.giz"), 1);
    EXPECT_EQ(script.shown(), QStringList({"2986"}));
    // Qt prints a warning with this word when a whole address is asked for in fully decoded form,
    // so the filter catches such a conversion in the window's navigation code.
    EXPECT_TRUE(warnings.messages().filter("FullyDecoded").isEmpty())
        << warnings.messages().join('\n').toStdString();
}

// A package that arrives slowly: the bar and the percentage grow with it, never past the border.
TEST_F(DownloadWindowTest, TheBarGrowsWithASlowDownload) {
    const QString offered = sandbox.root() + "/offered/A1.giz";
    // Zero bytes fill the package up to a multiple of 120000, which makes it large enough to
    // arrive in several steps. The padding may spoil it as an archive, but it is refused for its
    // signature before an installation.
    testsupport::writeFile(offered, package + QByteArray(120000 - package.size() % 120000, '\0'));
    ASSERT_TRUE(platform::signFile(offered, platform::generateSigningKey().privateKey));
    testsupport::StandInService standIn(sandbox.root() + "/records.sqlite", "", {offered},
                                        {"--rate", "240000"});
    ASSERT_TRUE(standIn.isRunning()) << standIn.output().toStdString();
    State.ServerBaseUrl = standIn.baseUrl();

    QList<int> percents;
    double widest = 0;
    bool escPressed = false;
    // Watches alongside the driver inside turnFollowing(): that one follows the link, this one
    // samples the window for as long as the progress panel is visible.
    WindowDriver watch([&] {
        if (!frmClassDownload::exists() || !frmClassDownload::instance().picProgressPanel->isVisible())
            return;
        const frmClassDownload& window = frmClassDownload::instance();
        const int percent = window.lblPercent->text().chopped(1).toInt();
        // Records changes only, so the list is the sequence of different percentages. Being sorted
        // then means that the bar did not go back.
        if (percents.isEmpty() || percents.last() != percent)
            percents << percent;
        widest = std::max(widest, TwipsGeometry(window.progress->picProgressInner).width());
        EXPECT_NEAR(window.windowOpacity(), 180 / 255.0, 0.01) << "the window is dimmed while it downloads";
        EXPECT_FALSE(window.webMain->isEnabled()) << "no second link";
        // Esc leaves a running download alone (only the close image ends it).
        if (!std::exchange(escPressed, true))
            testsupport::pressKey(&frmClassDownload::instance(), Qt::Key_Escape);
    });
    testsupport::MessageBoxScript script;
    EXPECT_TRUE(turnFollowing("cmd:A1")) << "refused for its signature, after the download";

    ASSERT_TRUE(frmClassDownload::IsOpen());
    EXPECT_EQ(script.shown(), QStringList({"2989"}));
    EXPECT_GE(percents.size(), 3) << "the bar moves in steps";
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << QDebug::toString(percents).toStdString();
    EXPECT_LE(widest, 5220);
    EXPECT_EQ(dataRootFiles(), QStringList());
}

// A package that trickles in: the learner clicks the close image (which the window manager's
// close also presses). The download ends at once, nothing of it stays, nothing is told, and the
// window goes: the chooser follows alone, with no download window left behind it.
TEST_F(DownloadWindowTest, TheCloseImageEndsARunningDownloadAndTheWindowGoes) {
    // The package comes slowly enough for the close image to be clicked in the middle of it. Its
    // signature is valid, so an installation could not fail for that reason if the download were
    // wrongly carried to its end.
    service.trickle("qev_download/A1.giz", package, 200);
    service.reply("qev_download/A1.giz.sig", platform::signData(package, trusted.privateKey));
    testsupport::MessageBoxScript script;
    QStringList turns;
    QElapsedTimer clock;
    QElapsedTimer chooserShown;
    WindowDriver driver([&] {
        const bool chooser = frmClassSelect::exists() && frmClassSelect::instance().isVisible();
        switch (turns.size()) {
        case 0:
            if (chooser) {
                turns << "chooser";
                frmClassSelect::instance().cmdDownload_Click();
            }
            break;
        case 1:
            if (downloadWindowShown() && !chooser) {
                turns << "download";
                bool cancel = false;
                frmClassDownload::instance().webMain_BeforeNavigate2(QUrl("cmd:A1"), cancel);
            }
            break;
        case 2:
            if (frmClassDownload::exists() && frmClassDownload::instance().picProgressPanel->isVisible() &&
                requestsFor(".giz") > 0) {
                // Reached once the panel is visible and the service has seen the package request.
                // An earlier click would close an idle window and test nothing about a running
                // download.
                turns << "closed while downloading";
                clock.start();
                // Where the learner's pointer lands on the close image.
                frmClassDownload& window = frmClassDownload::instance();
                const QPoint spot = window.imgClose->geometry().center();
                QWidget* under = window.childAt(spot);
                // childAt() finds the widget that a pointer at this spot would hit. If the
                // progress panel or another child covered the close image, sending the event
                // straight to the image would hide that.
                ASSERT_EQ(under, window.imgClose);
                const QPointF at = under->mapFrom(&window, QPointF(spot));
                // A click is a press and a release: during the press the left button counts as
                // held, at the release no button does. The position is given in the coordinates of
                // the image, as Qt does for the widget under the pointer.
                for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent event(type, at, under->mapToGlobal(at), Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                      Qt::NoModifier);
                    QApplication::sendEvent(under, &event);
                }
            }
            break;
        default:
            if (chooser) {
                // The chooser may appear a moment before the download window is unloaded. The
                // clock starts at its first sight and allows for that delay; if the window is
                // still there after the allowance, the turn is noted under another name and the
                // comparison at the end fails.
                if (!chooserShown.isValid())
                    chooserShown.start();
                if (!frmClassDownload::exists()) {
                    turns << "chooser alone";
                    frmClassSelect::unload();
                } else if (chooserShown.elapsed() > testsupport::allowMs(3000)) {
                    turns << "chooser over the download window";
                    frmClassSelect::unload();
                }
            } else if (downloadWindowShown() &&
                       frmClassDownload::instance().step() != SkinnedDialogBase::kFadeOutStep &&
                       !frmClassDownload::instance().picProgressPanel->isVisible()) {
                // Back at the course page, its download over.
                turns << "download window again";
                frmClassDownload::instance().imgClose_Click();
            }
            break;
        }
    });
    frmClassSelect::ShowChooser();

    EXPECT_EQ(turns, QStringList({"chooser", "download", "closed while downloading", "chooser alone"}));
    // The clock started at the click, so this covers the abort and the way back to the chooser
    // together.
    EXPECT_LT(clock.elapsed(), testsupport::allowMs(5000)) << "the download did not run on";
    EXPECT_FALSE(frmClassDownload::exists());
    // An aborted download has no message, unlike a dropped connection, which would have shown
    // 2984.
    EXPECT_EQ(script.shown(), QStringList());
    EXPECT_EQ(dataRootFiles(), QStringList());
    EXPECT_FALSE(coursefiles::listing().contains("A1.wox"));
}

} // namespace
