// The error-statistics page and the progress page.
#include "AnalysisWindowTest.h"
#include "ArchiveUnpacker.h"
#include "Clock.h"
#include "Cp950.h"
#include "DataRoot.h"
#include "Database.h"
#include "ErrorStatisticsPage.h"
#include "Files.h"
#include "ProgressPage.h"

#include <QFile>
#include <QRegularExpression>

using mdlCommon::State;

namespace {

// Returns an empty string if the template cannot be opened. The Fill test then fails on its date
// count, because only the marker it appends itself would be left.
QString sourceTemplate() {
    QFile file(testsupport::sourcePath("content/manual/study.tmp.htm"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The program's folder is the build's, with its ui pictures and its own package, which is unpacked
// into the product folder as at a first start.
class PageTest : public AnalysisWindowTest {
protected:
    // The environment variable, the folder and the unpacked package must be in place before the
    // base class sets up the window. The folder is created first because the archive is unpacked
    // into it.
    void SetUp() override {
        qputenv("FRASEWELL_APP_PATH", FRASEWELL_APP_DIR);
        QDir().mkpath(sandbox.dataRoot() + "/Frasewell");
        platform::unpackArchive(QStringLiteral(FRASEWELL_APP_DIR "/giz/Frasewell.giz"),
                                sandbox.dataRoot() + "/Frasewell");
        AnalysisWindowTest::SetUp();
    }

    // The variable belongs to the whole process, so it is removed for the tests that follow, but
    // only after the base class has finished with the window.
    void TearDown() override {
        AnalysisWindowTest::TearDown();
        qunsetenv("FRASEWELL_APP_PATH");
    }

    // A mistakes row is a code and its count, kept in the user database. An errpoint row is a
    // code, its explanation and a number that sets the explanation's place in the list, kept in
    // the course database. Add them before the page is opened, since the page is built from what
    // Load reads at that moment.
    void addErrors(const QList<QVariantList>& mistakes, const QList<QVariantList>& notes) {
        testsupport::insertRows(userDb(), "mistakes", mistakes);
        testsupport::insertRows(courseDb(), "errpoint", notes);
    }

    // The error page as the button shows it; its text once loaded.
    QString showErrorPage() {
        form->picMenus_Click(ButtonBarLayout::ErrorRecordButton);
        // The awaited word occurs in the notice for a page with records and in the one without, so
        // the helper serves both. It uses EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(showsText(form->webMain, QString::fromUtf8("犯錯")));
        return js(form->webMain, "document.body.innerText").toString();
    }

    // The argument is pasted in as a script expression, so callers bring their own quotes, as in
    // "'divE1'". It reads the element's inline style, not the computed one.
    QString display(const QString& id) {
        return js(form->webMain, "document.getElementById(" + id + ").style.display").toString();
    }
};

} // namespace

TEST_F(PageTest, ErrorPageGathersTheExplanationsOfEveryCodeThatBeginsWithTheCountedOne) {
    // E1 gathers E10, E1 and E1A in the order of their numbers 1, 2 and 3. "E2 " is stored with a
    // trailing blank but must load as "E2", and its count of 1234 tests the thousands separator.
    // E3 was counted zero times and drops out, which leaves two categories.
    addErrors({{"E1", 3}, {"E2 ", 1234}, {"E3", 0}}, {{"E1A", "a of E1", 3},
                                                      {"E10", "ten", 1},
                                                      {"E2", "two", 4},
                                                      {"E1", "one", 2},
                                                      {"E", "shorter", 6},
                                                      {"XE1", "inside", 7}});
    const ErrorStatisticsPage::Records records =
        ErrorStatisticsPage::Load(State.ConnUserData, State.ConnCourse);
    EXPECT_TRUE(records.any);
    ASSERT_EQ(records.categories.size(), 2);
    EXPECT_EQ(records.categories[0].code, "E1");
    EXPECT_EQ(records.categories[0].notes, (QStringList{"ten", "one", "a of E1"}));
    EXPECT_EQ(records.categories[1].code, "E2");
    EXPECT_EQ(records.categories[1].notes, QStringList{"two"});

    const QString text = showErrorPage();
    EXPECT_TRUE(text.contains(QString::fromUtf8("以下是依據您的犯錯類別")));
    EXPECT_TRUE(text.contains("1,234"));
    // The heading is the first explanation; the block holds the others, or the only one again.
    EXPECT_TRUE(QRegularExpression("ten\\W+3").match(text).hasMatch()) << text.toStdString();
    // E1 has three explanations: "ten" has moved up into the heading, so the block holds the other
    // two. simplified() evens out the line breaks and blanks that the layout puts between them.
    EXPECT_EQ(js(form->webMain, "document.getElementById('divE1').innerText").toString().simplified(),
              "one a of E1");
    EXPECT_EQ(js(form->webMain, "document.getElementById('divE2').innerText").toString().simplified(), "two");
    // The match runs one way and from the start: "E" is shorter than the counted code, and "XE1"
    // has it only in the middle, so neither explanation may appear.
    EXPECT_FALSE(text.contains("shorter"));
    EXPECT_FALSE(text.contains("inside"));
    // The pictures come from the program's folder ui.
    EXPECT_TRUE(platform::pumpUntil(
        [&] { return js(form->webMain, "document.getElementById('imgoffE1').naturalWidth").toInt() > 0; },
        kWaitMs));
}

TEST(ErrorStatisticsPage, ACountedCodeGathersItsExplanationsWhateverTheirLetterCase) {
    // The course fixture is built inside the sandbox's folder, so the sandbox is declared first
    // and is destroyed last.
    const testsupport::Sandbox sandbox;
    const testsupport::CourseFixture course(sandbox.root(), "C1");
    testsupport::insertRows(course.userDb, "mistakes", {{"e1", 2}, {"E_", 1}});
    testsupport::insertRows(course.courseDb, "errpoint",
                            {{"E1A", "upper", 1},
                             {"e1b", "lower", 2},
                             {"E1", "itself", 3},
                             {"e_1", "underscore", 4},
                             {"EX1", "any letter", 5}});
    // Load takes connection strings, not file paths, hence the "Data Source=" in front of each
    // database.
    const ErrorStatisticsPage::Records records = ErrorStatisticsPage::Load(
        "Data Source=" + course.userDb + ";", "Data Source=" + course.courseDb + ";");
    ASSERT_EQ(records.categories.size(), 2);
    // The category keeps the spelling of the counted row, "e1", although explanations under "E1A"
    // and "E1" are gathered into it.
    EXPECT_EQ(records.categories[0].code, "e1");
    EXPECT_EQ(records.categories[0].notes, (QStringList{"upper", "lower", "itself"}));
    // "_" is the code's own character, no wildcard.
    EXPECT_EQ(records.categories[1].code, "E_");
    // "EX1" would also be found if the underscore could stand for any letter; "e_1" matches it
    // literally, with letter case ignored.
    EXPECT_EQ(records.categories[1].notes, QStringList{"underscore"});
}

TEST_F(PageTest, AClickOnAHeadingOpensAndClosesItsBlockWithoutLeavingThePage) {
    addErrors({{"E1", 2}}, {{"E1", "one", 1}, {"E10", "ten", 2}});
    showErrorPage();
    QStringList offered;
    QObject::connect(form->webMain, &platform::BrowserView::BeforeNavigate2,
                     [&](const QUrl& url, bool&) { offered << url.toString(); });
    // E10 begins with E1, so both explanations fall under one category and the first link on the
    // page is its heading.
    const QString heading = "document.querySelector('a').click()";
    js(form->webMain, heading);
    // The click takes effect asynchronously, so the state of the block is polled. Once it is open,
    // the two pictures can be read directly: the "off" one is hidden and the "on" one shown.
    EXPECT_TRUE(platform::pumpUntil([&] { return display("'divE1'") == "inline"; }, kWaitMs));
    EXPECT_EQ(display("'imgoffE1'"), "none");
    EXPECT_EQ(display("'imgonE1'"), "inline");
    js(form->webMain, heading);
    EXPECT_TRUE(platform::pumpUntil([&] { return display("'divE1'") == "none"; }, kWaitMs));
    EXPECT_EQ(display("'imgoffE1'"), "inline");
    // The heading's link leads to "rem:clear", an address the main view takes for itself. That is
    // why the page is still there after two clicks.
    EXPECT_TRUE(offered.contains("rem:clear"));
    EXPECT_TRUE(showsText(form->webMain, "one"));
}

TEST_F(PageTest, AHostileCodeStaysTextAndStillOpensItsOwnBlock) {
    // The code mixes characters that mean something in different places: quotes end a script
    // string or an attribute, the angle brackets form a tag, and %27 is a quote once an address is
    // decoded.
    const QString code = "x');document.title='hacked';('\"<b>%27";
    addErrors({{code, 1}}, {});
    // Build is also checked on its own, because the raw text shows whether the bracketed letter
    // was escaped before a browser parses it.
    const QString page = ErrorStatisticsPage::Build(
        ErrorStatisticsPage::Load(State.ConnUserData, State.ConnCourse), platform::appPath());
    EXPECT_FALSE(page.contains("<b>"));

    const QString text = showErrorPage();
    EXPECT_TRUE(text.contains(code)) << text.toStdString(); // a code without explanations heads itself
    // Its id and the script's string agree: the heading opens the block.
    js(form->webMain, "document.querySelector('a').click()");
    EXPECT_TRUE(platform::pumpUntil(
        [&] {
            // The block's id is derived from the code, so the test finds the table by the start of
            // its id instead of spelling the whole id out.
            return js(form->webMain, "document.querySelector('table[id^=div]').style.display").toString() ==
                   "inline";
        },
        kWaitMs));
    // The title would have changed if the assignment inside the code had run as script. The
    // element count below confirms that the browser built no bold element from it either.
    EXPECT_NE(js(form->webMain, "document.title").toString(), "hacked");
    EXPECT_EQ(js(form->webMain, "document.querySelectorAll('b').length").toInt(), 0);
}

TEST_F(PageTest, ErrorPageWithoutRecordsShowsOnlyItsNotice) {
    // With no records the page is the frame and one table, compared character for character. The
    // program folder passed in does not appear, as there are no pictures to point to.
    EXPECT_EQ(
        ErrorStatisticsPage::Build({}, "/opt/app"),
        mdlCommon::GetHtmlFrame("HEADER", "#DEEBC5") +
            QString::fromUtf8(
                "<table border='0' width='99%' id='table1'>\r\n<tr><td height='55' align='left' "
                "colspan='2' width='100%' style='font-family: Arial; font-size: 15px; color: "
                "#336600; line-height:180%;'>\r\n目前尚無任何犯錯記錄。\r\n</td></tr>\r\n</table>\r\n"));
    // Rows, but none counted: the notice of a page with records and an empty list.
    addErrors({{"E1", 0}}, {{"E1", "one", 1}});
    const QString text = showErrorPage();
    EXPECT_TRUE(text.contains(QString::fromUtf8("以下是依據您的犯錯類別")));
    EXPECT_FALSE(text.contains("one"));
}

TEST(ProgressPage, UnitRowsShowTheirShareAndAlternateThroughHeadings) {
    // The numbers are not done, attempted and completed. The share is completed out of all three:
    // 1 of 3 gives 33%, 2 of 3 gives 67%, and 1 of 8 is 12.5%, which must round up to 13%. A unit
    // with three zeros is a heading and has no share to work out.
    const QList<ProgressPage::Unit> units{{"one of three", 2, 0, 1},
                                          {"Heading & more", 0, 0, 0},
                                          {"one of eight", 7, 0, 1},
                                          {"two of three", 1, 0, 2},
                                          {"attempted only", 1, 2, 0}};
    const QString rows = ProgressPage::UnitRows(units);
    // Collects the background of each row in page order. Five units must give five colours, so the
    // heading takes its turn in the alternation too.
    const QStringList colours = [&] {
        QStringList found;
        const QRegularExpression row("<TR vAlign=center bgColor=(#[0-9A-F]{6})>");
        for (auto it = row.globalMatch(rows); it.hasNext();)
            found << it.next().captured(1);
        return found;
    }();
    EXPECT_EQ(colours, (QStringList{"#FFFFFF", "#CDDBC6", "#FFFFFF", "#CDDBC6", "#FFFFFF"}));
    EXPECT_TRUE(rows.contains(
        "<TD colspan='10' class=style8 align='left' width='100%' height=22>Heading &amp; more</TD>"));
    for (const char* share : {">33%</FONT>", ">13%</FONT>", ">67%</FONT>"})
        EXPECT_TRUE(rows.contains(share)) << share;
    // Attempted but nothing completed: the attempted count bold red, completed and share grey.
    EXPECT_TRUE(rows.contains("color: #FF0000; font-weight: bold;'>2</font></TD>"));
    // The completed cell comes directly before the attempted one, so this single string checks
    // both their colours and their order.
    EXPECT_TRUE(
        rows.contains("font-size: 13px; color: #666666; '>0</font></TD>\r\n   <TD class=style8 width='10%' "
                      "height=22><font style='font-family: Arial; font-size: 15px; color: #FF0000"));
    EXPECT_TRUE(rows.endsWith("color: #666666; '>0%</FONT></TD>\r\n<DIV></DIV></TR>\r\n"));
    EXPECT_EQ(ProgressPage::UnitRows({}), "");
}

TEST(ProgressPage, ScheduleLagSpreadsTheExercisesOverEveryDayOfThePlan) {
    // 16 exercises, 3 completed. A plan of n days runs from day 0 at 00:00:00 to day n at 23:59:59.
    ProgressPage::Course course;
    course.notDone = 13;
    course.completed = 3;
    const QDate start(2024, 1, 1);
    const QTime first(0, 0, 0);
    const QTime last(23, 59, 59);
    struct Case {
        qint16 days;
        int day; // of the plan, 0 being its first
        QTime at;
        qint32 lag;
    };
    // The lag is the exercises due minus the 3 completed. A 7-day plan covers 8 calendar days, so
    // 16 exercises make 2 a day: the end of day 0 gives 2 - 3 = -1 and the start of day 7 gives 14
    // - 3 = 11. Before the start nothing is due, which gives -3; after the end all 16 are, which
    // gives 13. A negative length must not upset the division: by the end of day 0 everything is
    // due.
    const Case cases[] = {
        {0, 0, first, -3}, {0, 0, last, 13}, {0, 1, first, 13},                                        //
        {1, 0, first, -3}, {1, 0, last, 5},  {1, 1, first, 5},   {1, 1, last, 13},  {1, 2, first, 13}, //
        {7, 0, first, -3}, {7, 0, last, -1}, {7, 1, first, -1},  {7, 1, last, 1},                      //
        {7, 7, first, 11}, {7, 7, last, 13}, {7, 30, first, 13}, {7, -5, last, -3},                    //
        {-2, 0, last, 13},                                                                             //
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPage::ScheduleLag(course, start, c.days, QDateTime(start.addDays(c.day), c.at)),
                  c.lag)
            << c.days << "-day plan, day " << c.day << " at " << c.at.toString().toStdString();

    // Without a start there is no lag; half an exercise rounds to even (4 of 8 days: 0.5, 1.5).
    EXPECT_EQ(ProgressPage::ScheduleLag(course, QDate(), 7, QDateTime(start, first)), 0);
    course.notDone = 4;
    course.completed = 0;
    // 4 exercises over 8 days are 0.5 a day, so 0.5 is due at the start of day 1. Rounding half up
    // would give 1 here, while the 1.5 of day 3 becomes 2 under either rule.
    EXPECT_EQ(ProgressPage::ScheduleLag(course, start, 7, QDateTime(start.addDays(1), first)), 0);
    EXPECT_EQ(ProgressPage::ScheduleLag(course, start, 7, QDateTime(start.addDays(3), first)), 2);
}

TEST(ProgressPage, FillReplacesEveryMarkerAndThePhraseAroundTheLag) {
    ProgressPage::Course course;
    course.notDone = 1500;
    course.attempted = 2;
    course.completed = 3;
    // A second date marker is appended to the template's own, so the count of two below shows that
    // repeated markers are replaced as well.
    const QString page = ProgressPage::Fill(sourceTemplate() + "##today##", course, QDate(2024, 2, 9), 5);
    EXPECT_FALSE(page.contains("##")) << page.toStdString();
    EXPECT_EQ(page.count("2024/2/9"), 2);
    // The total is 1500 + 2 + 3 = 1,505. What remains is 1500 + 2 = 1,502, as an attempted
    // exercise is not a completed one.
    EXPECT_TRUE(page.contains("color: #008800; font-weight: bold'>1,505</font>"));
    EXPECT_TRUE(page.contains("color: #0000FF; font-weight: bold'>3</font>"));
    EXPECT_TRUE(page.contains("color: #A00000; font-weight: bold'>1,502</font>"));
    EXPECT_TRUE(page.contains(QString::fromUtf8("目前進度落後 5 題。")));
    // For a negative lag the word for "behind" in front of the marker becomes "ahead", and the
    // number loses its sign.
    EXPECT_TRUE(ProgressPage::Fill("進度落後 ##rec_lost## 題", course, QDate(2024, 2, 9), -3) ==
                QString::fromUtf8("進度超前 3 題"));
    EXPECT_EQ(ProgressPage::Fill("no markers", course, QDate(2024, 2, 9), 0), "no markers");
}

TEST_F(PageTest, ProgressPageIsSavedInBig5AndShownWithTheCourseCounts) {
    // The date on the page and the number of exercises due both depend on the current day, so the
    // clock is fixed before the page is built.
    platform::Clock::fix(QDateTime(QDate(2024, 1, 16), QTime(9, 0)));
    // A sync writes whatever code the service holds for an id, the root's and a unit's too.
    ASSERT_TRUE(platform::Database::openFile(courseDb())
                    ->exec("UPDATE unittree SET VISITED = '3' WHERE UNITID IN ('R', 'U1', 'H')"));
    form->picMenus_Click(ButtonBarLayout::ProgressButton);
    ASSERT_TRUE(showsText(form->webMain, "Unit three"));
    // The view shows the saved file itself, so the bytes read below are those of the page on
    // screen.
    EXPECT_TRUE(QUrl(form->webMain->LocationURL()).path().endsWith("/manual/study.htm"));

    const QByteArray bytes =
        testsupport::readFile(mdlCommon::CourseRoot() + "/manual/study.htm").value_or(QByteArray());
    const QString page = platform::cp950Decode(bytes);
    // Encoding the decoded text must give back the same bytes; a byte sequence lost in decoding
    // would make them differ.
    EXPECT_EQ(platform::cp950Encode(page), bytes);
    EXPECT_TRUE(page.contains(QString::fromUtf8("進度總覽")));
    EXPECT_FALSE(page.contains("##"));
    // The course's 14 exercises, whatever the root and the units hold: 9 not done, 1 attempted and
    // 4 completed; 7 are due.
    EXPECT_TRUE(page.contains("#008800; font-weight: bold'>14</font>"));
    EXPECT_TRUE(page.contains("#0000FF; font-weight: bold'>4</font>"));
    EXPECT_TRUE(page.contains("#A00000; font-weight: bold'>10</font>"));
    // 7 due minus 4 completed leaves 3 behind.
    EXPECT_TRUE(page.contains(QString::fromUtf8("進度落後 3 題")));
    EXPECT_TRUE(page.contains("2024/1/16"));
    // Units in tree order, the heading unit across its row.
    const qsizetype one = page.indexOf("Unit one"), heading = page.indexOf("Heading &lt;&amp;&gt;"),
                    two = page.indexOf("Unit two"), three = page.indexOf("Unit three");
    // indexOf gives -1 for a missing text, so this chain fails for a unit that is absent as well
    // as for one out of order.
    EXPECT_TRUE(one > 0 && one < heading && heading < two && two < three);
    for (const char* share : {">33%</FONT>", ">13%</FONT>", ">67%</FONT>"})
        EXPECT_TRUE(page.contains(share)) << share;
    // The template's picture loads from the manual folder.
    EXPECT_TRUE(platform::pumpUntil(
        [&] { return js(form->webMain, "document.images[0].naturalWidth").toInt() > 0; }, kWaitMs));
}
