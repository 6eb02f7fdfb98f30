// A wrong word: the word as the course's rules know it, its error code and explanation, and the
// road in the window: records written, the explanation over the paused game, the uploads, the game
// going on.
#include "Database.h"
#include "ExerciseWindowTest.h"
#include "Fixtures.h"
#include "TimeAllowance.h"
#include "WrongWord.h"
#include "frmMessage.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using mdlCommon::State;

using PlayState = ExerciseSession::PlayState;

namespace {

// The order shows in "I's": with "'s" taken out first, "I" is left, while taking "I'" first would
// leave "s". Case counts as well: "O'Neil" does not lose its "O'" as "o'clock" loses its "o'",
// only the lone apostrophe goes.
TEST(WrongWord, NormalizeTakesOutTheApostrophePartsInTheirOrder) {
    const struct {
        const char* caption;
        const char* word;
    } cases[] = {
        {"don't", "don"}, {"I'm", "m"},       {"o'clock", "clock"}, {"'", ""},
        {"Tom's", "Tom"}, {" can't ", "can"}, {"I'll", "ll"},       {"O'Neil", "ONeil"},
        {"I's", "I"},     {"50%", "50%"},     {"a_b", "a_b"},       {"it's'", "it"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrongWord::Normalize(c.caption), c.word) << c.caption;
}

// Builds a small course database for each test: recocheck leads from exercise, position and word
// to an error code, and errpoint and errmain lead from that code to its notes and outlines.
class WrongWordLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db = dir.path() + "/frasewell.mdb";
        testsupport::createDatabase(db, testsupport::Schema::Course);
        // The order of the rows matters. At position 3 of U1 the E1 rule stands before E2, so it
        // answers for the empty word. "abc" stands before "a%c", so a "%" taken as a wildcard
        // would give E3 instead of E4.
        testsupport::insertRows(db, "recocheck",
                                {{"U1", "do not don doesn", 3, " E1 "},
                                 {"U1", "it is", 3, "E2"},
                                 {"U1", "abc", 1, "E3"},
                                 {"U1", "a%c", 1, "E4"},
                                 {"U1", "x\\y", 2, "E5"},
                                 {"U2", "clock", 3, "E6"}});
        // N2 goes in before N1 but has the higher number, so a text that follows the order of
        // insertion shows up as wrong. The blanks around N2 and the Null note of E2 test the
        // clean-up of the texts.
        testsupport::insertRows(
            db, "errpoint",
            {{"E1", " N2 ", 2}, {"E1", "N1", 1}, {"E2", QVariant(), 1}, {"990001", "Any", 1}});
        testsupport::insertRows(db, "errmain", {{"E1", " Outline one "}, {"E1", "Second outline"}});
    }

    // Runs the caption through Normalize before the lookup, so the cases cover both steps
    // together.
    QString code(const QString& unit, qint16 pos, const QString& caption) const {
        return WrongWord::ErrorCode("Data Source=" + db + ";", unit, pos, WrongWord::Normalize(caption));
    }

    QTemporaryDir dir;
    QString db;
};

// The rule's word has to contain the clicked word, not the other way round. "don't" becomes "don",
// which is found inside "do not don doesn" and gives E1. When no rule of that exercise and
// position holds the word, the code is 990001.
TEST_F(WrongWordLookupTest, TheFirstRuleOfTheUnitAtThePositionWhoseWordHoldsTheWord) {
    const struct {
        const char* unit;
        qint16 pos;
        const char* caption;
        const char* code;
    } cases[] = {
        {"U1", 3, "don't", "E1"},     // "don" lies in the rule's word; the code is trimmed
        {"U1", 3, "DON", "E1"},       // as the course database compares, without case
        {"U1", 3, "DON'T", "990001"}, // "'T" is not "'t": "DONT"
        {"U1", 2, "don't", "990001"}, // another position
        {"U2", 3, "don't", "990001"}, // another exercise
        {"U1", 3, "'", "E1"},         // the empty word: the first rule at the position
        {"U1", 3, "is", "E2"},        // the second rule
        {"U2", 3, "o'clock", "E6"},   // "o'" taken out
        {"U1", 1, "a%c", "E4"},       // "%" is itself: "abc" does not match
        {"U1", 1, "a_c", "990001"},   // "_" is itself: neither "abc" nor "a%c" holds it
        {"U1", 1, "b", "E3"},
        {"U1", 2, "x\\y", "E5"}, // the escape character is itself too
        {"U1", 2, "x", "E5"},
        {"U1", 3, "x' OR '1'='1", "990001"},
        {"U9", 1, "anything", "990001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(code(c.unit, c.pos, QString::fromUtf8(c.caption)), c.code)
            << c.unit << " " << c.pos << " " << c.caption;
}

TEST_F(WrongWordLookupTest, SummaryByModeDetailByErrIdAndThePage) {
    const QString conn = "Data Source=" + db + ";";
    // Falling words take the note with the lowest number, the other two modes the first outline,
    // trimmed. A code without an entry gives an empty summary, whereas Detail falls back on a
    // fixed sentence, also when the database cannot be opened.
    EXPECT_EQ(WrongWord::Summary(conn, ExerciseGame::FallingWords, "E1"), "N1");
    EXPECT_EQ(WrongWord::Summary(conn, ExerciseGame::ReshuffledWords, "E1"), "Outline one");
    EXPECT_EQ(WrongWord::Summary(conn, ExerciseGame::HiddenBlocks, "E1"), "Outline one");
    EXPECT_EQ(WrongWord::Summary(conn, ExerciseGame::ReshuffledWords, "E2"), "");
    EXPECT_EQ(WrongWord::Summary(conn, ExerciseGame::FallingWords, "E9"), "");
    EXPECT_EQ(WrongWord::Detail(conn, "E1"), "N1<br>N2<br>");
    EXPECT_EQ(WrongWord::Detail(conn, "E2"), "<br>"); // a Null note is an empty one
    EXPECT_EQ(WrongWord::Detail(conn, "E9"), QString::fromUtf8("請依題意造句！"));
    EXPECT_EQ(WrongWord::Detail("Data Source=/nowhere/x.mdb;", "E1"), QString::fromUtf8("請依題意造句！"));

    // Both texts go into the page as markup, unescaped: the <i> tags come through as they are. The
    // ids fontdiv and divDetail and the class message3 are also what
    // TheDetailOpensAndClosesWithoutLeavingThePage looks for in the page, so a change to them has
    // to be made in both places.
    const QString page = WrongWord::Page("<i>S</i>", "D1<br>");
    EXPECT_EQ(
        page,
        QString::fromUtf8(
            "<script>function expendDiv() {   if (document.getElementById('divDetail').style.display == "
            "'none')    {       document.getElementById('divDetail').style.display = 'inline';        "
            "document.getElementById('fontdiv').innerText = '[-] 收合……';    }   else   {       "
            "document.getElementById('divDetail').style.display = 'none';        "
            "document.getElementById('fontdiv').innerText = '[+] 詳細說明……';    }}</script><i>S</i><br "
            "/><a class='message3' href='javascript:;' onclick='javascript:expendDiv();'><font "
            "id='fontdiv' style='font-family: Arial; font-size: 12px; color: #DD620F; text-decoration: "
            "none;'>[+] 詳細說明……</font></a><br /><div id='divDetail' "
            "style='display:none;'>D1<br></div>"));
}

// ---- In the window -----------------------------------------------------------------------------

class WrongWordTest : public ExerciseWindowTest {
protected:
    // What the learner and the service see while the explanation is open.
    struct Seen {
        // The starting values differ from what the first window test expects, so a look that did
        // not take place cannot pass for a good one.
        std::optional<PlayState> gameState;
        bool tick = true;
        bool mainEnabled = true;
        QString mistakes;
        QString visited;
        int picture = 0;
        qsizetype requests = -1;
        QString caption;
        QString text;
    };

    // The look is taken from inside the wait for the explanation, the one moment when the paused
    // game can be observed. The callback writes into the fixture's seen, so the closer must not
    // outlive the fixture.
    ErrorWindowCloser closerLooking() {
        return ErrorWindowCloser([this] {
            seen.gameState = form->Session().playState();
            seen.tick = form->tmrFallControl->isActive();
            seen.mainEnabled = form->isEnabled();
            seen.mistakes = mistakes();
            seen.visited = visited("E1");
            seen.picture = node("QUIZ_E1")->data(0, frmMain::NodeImageRole).toInt();
            seen.requests = requests().size();
            seen.caption = frmErrorForm::instance().lblCaption->text();
            // The page loads on its own time and its body is empty at first, so the text is asked
            // for until there is some. If the time runs out, seen.text stays empty and the
            // expectations on it fail.
            platform::pumpUntil(
                [this] {
                    seen.text =
                        js(frmErrorForm::instance().webMain, "document.body ? document.body.innerText : ''")
                            .toString();
                    return !seen.text.isEmpty();
                },
                kWaitMs);
        });
    }

    // After a timeout the value is invalid, which the callers' toString() and toBool() turn into
    // an empty string or false.
    static QVariant js(platform::BrowserView* view, const QString& script) {
        return testsupport::runScript(view, script, kWaitMs);
    }

    Seen seen;
};

TEST_F(WrongWordTest, RecordsFirstThenTheExplanationOverThePausedGameThenTheUploadsThenTheGameGoesOn) {
    // With a count of 4 already there, the wrong word has to raise it to 5; a row inserted anew
    // would show 1.
    testsupport::insertRows(userDb, "mistakes", {{"E1A", 4}});
    State.AccountNo = QString::fromUtf8("學員7");
    // The closer has to exist before the wrong word is clicked, because that click returns only
    // after the explanation has been closed and the uploads are over.
    const ErrorWindowCloser closer = closerLooking();
    start(ExerciseGame::FallingWords, "QUIZ_E1");
    // The right first word brings the answer to position 2, where "was" has a rule. As the first
    // word, "was" gets 990001, as in the fade-out test below.
    emit block("I")->Click();
    ASSERT_EQ(form->Session().exercise().AnswerPos, 2);

    emit block("was")->Click(); // the rule of position 2 holds "was"

    EXPECT_EQ(closer.closed(), 1);
    // While the explanation was open: the game paused, the records written, nothing sent.
    EXPECT_EQ(seen.gameState, PlayState::Paused);
    EXPECT_FALSE(seen.tick);
    EXPECT_FALSE(seen.mainEnabled);
    EXPECT_EQ(seen.mistakes, "E1A:5");
    EXPECT_EQ(seen.visited, "2");
    EXPECT_EQ(seen.picture, 6);
    EXPECT_EQ(seen.requests, 0);
    EXPECT_EQ(seen.caption, QString::fromUtf8("錯誤說明"));
    // innerText turns the <br /> after the summary into the line break, and it leaves out elements
    // that are not displayed, so the missing second note shows that the detail is hidden.
    EXPECT_TRUE(seen.text.startsWith("Note one\n"))
        << seen.text.toStdString(); // falling words: the first note
    EXPECT_TRUE(seen.text.contains(QString::fromUtf8("[+] 詳細說明……")));
    EXPECT_FALSE(seen.text.contains("Note two")) << "the detail starts hidden";

    // Then the uploads, the error counts first, and the game runs again where it stood.
    EXPECT_EQ(requests(),
              QStringList({"p_getconn.asp key=k&y",
                           "p_qev_proc_seterr.asp key=k&y&pno=學員7&courseId=C1&errstr=E1A:5",
                           "p_getconn.asp key=k&y",
                           "p_qev_setprogress.asp key=k&y&pno=學員7&courseId=C1&unitid=E1&flag=2"}));
    EXPECT_EQ(form->Session().playState(), PlayState::Running);
    EXPECT_TRUE(form->tmrFallControl->isActive());
    EXPECT_TRUE(form->isEnabled());
    // The wrong word neither moves the answer on nor enters the input line.
    EXPECT_EQ(form->Session().exercise().AnswerPos, 2);
    EXPECT_EQ(form->txtInput->text(), " I");
    EXPECT_TRUE(messages().isEmpty());
    for (int i = 0; i <= 10; ++i)
        EXPECT_TRUE(form->picMenus[i]->isEnabled()) << i;

    // The same word again: the same code, counted again; a word no rule knows: 990001, inserted.
    emit block("was")->Click();
    emit block("here")->Click();
    EXPECT_EQ(closer.closed(), 3);
    EXPECT_EQ(mistakes(), "990001:1@E1A:6");
    EXPECT_EQ(requests().size(), 12);
    // Each wrong word makes four requests, two connection checks and two uploads, so three words
    // make 12. The third round starts at index 8, which puts its error counts at index 9. They
    // hold the whole list, not just the newest code.
    EXPECT_EQ(requests()[9],
              QString::fromUtf8("p_qev_proc_seterr.asp key=k&y&pno=學員7&courseId=C1&errstr=990001:1@E1A:6"));
    EXPECT_EQ(form->Session().playState(), PlayState::Running);
}

TEST_F(WrongWordTest, OfflineTheLearnerIsToldTwiceWhileTheClockStandsStill) {
    service.reply("p_getconn.asp", "OFFLINE");
    QList<bool> tickDuringNotice;
    // Notes at the moment of each notice whether the game's timer runs; two entries of false mean
    // that it stood still for both.
    QObject::connect(&frmMessage::notifier(), &frmMessageNotifier::shown, form,
                     [&](const QString&, bool) { tickDuringNotice << form->tmrFallControl->isActive(); });
    const ErrorWindowCloser closer;
    start(ExerciseGame::ReshuffledWords, "QUIZ_E1");
    // Taken before the wrong word, so that the comparison below covers the explanation and both
    // notices.
    const qint16 timeLeft = form->Session().exercise().TimeLeft;

    emit block("am")->Click();

    EXPECT_EQ(closer.closed(), 1);
    EXPECT_EQ(messages(), QStringList({"1", "1"}));
    EXPECT_EQ(tickDuringNotice, QList<bool>({false, false}));
    // Each upload first asks for the connection, and the offline answer ends it there: two checks
    // and no upload request.
    EXPECT_EQ(requests(), QStringList({"p_getconn.asp key=k&y", "p_getconn.asp key=k&y"}));
    EXPECT_EQ(form->Session().exercise().TimeLeft, timeLeft);
    // The records stay written; the game runs again once the learner has read both notices.
    EXPECT_EQ(mistakes(), "E1B:1");
    EXPECT_EQ(form->Session().playState(), PlayState::Running);
    EXPECT_TRUE(form->tmrFallControl->isActive());
    EXPECT_TRUE(form->isEnabled());
}

// A service that takes the first request and never answers: one short wait, after which the
// second upload counts as offline at once; each upload still tells the learner.
TEST_F(WrongWordTest, AHungServiceCostsOneShortWaitForBothUploads) {
    service.hang("p_getconn.asp");
    const ErrorWindowCloser closer;
    start(ExerciseGame::ReshuffledWords, "QUIZ_E1");
    // Started after the game is up, so only the handling of the wrong word is measured.
    QElapsedTimer clock;
    clock.start();

    emit block("am")->Click();

    EXPECT_LT(clock.elapsed(), 5000 + testsupport::allowMs(4000));
    EXPECT_EQ(messages(), QStringList({"1", "1"}));
    // The second upload does not even ask: the wait that failed for the first one counts for both.
    EXPECT_EQ(requests(), QStringList({"p_getconn.asp key=k&y"}));
    EXPECT_EQ(form->Session().playState(), PlayState::Running);

    // The next wrong word asks the service again.
    service.reply("p_getconn.asp", "ONLINE 2012/01/31");
    emit block("am")->Click();
    // One request from the hung round and four from a full one. The failure is thus not remembered
    // beyond the wrong word it belongs to.
    EXPECT_EQ(requests().size(), 5);
}

TEST_F(WrongWordTest, ModesBAndCSummariseWithTheOutline) {
    for (const ExerciseGame::Mode mode : {ExerciseGame::ReshuffledWords, ExerciseGame::HiddenBlocks}) {
        SCOPED_TRACE(mode);
        // A new closer for each mode, so its count starts at zero. seen still holds the values of
        // the pass before, and the count of 1 is what shows that the text belongs to this mode.
        const ErrorWindowCloser closer = closerLooking();
        start(mode, "QUIZ_E1");
        // "I" is right and "was" is wrong, so the explanation opens once. Hidden blocks are
        // answered by a double click, the other mode by a single one.
        for (const char* word : {"I", "was"}) {
            if (mode == ExerciseGame::HiddenBlocks)
                emit block(word)->DblClick();
            else
                emit block(word)->Click();
        }
        EXPECT_EQ(closer.closed(), 1);
        EXPECT_TRUE(seen.text.startsWith("Outline of E1A\n")) << seen.text.toStdString();
        // Moves on to another exercise, so that the next mode enters QUIZ_E1 afresh.
        form->picMenus_Click(ButtonBarLayout::RedoButton);
        click("QUIZ_E2");
    }
}

TEST_F(WrongWordTest, TheDetailOpensAndClosesWithoutLeavingThePage) {
    QStringList states;
    const ErrorWindowCloser closer([&] {
        platform::BrowserView* view = frmErrorForm::instance().webMain;
        // The link can be clicked only once the page has been built, so wait for the element that
        // carries its label.
        platform::pumpUntil([&] { return js(view, "document.getElementById('fontdiv') !== null").toBool(); },
                            kWaitMs);
        // Reads the display style and the label together, so each entry shows whether the two
        // changed in step.
        const QString read = "getComputedStyle(document.getElementById('divDetail')).display + '|' + "
                             "document.getElementById('fontdiv').innerText";
        states << js(view, read).toString();
        // The first click opens the detail and the second closes it, which with the reading before
        // them gives three states.
        for (int i = 0; i < 2; ++i) {
            js(view, "document.querySelector('a.message3').click()");
            states << js(view, read).toString();
        }
        // The link has an href of its own; an unchanged address shows that clicking it did not
        // navigate away.
        states << view->LocationURL();
    });
    start(ExerciseGame::FallingWords, "QUIZ_E1");
    emit block("I")->Click();
    emit block("was")->Click();
    EXPECT_EQ(states,
              QStringList({QString::fromUtf8("none|[+] 詳細說明……"), QString::fromUtf8("inline|[-] 收合……"),
                           QString::fromUtf8("none|[+] 詳細說明……"), "about:blank"}));
}

TEST_F(WrongWordTest, AWrongWordWhileTheExplanationFadesOutKeepsItsOwnWait) {
    click("QUIZ_E1");
    form->picMenus_Click(ButtonBarLayout::ExplainButton);
    ASSERT_TRUE(fadeDone<frmGeneralForm>());
    // The fade-out outlasts the start of the game, which lets events through for longer on a busy
    // machine: the wrong word comes while it runs.
    frmGeneralForm::instance().tmrTransparentForm->setInterval(testsupport::allowMs(200));
    // Each field starts at the opposite of what is expected below, so the checks fail if the
    // callback does not get to fill it.
    struct {
        bool errorWaitGoesOn = false;
        bool mainEnabled = true;
        bool treeEnabled = false;
        bool generalOpen = true;
    } afterExplanation;
    const ErrorWindowCloser closer([&] {
        // Stays inside the error window's wait until the other explanation is gone. Its unloading
        // must neither end this wait nor enable the main window, which is what the values taken
        // next show.
        platform::pumpUntil([] { return !frmGeneralForm::exists(); }, kWaitMs);
        // isEnabledTo(form) leaves the disabled main window itself out of account; isEnabled()
        // would be false for the tree as long as the window is disabled. The values follow the
        // order of the struct's fields.
        afterExplanation = {State.ErrorFormOpen && frmErrorForm::exists(), form->isEnabled(),
                            form->treMain->isEnabledTo(form), State.GeneralFormOpen};
    });

    form->picMenus_Click(ButtonBarLayout::StartButton); // the game starts and the explanation fades out
    ASSERT_TRUE(frmGeneralForm::exists());
    // A negative step means fading out. Without this overlap the rest of the test would prove
    // nothing, so it stops here.
    ASSERT_LT(frmGeneralForm::instance().step(), 0);
    emit block("was")->Click();

    EXPECT_EQ(closer.closed(), 1);
    EXPECT_TRUE(afterExplanation.errorWaitGoesOn);
    EXPECT_FALSE(afterExplanation.mainEnabled);
    EXPECT_TRUE(afterExplanation.treeEnabled);
    EXPECT_FALSE(afterExplanation.generalOpen);
    // "was" came as the first word, where no rule holds it.
    EXPECT_EQ(mistakes(), "990001:1");
    EXPECT_EQ(form->Session().playState(), PlayState::Running);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(State.ErrorFormOpen);
    for (int i = 0; i <= 10; ++i)
        EXPECT_TRUE(form->picMenus[i]->isEnabled()) << i;
}

} // namespace
