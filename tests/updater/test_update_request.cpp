/*
 * Checks the rules the updater decides by: what its command line asks for, the stamp in the
 * address, the folder to install into and how progress is shown. All but the shine's steps are
 * tables of cases run through a loop, with the case named in a failure. The request and progress
 * tests compare plain values, while the stamp test sets the clock and the folder test works on
 * real files in a sandbox, which it puts back before each case.
 */
#include "Clock.h"
#include "Files.h"
#include "InstallFolder.h"
#include "InstallSettings.h"
#include "RequestStamp.h"
#include "Sandbox.h"
#include "UpdateProgress.h"
#include "UpdateRequest.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using Kind = UpdateRequest::Kind;

TEST(UpdateRequestTest, TheCommandLineGivesTheAddressTheFileAndTheCaption) {
    const QString root = "/data";
    const QString h = "updates.example";
    const QString ask = "updater.asp?updater=";
    platform::InstallSettings settings;
    settings.DefaultUpdateServerBase = "http://default.example/";
    settings.InstallerProductCode = "{0A1B}";
    const struct {
        const char* name;
        QStringList words;
        Kind kind;
        QString url; // "" : nothing is asked for
        QString file;
        QString caption;
    } cases[] = {
        {"update",
         {"qev_updater", h},
         Kind::Updater,
         "http://" + h + "/" + ask + "qev&act=updater&v=S",
         root + "/qevmain",
         "Frasewell線上更新"},
        {"reinstallation",
         {"qev_reinstaller", h},
         Kind::Installer,
         "http://" + h + "/" + ask + "qev&act=installer&v=S",
         root + "/qev_setup",
         "Frasewell線上更新"},
        {"no host",
         {"qev_updater"},
         Kind::Updater,
         "http://default.example/" + ask + "qev&act=updater&v=S",
         root + "/qevmain",
         "Frasewell線上更新"},
        {"code in upper case",
         {"QEV_updater", h},
         Kind::Updater,
         "http://" + h + "/" + ask + "QEV&act=updater&v=S",
         root + "/QEVmain",
         "線上更新"},
        {"kind in upper case", {"qev_Updater", h}, Kind::None, "", "", "Frasewell線上更新"},
        {"empty host",
         {"qev_updater", ""},
         Kind::Updater,
         "http:///" + ask + "qev&act=updater&v=S",
         root + "/qevmain",
         "Frasewell線上更新"},
        {"host over https",
         {"qev_updater", "https://" + h},
         Kind::Updater,
         "https://" + h + "/" + ask + "qev&act=updater&v=S",
         root + "/qevmain",
         "Frasewell線上更新"},
        {"host with scheme and slash",
         {"qev_updater", "http://" + h + "/"},
         Kind::Updater,
         "http://" + h + "/" + ask + "qev&act=updater&v=S",
         root + "/qevmain",
         "Frasewell線上更新"},
        {"further words ignored",
         {"qev_updater", h, "x"},
         Kind::Updater,
         "http://" + h + "/" + ask + "qev&act=updater&v=S",
         root + "/qevmain",
         "Frasewell線上更新"},
        {"updater tested first",
         {"qev_reinstaller_updater", h},
         Kind::Updater,
         "http://" + h + "/" + ask + "qev&act=updater&v=S",
         root + "/qevmain",
         "Frasewell線上更新"},
        {"code that leaves the folder", {"../updater", h}, Kind::None, "", "", "線上更新"},
        {"code that adds a field", {"q&v_updater", h}, Kind::None, "", "", "線上更新"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stamp is passed in as "S", so the expected addresses don't depend on the time of the
        // run.
        const UpdateRequest r = UpdateRequest::FromCommandLine(c.words, root, settings, "S");
        // The word is kept as given, even where the request is refused and has neither address nor
        // file.
        EXPECT_EQ(r.CommandWord, c.words[0]);
        EXPECT_EQ(r.RequestKind, c.kind);
        EXPECT_EQ(r.UpdateUrl, c.url);
        EXPECT_EQ(r.UpdateFile, c.file);
        EXPECT_EQ(r.Caption(), c.caption);
        // The two go together: a request without a display name carries no installer product code,
        // one with a name takes it from the settings.
        EXPECT_EQ(r.InstallerProductCode, r.ProductDisplayName.isEmpty() ? "" : "{0A1B}");
    }
}

// The stamp is the number of whole seconds followed by "00001". 00:01:40 on the first day is 100
// seconds, hence "10000001"; a full day and 999 ms is 86400, the milliseconds dropped. A time
// before 2006 gives a negative count, -60 for one minute.
TEST(UpdateRequestTest, TheStampCountsSecondsSince2006InLocalTime) {
    const struct {
        QDateTime now;
        const char* stamp;
    } cases[] = {
        {QDateTime(QDate(2006, 1, 1), QTime(0, 1, 40)), "10000001"},
        {QDateTime(QDate(2006, 1, 1), QTime(0, 0)), "000001"},
        {QDateTime(QDate(2006, 1, 2), QTime(0, 0, 0, 999)), "8640000001"},
        {QDateTime(QDate(2005, 12, 31), QTime(23, 59)), "-6000001"},
        {QDateTime(QDate(2024, 5, 1), QTime(12, 0)), "57849120000001"},
    };
    for (const auto& c : cases) {
        platform::Clock::fix(c.now);
        EXPECT_EQ(mdlCommon::MakeRequestStamp(), c.stamp) << c.now.toString().toStdString();
    }
    // The fixed time is shared by the whole process, so the last case's date must not stay behind
    // for later tests.
    platform::Clock::fix(QDateTime());
}

// Two separate folders, so that the path found tells whether setup.txt or the updater's own folder
// gave the answer.
class InstallFolderTest : public testsupport::SandboxTest {
protected:
    QString setupFile() const { return sandbox.dataRoot() + "/Varmidor/setup.txt"; }
    QString installed() const { return sandbox.root() + "/Frasewell"; }
    QString own() const { return sandbox.root() + "/own"; }
};

TEST_F(InstallFolderTest, SetupTxtNamesTheFolderOrTheUpdatersOwnFolderServes) {
    QDir().mkpath(installed());
    QDir().mkpath(own());
    const QByteArray folder = QFile::encodeName(installed());
    const struct {
        const char* name;
        std::optional<QByteArray> setupTxt; // nullopt: no setup.txt
        // The own folder counts when a file "Frasewell" lies in it. The folder named by setup.txt
        // needs no such file: installed() stays empty here and is still found.
        bool trainerInOwnFolder;
        std::optional<QString> found;
    } cases[] = {
        {"good", folder + "\r\n", false, installed()},
        {"no line end", folder, false, installed()},
        {"only LF", folder + "\n", false, installed()},
        {"second line ignored", folder + "\r\n/elsewhere\r\n", false, installed()},
        {"trailing slash", folder + "/\r\n", false, installed()},
        {"missing setup.txt, trainer beside the updater", std::nullopt, true, own()},
        {"missing setup.txt, no trainer beside the updater", std::nullopt, false, std::nullopt},
        {"empty", "\r\n", true, own()},
        {"empty file", "", false, std::nullopt},
        {"relative", "Frasewell\r\n", true, own()},
        {"relative, no trainer", "Frasewell\r\n", false, std::nullopt},
        {"missing folder", folder + "-gone\r\n", true, own()},
        {"a file, not a folder", QFile::encodeName(setupFile()) + "\r\n", false, std::nullopt},
        {"the root folder", "/\r\n", false, std::nullopt},
        {"the root folder spelt otherwise", "/tmp/..\r\n", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go before each case, since a case without them would otherwise meet those of
        // the case before: a trainer left over would turn an expected nullopt into own().
        QFile::remove(setupFile());
        if (c.setupTxt)
            testsupport::writeFile(setupFile(), *c.setupTxt);
        QFile::remove(own() + "/Frasewell");
        if (c.trainerInOwnFolder)
            testsupport::writeFile(own() + "/Frasewell", "#!/bin/sh\n");
        EXPECT_EQ(InstallFolder::Find(setupFile(), own()), c.found);
    }
}

// A half is rounded to the even number, so 12.5 shows 12 but 37.5 shows 38; rounding halves up
// would fail the first. The bar's cap is 5250 - 30 = 5220, which 199 of 200 (5223.75) already
// passes, so it has the same width as a finished download.
TEST(UpdateProgressTest, PercentageAndBarFollowTheBytesWithinTheFrame) {
    const double frame = 5250;
    const struct {
        qint32 bytesIn;
        qint32 total;
        bool applies;
        qint16 percent;
        qint32 width;
    } cases[] = {
        {0, 200, true, 0, 0},
        {25, 200, true, 12, 656}, // 12.5 % shows 12; 656.25 twips
        {3, 8, true, 38, 1969},   // 37.5 % shows 38; 1968.75 twips
        {1, 2, true, 50, 2625},
        {199, 200, true, 100, 5220}, // 99.5 % shows 100; the bar stops 30 twips
                                     // short
        {200, 200, true, 100, 5220},
        {201, 200, false, 0, 0},
        {-1, 200, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytesIn << "/" << c.total);
        EXPECT_EQ(UpdateProgress::Applies(c.bytesIn, c.total), c.applies);
        // Counts below zero or above the total have no percentage or width; the zeros in those
        // rows are not compared.
        if (!c.applies)
            continue;
        EXPECT_EQ(UpdateProgress::Percent(c.bytesIn, c.total), c.percent);
        EXPECT_EQ(UpdateProgress::BarWidth(frame, c.bytesIn, c.total), c.width);
    }
}

// Each step moves the left edge by 200. A result that is still inside the frame is kept, as 5049 +
// 200 = 5249 is; from 5250 on it becomes minus the shine's width, -1215, which puts the shine
// wholly outside on the left.
TEST(UpdateProgressTest, TheShineEntersAgainFromTheLeftOnceItReachesTheFramesEnd) {
    EXPECT_EQ(UpdateProgress::NextShineLeft(-720, 5250, 1215), -520);
    EXPECT_EQ(UpdateProgress::NextShineLeft(5100, 5250, 1215), -1215); // 150 short: 50 beyond, then back
    EXPECT_EQ(UpdateProgress::NextShineLeft(5049, 5250, 1215), 5249);
    EXPECT_EQ(UpdateProgress::NextShineLeft(5050, 5250, 1215), -1215); // exactly at the end
}

} // namespace
