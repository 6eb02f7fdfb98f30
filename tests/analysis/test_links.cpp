// The main page view's own links and the error-sentence list they open.
#include "AnalysisWindowTest.h"
#include "ErrSentencePage.h"
#include "MainViewLinks.h"
#include "frmErrSentence.h"

#include <QPointer>

using mdlCommon::State;

namespace {

// Builds the expected output for a starred part, character for character. The text is inserted as
// given, so a case with special characters has to pass them already escaped.
QString marked(const QString& text) {
    return "<span style='background-color: #FF0000'><font color='#FFFFFF'>" + text + "</font></span>";
}

class LinkTest : public AnalysisWindowTest {
protected:
    // The list window is reached through a static instance, so it can outlast a test. Left loaded,
    // it would break the checks in other tests that no list exists.
    void TearDown() override {
        frmErrSentence::unload();
        AnalysisWindowTest::TearDown();
    }

    // A page of the main view with links and scripts of its own, in the manual folder.
    void showPage(const QString& body) {
        form->SetRightAreaStyle(false, false);
        // The base address ends in a slash, so relative addresses resolve inside the manual
        // folder. Without the slash, "manual" would count as a file name and be dropped.
        form->webMain->WriteDocument("<html><body><p id='mark'>page</p>" + body + "</body></html>",
                                     QUrl::fromLocalFile(mdlCommon::CourseRoot() + "/manual/"));
        // Loading is asynchronous, and a click sent too early would find no element. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(showsText(form->webMain, "page"));
    }

    // The id is pasted between single quotes in the script, so it must not contain one itself.
    void clickElement(const QString& id) {
        js(form->webMain, "document.getElementById('" + id + "').click()");
    }

    // Gives an empty string while the document has no body yet, so listShows can keep polling
    // during a load.
    QString listText() {
        return js(frmErrSentence::instance().webMain, "document.body ? document.body.innerText : ''")
            .toString();
    }

    // The order of the conditions matters: exists() is asked first, so listText reaches instance()
    // only when there is a window.
    bool listShows(const QString& text) {
        return platform::pumpUntil([&] { return frmErrSentence::exists() && listText().contains(text); },
                                   kWaitMs);
    }
};

} // namespace

TEST(MainViewLinks, TakesItsTwoSchemesByTheirFirstFourCharacters) {
    using Kind = MainViewLinks::Kind;
    struct Case {
        const char* address;
        Kind kind;
        const char* code;
    };
    // For "cmd:" the code is what remains once each "cmd:errcode:" is removed, so a repeated one
    // at the end goes too, while "cmd:other" has nothing to remove and stays whole. "rem:" yields
    // no code even with "errcode" behind it. In "xcmd:" and in the http address the scheme is not
    // at the start, so it does not count.
    const Case cases[] = {
        {"cmd:errcode:E1", Kind::ErrorSentences, "E1"},
        {"cmd:errcode:1101cmd:errcode:", Kind::ErrorSentences, "1101"},
        {"cmd:other", Kind::ErrorSentences, "cmd:other"},
        {"rem:clear", Kind::Private, ""},
        {"rem:errcode:E1", Kind::Private, ""},
        {"about:blank", Kind::Other, ""},
        {"file:///data/Frasewell/manual/study.htm", Kind::Other, ""},
        {"http://example.com/cmd:errcode:E1", Kind::Other, ""},
        {"xcmd:errcode:E1", Kind::Other, ""},
    };
    for (const Case& c : cases) {
        const MainViewLinks::Link link = MainViewLinks::Classify(c.address);
        EXPECT_EQ(link.kind, c.kind) << c.address;
        EXPECT_EQ(link.errorCode, c.code) << c.address;
    }
}

TEST(ErrSentencePage, GetSentenceStyleMarksTheStarredPartsAndAddsNoMarkup) {
    struct Case {
        const char* sentence;
        QString html;
    };
    // A star switches marking on and the next one switches it off; a part still open at the end is
    // closed there. So "**x" gives an empty marked part before the x, and "a *b c" marks
    // everything after its star. The sentence's own special characters are escaped inside and
    // outside the marks.
    const Case cases[] = {
        {"She *live* here .", "She " + marked("live") + " here ."},
        {"No marks at all", "No marks at all"},
        {"", ""},
        {"**x", marked("") + "x"},
        {"a *b c", "a " + marked("b c")},
        {"*", marked("")},
        {"1 < 2 & *<b>*", "1 &lt; 2 &amp; " + marked("&lt;b&gt;")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmErrSentence::GetSentenceStyle(c.sentence), c.html) << c.sentence;

    // An empty sentence still gets a list item of its own.
    const QString page = ErrSentencePage::Build({"A *b*", ""});
    EXPECT_TRUE(page.contains("<li>\r\nA " + marked("b") + "</li>\r\n"));
    EXPECT_TRUE(page.contains("<li>\r\n</li>\r\n"));
}

TEST_F(LinkTest, ACmdLinkOpensTheListAndASecondOneRefillsTheSameWindow) {
    // The third column holds the code that the links ask for: 1302 selects the first and third
    // rows, 1101 the second.
    testsupport::insertRows(userDb(), "errsentence",
                            {{"1", "She *live* here .", "1302", "2024/1/2", "N"},
                             {"2", "He *go* home .", "1101", "2024/1/2", "N"},
                             {"3", "It *rain* .", "1302", "2024/1/3", "N"}});
    showPage("<a id='one' href='cmd:errcode:1302'>1302</a><a id='two' href='cmd:errcode:1101'>1101</a>");

    clickElement("one");
    ASSERT_TRUE(listShows("rain"));
    EXPECT_TRUE(listText().contains("She live here ."));
    EXPECT_FALSE(listText().contains("go"));
    EXPECT_TRUE(State.ErrSentenceFormOpen);
    // A QPointer turns null when its window is destroyed. The later comparison therefore fails if
    // the second link replaced the window, even if the new one had the same address.
    const QPointer<frmErrSentence> list = &frmErrSentence::instance();
    EXPECT_EQ(list->lblCaption->text(), QString::fromUtf8("犯錯句子"));
    // The marked word is white on red.
    EXPECT_EQ(
        js(list->webMain, "getComputedStyle(document.querySelector('span')).backgroundColor").toString(),
        "rgb(255, 0, 0)");

    clickElement("two");
    ASSERT_TRUE(listShows("He go home ."));
    EXPECT_EQ(&frmErrSentence::instance(), list.data());
    EXPECT_FALSE(listText().contains("rain"));
    // The main view stays on its page, usable.
    EXPECT_TRUE(showsText(form->webMain, "page"));
    EXPECT_TRUE(form->isEnabled());

    // Closing clears the flag at once; the next link opens a list again.
    list->imgClose_Click();
    // No events are pumped between the close and this check, so the flag must be cleared within
    // imgClose_Click itself.
    EXPECT_FALSE(State.ErrSentenceFormOpen);
    // The list last showed 1101, so finding "rain" again proves that it was loaded anew for 1302.
    clickElement("one");
    ASSERT_TRUE(listShows("rain"));
    EXPECT_TRUE(State.ErrSentenceFormOpen);
}

TEST_F(LinkTest, RemAddressesAreTakenWhetherClickedOrSentByAScriptAndOthersNavigate) {
    showPage(
        "<a id='clear' href='rem:clear'>clear</a>"
        "<a id='scripted' href='#' onclick=\"location.href='rem:errcode:E1'; return false;\">script</a>");
    // Connected after showPage has waited for its page, so that load is not recorded. The listener
    // leaves the bool alone and has no say in whether the view navigates.
    QStringList offered;
    QObject::connect(form->webMain, &platform::BrowserView::BeforeNavigate2,
                     [&](const QUrl& url, bool&) { offered << url.toString(); });

    clickElement("clear");
    clickElement("scripted");
    // The exact comparison below also depends on the scripted link returning false from onclick:
    // this cancels its "#" address, which could otherwise appear as a third entry.
    ASSERT_TRUE(platform::pumpUntil([&] { return offered.size() >= 2; }, kWaitMs));
    EXPECT_EQ(offered, (QStringList{"rem:clear", "rem:errcode:E1"}));
    EXPECT_TRUE(showsText(form->webMain, "page"));
    EXPECT_FALSE(frmErrSentence::exists());

    // Any other address is followed.
    const QString file = mdlCommon::CourseRoot() + "/manual/other.htm";
    QDir().mkpath(mdlCommon::CourseRoot() + "/manual");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<html><body>other page</body></html>");
    // Closing flushes the buffered text, so the browser finds the whole page on disk.
    out.close();
    js(form->webMain, "location.href='" + QUrl::fromLocalFile(file).toString() + "'");
    EXPECT_TRUE(showsText(form->webMain, "other page"));
}

// URL parsing lowers the case of a scheme, so "CMD:" and "cmd:" resolve to the same address. Only
// the link's text as written can tell them apart.
TEST_F(LinkTest, ALinkIsTakenOnlyAsThePageWroteIt) {
    testsupport::insertRows(userDb(), "errsentence", {{"1", "She *live* here .", "1302", "2024/1/2", "N"}});
    showPage("<a id='caps' href='CMD:errcode:1302'>1302</a><a id='mixed' href='Cmd:errcode:1302'>1302</a>"
             "<a id='rem' href='Rem:clear'>clear</a><a id='last' href='rem:clear'>clear</a>");
    QStringList offered;
    QObject::connect(form->webMain, &platform::BrowserView::BeforeNavigate2,
                     [&](const QUrl& url, bool&) { offered << url.toString(); });

    // The lower-case link is clicked last and serves as the end mark: when its address arrives,
    // the three earlier clicks have already been sent.
    for (const char* id : {"caps", "mixed", "rem", "last"})
        clickElement(id);

    ASSERT_TRUE(platform::pumpUntil([&] { return offered.contains("rem:clear"); }, kWaitMs));
    // The condition is never true, so this just pumps events for 200 ms and gives a late, unwanted
    // navigation time to show up. Its result is ignored on purpose.
    platform::pumpUntil([] { return false; }, 200);
    EXPECT_EQ(offered, QStringList{"rem:clear"});
    EXPECT_FALSE(frmErrSentence::exists());
    EXPECT_TRUE(showsText(form->webMain, "page"));
}

// The offset grows with the screen: 256 more pixels of width move x by 214, and 32 more of height
// move y by 27.
TEST(frmErrSentence, StandsRightOfAndBelowTheCentre) {
    EXPECT_EQ(frmErrSentence::PlaceOnScreen(QRect(0, 0, 1024, 768)), QPoint(473, 353));
    EXPECT_EQ(frmErrSentence::PlaceOnScreen(QRect(0, 0, 1280, 800)), QPoint(687, 380));
}
