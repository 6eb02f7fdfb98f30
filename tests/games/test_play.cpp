// Playing an exercise in the main window: the question built from the course, the blocks drawn,
// clicks and double clicks as the window system delivers them, ticks, and the ends of a game.
#include "CourseWindowTest.h"
#include "Database.h"
#include "PointerClick.h"
#include "Random.h"
#include "ScriptedDraws.h"
#include "SideWindows.h"
#include "TestScreens.h"
#include "Twips.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using mdlCommon::State;

using PlayState = ExerciseSession::PlayState;
using testsupport::clickAt;

namespace {

constexpr qint32 kBlockColor = 22074;

class PlayTest : public CourseWindowTest {
protected:
    void SetUp() override {
        CourseWindowTest::SetUp();
        loadCourse("C1");
        courseDb = folder + "/frasewell.mdb";
        testsupport::insertRows(courseDb, "recompos",
                                {{"E1", "I am here .", "was", "", ""},
                                 {"E2", "the cat saw the dog", "", "", ""},
                                 {"E3", "", "lonely words", "", ""}});
        testsupport::insertRows(courseDb, "recostru",
                                {{"E1", "我", "I", "主詞", 1, 1},
                                 {"E1", "是", "am", "動詞", 2, 2},
                                 {"E1", "這裡", "here", "地點", 3, 3},
                                 {"E2", "貓", "cat", "主詞", 1, 1},
                                 {"E2", "狗", "dog", "受詞", 2, 2}});
        State.Settings.BlockColor = kBlockColor;
        // Every coin keeps its neighbours: the blocks come in the list's order.
        platform::Random::replace(draws.source());
    }

    // Chooses the exercise and presses Start in the mode.
    void start(ExerciseGame::Mode mode, const QString& key) {
        form->Session().SetMode(mode);
        click(key);
        form->picMenus_Click(ButtonBarLayout::StartButton);
    }

    QList<EventLabel*> shownBlocks() const {
        QList<EventLabel*> shown;
        for (int i = 1; i < form->lblSelect.size(); ++i)
            if (!form->lblSelect[i]->isHidden())
                shown << form->lblSelect[i];
        return shown;
    }

    QStringList shownWords() const {
        QStringList words;
        for (const EventLabel* label : shownBlocks())
            words << label->text();
        return words;
    }

    EventLabel* block(const QString& word) const {
        for (EventLabel* label : shownBlocks())
            if (label->text() == word)
                return label;
        ADD_FAILURE() << "no block " << word.toStdString();
        return form->lblSelect[0];
    }

    int indexOf(const EventLabel* label) const { return static_cast<int>(form->lblSelect.indexOf(label)); }

    static QColor textColor(const QWidget* label) { return label->palette().color(QPalette::WindowText); }

    // One mouse event as the window system sends it to the control under the pointer.
    static void send(QWidget* control, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton) {
        const QPointF at = QRectF(control->rect()).center();
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, control->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(control, &event);
    }

    // A double click: press, release, double click, release; the second half goes to whatever
    // control lies under the pointer by then.
    void doubleClick(QWidget* first, QWidget* second = nullptr) {
        send(first, QEvent::MouseButtonPress);
        send(first, QEvent::MouseButtonRelease);
        QWidget* then = second ? second : first;
        send(then, QEvent::MouseButtonDblClick);
        send(then, QEvent::MouseButtonRelease);
    }

    QString visited(const QString& unit) const {
        return testsupport::queryValue(courseDb, "SELECT VISITED FROM unittree WHERE UNITID = ?", {unit})
            .toString();
    }

    // The game ends won, as the completion window tells the learner.
    void expectWon() const {
        ASSERT_TRUE(
            platform::pumpUntil([this] { return form->Session().playState() == PlayState::None; }, 10000));
        ASSERT_TRUE(frmCompleteMessage::exists());
        EXPECT_EQ(frmCompleteMessage::instance().lblMessage[0]->text(),
                  QString::fromUtf8("恭喜您，本題已完成，請選取下一動作……"));
    }

    // The learner closes the completion window.
    static void closeCompletion() {
        frmCompleteMessage::instance().cmdButtons[3]->click();
        ASSERT_TRUE(platform::pumpUntil([] { return !frmCompleteMessage::exists(); }, 5000));
    }

    testsupport::ScriptedDraws draws{{}, testsupport::Keep};
    QString courseDb;
    // A wrong word's explanation is read and closed.
    ErrorWindowCloser closer;
};

TEST_F(PlayTest, ThePreviewShowsTheHintRowsAndStartBuildsTheBlocksOfTheMode) {
    const struct {
        ExerciseGame::Mode mode;
        int interval;
    } modes[] = {{ExerciseGame::FallingWords, 80},
                 {ExerciseGame::ReshuffledWords, 1000},
                 {ExerciseGame::HiddenBlocks, 1000}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        form->Session().SetMode(m.mode);
        click("QUIZ_E1");
        EXPECT_TRUE(shownBlocks().isEmpty());
        EXPECT_EQ(form->lblHintU[1]->text(), QString::fromUtf8("我"));
        EXPECT_EQ(form->lblHintD[3]->text(), QString::fromUtf8("地點"));
        EXPECT_TRUE(form->lblHintU[1]->isVisibleTo(form) && form->lblHintD[3]->isVisibleTo(form));
        EXPECT_EQ(textColor(form->lblHintD[1]), QColor(0, 128, 0));
        // Each hint row starts right of its caption.
        EXPECT_EQ(TwipsGeometry(form->lblHintU[1]).left(), TwipsGeometry(form->imgHintCap[0]).right() + 50);

        form->picMenus_Click(ButtonBarLayout::StartButton);
        EXPECT_EQ(form->Session().playState(), PlayState::Running);
        EXPECT_TRUE(form->tmrFallControl->isActive());
        EXPECT_EQ(form->tmrFallControl->interval(), m.interval);
        EXPECT_TRUE(form->tmrHintFlash->isActive());
        EXPECT_EQ(form->lblMenus[ButtonBarLayout::StartButton]->text(), QString::fromUtf8("暫停"));
        EXPECT_FALSE(form->webGameTypeDesc->isVisibleTo(form));
        EXPECT_EQ(shownWords(), QStringList({"was", "I", "am", "here", "."}));
        for (EventLabel* label : shownBlocks()) {
            const int i = indexOf(label);
            QWidget* shape = form->imgSelect[i];
            EXPECT_TRUE(shape->isVisibleTo(form));
            EXPECT_EQ(TwipsGeometry(shape).topLeft(), TwipsGeometry(label).topLeft() - QPointF(50, 50));
            EXPECT_EQ(textColor(label),
                      m.mode == ExerciseGame::HiddenBlocks ? ColorFromBgr(kBlockColor) : QColor(Qt::white));
        }
        if (m.mode != ExerciseGame::FallingWords) {
            EXPECT_EQ(form->lblTimer->text(), "00:00:25");
        }
        form->StartGameProcess("OFF");
        click("QUIZ_E2"); // another node, so that the next round previews E1 again
    }
}

TEST_F(PlayTest, ADoubleClickChoosesOnce) {
    // Falling words: a wrong word that is the hint word moves the hint on once, not twice.
    start(ExerciseGame::FallingWords, "QUIZ_E2");
    ASSERT_EQ(form->Session().exercise().HintWord, "cat");
    doubleClick(block("cat"));
    EXPECT_EQ(form->Session().exercise().HintPos, 2);
    EXPECT_EQ(form->Session().exercise().AnswerPos, 1);
    EXPECT_EQ(form->txtInput->text(), "");

    // Reshuffled words: the right word is chosen by the click; the reshuffle puts another block
    // under the pointer, which the rest of the double click does not choose.
    form->StartGameProcess("OFF");
    click("QUIZ_E1");
    start(ExerciseGame::ReshuffledWords, "QUIZ_E1");
    EventLabel* I = block("I");
    EventLabel* am = block("am");
    doubleClick(I, am);
    EXPECT_EQ(form->txtInput->text(), " I");
    EXPECT_EQ(form->Session().exercise().AnswerPos, 2);
    EXPECT_TRUE(I->isHidden());
    EXPECT_TRUE(am->Tag.isEmpty());

    // Hidden blocks: the click shows the word, the double click chooses it.
    form->StartGameProcess("OFF");
    click("QUIZ_E2");
    start(ExerciseGame::HiddenBlocks, "QUIZ_E1");
    EventLabel* revealed = block("was");
    send(revealed, QEvent::MouseButtonPress);
    send(revealed, QEvent::MouseButtonRelease);
    EXPECT_EQ(textColor(revealed), QColor(Qt::white));
    EXPECT_EQ(form->imgSelect[indexOf(revealed)]->Tag, "1");
    EXPECT_EQ(form->Session().exercise().AnswerPos, 1);
    EventLabel* first = block("I");
    doubleClick(first);
    EXPECT_EQ(form->txtInput->text(), " I");
    EXPECT_EQ(textColor(first), QColor(Qt::yellow));
    EXPECT_EQ(form->imgSelect[indexOf(first)]->Tag, "CLEAR");
    // The next tick hides the chosen block and the revealed word again.
    form->tmrFallControl_Timer();
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(form->imgSelect[indexOf(first)]->isVisibleTo(form));
    EXPECT_EQ(textColor(revealed), ColorFromBgr(kBlockColor));
    EXPECT_TRUE(form->imgSelect[indexOf(revealed)]->Tag.isEmpty());
}

TEST_F(PlayTest, OnlyTheLeftButtonChoosesAndAPausedGameTakesNoClick) {
    start(ExerciseGame::FallingWords, "QUIZ_E1");
    EventLabel* I = block("I");
    send(I, QEvent::MouseButtonPress, Qt::RightButton);
    send(I, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(form->Session().exercise().AnswerPos, 1);

    form->picMenus_Click(ButtonBarLayout::StartButton); // pause
    EXPECT_EQ(form->Session().playState(), PlayState::Paused);
    EXPECT_FALSE(I->isEnabled());
    form->picMenus_Click(ButtonBarLayout::StartButton); // resume, without a new build
    EXPECT_EQ(form->Session().playState(), PlayState::Running);
    EXPECT_EQ(block("I"), I);
    send(I, QEvent::MouseButtonPress);
    send(I, QEvent::MouseButtonRelease);
    EXPECT_EQ(form->txtInput->text(), " I");
}

TEST_F(PlayTest, TheLastRightWordMarksTheExerciseAndTheNextTickWins) {
    // The Start icon's blink would move its phase on from the one the win sets.
    form->tmrFormMoveControl->stop();
    start(ExerciseGame::FallingWords, "QUIZ_E1");
    for (const char* word : {"I", "am", "here"})
        emit block(word)->Click();
    EXPECT_EQ(visited("E1"), "1");
    EXPECT_EQ(textColor(form->lblHintD[1]), QColor(0, 128, 0));
    emit block(".")->Click();

    // Marked at once, in the course and in the tree; the tick is due at once.
    EXPECT_EQ(visited("E1"), "3");
    EXPECT_EQ(node("QUIZ_E1")->data(0, frmMain::NodeImageRole).toInt(), 5);
    EXPECT_EQ(node("QUIZ_E1")->data(0, frmMain::NodeSelectedImageRole).toInt(), 5);
    EXPECT_EQ(form->tmrFallControl->interval(), 1);
    EXPECT_TRUE(form->tmrFallControl->isActive());

    EXPECT_EQ(form->stbStatus->currentMessage().toStdString(),
              "Page unit，題數共 2 題，已完成 1 題，本題目《Ex one》")
        << "counted when the exercise is won";

    // The blocks rise to the top line, then the sentence stands in order.
    ASSERT_TRUE(platform::pumpUntil([this] { return form->Session().playState() == PlayState::None; }, 5000));
    EXPECT_FALSE(form->tmrFallControl->isActive());
    EXPECT_EQ(shownWords(), QStringList({"I", "am", "here", "."}));
    EXPECT_EQ(form->txtInput->text(), " I am here.");
    EXPECT_EQ(form->imgMenus[ButtonBarLayout::StartButton]->Tag, "0");
    EXPECT_EQ(form->lblMenus[ButtonBarLayout::StartButton]->text(), QString::fromUtf8("開始"));
    // The unit's count in the status line takes the exercise in.
    EXPECT_EQ(form->stbStatus->currentMessage().toStdString(),
              "Page unit，題數共 2 題，已完成 2 題，本題目《Ex one》");
    // The completion window waits for the learner's next step over the disabled main window.
    ASSERT_TRUE(frmCompleteMessage::exists());
    EXPECT_EQ(frmCompleteMessage::instance().lblMessage[0]->text(),
              QString::fromUtf8("恭喜您，本題已完成，請選取下一動作……"));
    EXPECT_FALSE(form->isEnabled());
    QList<double> lefts;
    for (const EventLabel* label : shownBlocks()) {
        EXPECT_EQ(TwipsGeometry(label).top(), 100);
        lefts << TwipsGeometry(label).left();
    }
    EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end()));
}

TEST_F(PlayTest, AFallSpeedOfOneIsOnlyTheFastestTick) {
    // A settings file may hold 1: the blocks fall as at any speed, and rise only once the sentence
    // is complete.
    State.Settings.FallSpeed = 1;
    start(ExerciseGame::FallingWords, "QUIZ_E2");
    ASSERT_EQ(form->tmrFallControl->interval(), 1);
    form->StartGameProcess("OFF"); // the test ticks itself
    for (int tick = 0; tick < 3; ++tick)
        form->tmrFallControl_Timer(); // each block 5 + a step of 3 down
    for (const EventLabel* label : shownBlocks())
        EXPECT_GT(TwipsGeometry(label).top(), 120) << label->text().toStdString();

    form->StartGameProcess("");
    for (const char* word : {"the", "cat", "saw", "the", "dog"})
        for (EventLabel* label : shownBlocks())
            if (label->text() == word && label->Tag.isEmpty()) {
                emit label->Click();
                break;
            }
    ASSERT_TRUE(platform::pumpUntil([this] { return form->Session().playState() == PlayState::None; }, 5000));
    EXPECT_EQ(frmCompleteMessage::instance().lblMessage[0]->text(),
              QString::fromUtf8("恭喜您，本題已完成，請選取下一動作……"));
}

TEST_F(PlayTest, ReshuffledWordsLayTheBlocksOutInANewOrderEveryThirdTickAndOnTheWindowsReshuffle) {
    start(ExerciseGame::ReshuffledWords, "QUIZ_E2");
    const auto places = [this] {
        QList<QPointF> at;
        for (const EventLabel* label : shownBlocks())
            at << TwipsGeometry(label).topLeft();
        return at;
    };
    const QList<QPointF> dealt = places();
    const int before = draws.count();
    form->tmrFallControl_Timer();
    form->tmrFallControl_Timer();
    EXPECT_EQ(draws.count(), before);
    EXPECT_EQ(places(), dealt);

    // The third tick deals anew: here the first two change places.
    draws.add({testsupport::Swap});
    form->tmrFallControl_Timer();
    EXPECT_EQ(draws.count() - before, 5 * 4 / 2);
    EXPECT_EQ(TwipsGeometry(form->lblSelect[2]).topLeft(), dealt[0]);
    EXPECT_NE(places(), dealt);

    // The window's reshuffle on its own deals anew too: with every coin kept, the list's order again.
    form->GameAddLabelObjects();
    EXPECT_EQ(draws.count() - before, 2 * (5 * 4 / 2));
    EXPECT_EQ(places(), dealt);
}

TEST_F(PlayTest, LosingLeavesTheCourseAsItWas) {
    // Falling words: every block steps down 22 a tick (a step of 17, not turned up: 40 is not over
    // 40) until one passes the bottom.
    platform::Random::replace([] { return 0.8; });
    start(ExerciseGame::FallingWords, "QUIZ_E1");
    const QPointF before = TwipsGeometry(block("am")).topLeft();
    for (int tick = 0; tick < 1000 && form->Session().playState() == PlayState::Running; ++tick)
        form->tmrFallControl_Timer();
    EXPECT_EQ(form->Session().playState(), PlayState::None);
    EXPECT_FALSE(form->tmrFallControl->isActive());
    EXPECT_GT(TwipsGeometry(block("am")).top(), before.y() + 1000);
    EXPECT_EQ(form->lblMenus[ButtonBarLayout::StartButton]->text(), QString::fromUtf8("開始"));

    // Reshuffled words: the time runs out.
    platform::Random::replace(draws.source());
    start(ExerciseGame::ReshuffledWords, "QUIZ_E2");
    form->Session().exercise().TimeLeft = 2;
    form->tmrFallControl_Timer();
    EXPECT_EQ(form->Session().playState(), PlayState::Running);
    EXPECT_EQ(form->lblTimer->text(), "00:00:01");
    EXPECT_EQ(TwipsGeometry(form->imgTimeProgressInner).width(),
              TwipsGeometry(form->picTimeProgress).width() / 25);
    form->tmrFallControl_Timer();
    EXPECT_EQ(form->Session().playState(), PlayState::None);
    EXPECT_EQ(form->lblTimer->text(), "00:00:00");
    EXPECT_EQ(TwipsGeometry(form->imgTimeProgressInner).width(), 0);
    EXPECT_EQ(shownBlocks().size(), 5);

    EXPECT_EQ(visited("E1"), "1");
    EXPECT_EQ(visited("E2"), "3");
    EXPECT_EQ(node("QUIZ_E1")->data(0, frmMain::NodeImageRole).toInt(), 3);
}

TEST_F(PlayTest, ChoosingAnotherNodeLeavesNothingOfTheLastGameOnTheTimer) {
    const struct {
        const char* name;
        ExerciseGame::Mode mode;
        std::function<void()> choose;
        const char* timer; // the limit of the exercise shown: five blocks at five seconds each
    } cases[] = {
        {"reshuffled words, another exercise", ExerciseGame::ReshuffledWords, [this] { click("QUIZ_E1"); },
         "00:00:25"},
        {"hidden blocks, another exercise", ExerciseGame::HiddenBlocks, [this] { click("QUIZ_E1"); },
         "00:00:25"},
        {"reshuffled words, a unit", ExerciseGame::ReshuffledWords, [this] { click("P1.htm"); }, "00:00:00"},
        {"hidden blocks, the course loaded again", ExerciseGame::HiddenBlocks,
         [] { frmClassSelect::ReloadClass("C1"); }, "00:00:25"},
    };
    const double fullBar = TwipsGeometry(form->picTimeProgress).width();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.mode, "QUIZ_E2");
        for (int tick = 0; tick < 3; ++tick)
            form->tmrFallControl_Timer();
        ASSERT_EQ(form->lblTimer->text(), "00:00:22");
        ASSERT_LT(TwipsGeometry(form->imgTimeProgressInner).width(), fullBar);

        c.choose();
        EXPECT_EQ(form->Session().playState(), PlayState::None);
        EXPECT_EQ(form->lblTimer->text(), c.timer);
        EXPECT_EQ(TwipsGeometry(form->imgTimeProgressInner).width(), fullBar);
    }
}

TEST_F(PlayTest, TheCurrentHintFlashesWhileTheGameRuns) {
    SetupSettings& settings = State.Settings;
    settings.ShowTranslation = settings.DynamicOrderHint = settings.ShowHint = settings.HintFlash = true;
    start(ExerciseGame::FallingWords, "QUIZ_E1");
    form->Session().exercise().HintFlashColor = 0x8000;
    form->tmrHintFlash_Timer();
    EXPECT_EQ(textColor(form->lblHintU[1]), QColor(0, 0, 255));
    EXPECT_EQ(textColor(form->lblHintD[1]), QColor(0, 0, 255));
    EXPECT_EQ(textColor(form->lblHintD[2]), QColor(0, 128, 0));
    form->tmrHintFlash_Timer();
    EXPECT_EQ(textColor(form->lblHintD[1]), QColor(0, 128, 0));

    // Paused: the flash stops where it was.
    form->tmrHintFlash_Timer();
    form->picMenus_Click(ButtonBarLayout::StartButton);
    form->tmrHintFlash_Timer();
    EXPECT_EQ(textColor(form->lblHintD[1]), QColor(0, 0, 255));
}

TEST_F(PlayTest, RedoAndTheModeButtonsRebuildTheExerciseToWaitForStart) {
    start(ExerciseGame::FallingWords, "QUIZ_E1");
    emit block("I")->Click();
    form->picMenus_Click(ButtonBarLayout::RedoButton);
    EXPECT_EQ(form->Session().playState(), PlayState::None);
    EXPECT_FALSE(form->tmrFallControl->isActive());
    EXPECT_EQ(form->txtInput->text(), "");
    EXPECT_EQ(shownWords().size(), 5);

    // A mode chosen during a game: stopped first, rebuilt in the new mode, waiting.
    form->picMenus_Click(ButtonBarLayout::StartButton);
    ASSERT_EQ(form->Session().playState(), PlayState::Running);
    int ticks = 0;
    QObject::connect(form->tmrFallControl, &QTimer::timeout, [&ticks] { ++ticks; });
    form->tmrFallControl->setInterval(1);
    form->picGameType_Click(1);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(form->Session().mode(), ExerciseGame::ReshuffledWords);
    EXPECT_EQ(form->Session().playState(), PlayState::None);
    EXPECT_FALSE(form->tmrFallControl->isActive());
    EXPECT_EQ(form->lblMenus[ButtonBarLayout::StartButton]->text(), QString::fromUtf8("開始"));
    EXPECT_EQ(form->lblTimer->text(), "00:00:25");
    for (const EventLabel* label : shownBlocks())
        EXPECT_EQ(TwipsGeometry(label).top(), 200); // one centred row of mode B

    // A unit node selected: the mode changes, nothing is built.
    click("P1.htm");
    form->picGameType_Click(0);
    EXPECT_EQ(form->Session().mode(), ExerciseGame::FallingWords);
    EXPECT_EQ(form->Session().playState(), PlayState::None);
    EXPECT_TRUE(shownBlocks().isEmpty());
}

// Sentences short and long played to the end in the window maximised on the screens of learners,
// with the window's own fonts: every block inside the exercise area (the rows of falling words
// inside its width, the further ones falling in from above), no face over another's, each word
// chosen by a click at its block's visible centre, and the solved sentence read back in its rows.
TEST_F(PlayTest, SentencesArePlayedToTheEndByClicksOnEveryScreen) {
    const QSize screens[] = {testsupport::kWindow1280x800, testsupport::kWindow1366x768,
                             testsupport::kSmallestWindow};
    const struct {
        const char* sentence;
        const char* bombs;
    } sentences[] = {
        {"We usually walk to school , but today we took the bus .", "walks take"},
        {"Nevertheless , the inexperienced administrators underestimated the extraordinary complexity of "
         "the international negotiations , which eventually collapsed because nobody understood the "
         "responsibilities involved .",
         "administrator understands"},
        {"Although the newly appointed representatives had considerable difficulties interpreting the "
         "complicated regulations , they eventually reached an unexpected agreement , didn't they ?",
         ""},
    };
    const auto shapeOf = [this](const EventLabel* label) { return form->imgSelect[indexOf(label)]; };
    const auto inPlay = [this] {
        QList<EventLabel*> blocks;
        for (EventLabel* label : shownBlocks())
            if (label->Tag.isEmpty())
                blocks << label;
        return blocks;
    };
    // No shown face over another's, and each one inside the area (the falling words inside its
    // width only).
    const auto expectFree = [&](const QList<EventLabel*>& blocks, bool inWidthOnly, const char* when) {
        const QRect area = form->picMainArea->rect();
        for (int i = 0; i < blocks.size(); ++i) {
            const QRect face = shapeOf(blocks[i])->geometry();
            const std::string word = blocks[i]->text().toStdString();
            EXPECT_TRUE(face.contains(blocks[i]->geometry())) << when << ": " << word;
            if (inWidthOnly) {
                EXPECT_TRUE(face.left() >= area.left() && face.right() <= area.right())
                    << when << ": " << word;
            } else {
                EXPECT_TRUE(area.contains(face)) << when << ": " << word;
            }
            for (int j = i + 1; j < blocks.size(); ++j)
                EXPECT_FALSE(face.intersects(shapeOf(blocks[j])->geometry()))
                    << when << ": " << word << " and " << blocks[j]->text().toStdString();
        }
    };
    for (const QSize screen : screens) {
        ASSERT_TRUE(maximiseAs(screen));
        for (const auto& sentence : sentences) {
            auto db = platform::Database::openFile(courseDb);
            ASSERT_TRUE(db && db->exec("UPDATE recompos SET SENTENCE = ?, BOMBS = ? WHERE UNITID = 'E1'",
                                       {sentence.sentence, sentence.bombs}));
            db.reset();
            const QStringList words = QString(sentence.sentence).split(' ');
            for (const ExerciseGame::Mode mode :
                 {ExerciseGame::FallingWords, ExerciseGame::ReshuffledWords, ExerciseGame::HiddenBlocks}) {
                SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height() << ", mode "
                                                << mode << ": " << sentence.sentence);
                const bool falling = mode == ExerciseGame::FallingWords;
                // The test moves the falling words itself, a tick at a time; the timed modes have
                // ten seconds a block.
                State.Settings.FallSpeed = falling ? 30000 : 800;
                form->Session().SetMode(mode);
                click("QUIZ_E2");
                click("QUIZ_E1");
                clickAt(form, form->picMenus[ButtonBarLayout::StartButton], form->picMenu);
                ASSERT_EQ(form->Session().playState(), PlayState::Running);
                expectFree(shownBlocks(), falling, "at the start");
                // One height for every block, the full stop's too.
                for (const EventLabel* label : shownBlocks())
                    EXPECT_EQ(shapeOf(label)->height(), shapeOf(shownBlocks().first())->height())
                        << label->text().toStdString();

                for (const QString& word : words) {
                    EventLabel* label = nullptr;
                    for (EventLabel* block : inPlay())
                        if (block->text() == word && (!label || block->y() > label->y()))
                            label = block;
                    ASSERT_TRUE(label) << word.toStdString();
                    // A falling word is chosen once it has come into the area whole.
                    for (int tick = 0; tick < 2000 && label->y() < 0; ++tick)
                        form->tmrFallControl_Timer();
                    ASSERT_EQ(form->Session().playState(), PlayState::Running) << word.toStdString();
                    expectFree(inPlay(), falling, "in play");
                    QWidget* clicked =
                        clickAt(form, label, form->picMainArea, mode == ExerciseGame::HiddenBlocks);
                    EXPECT_EQ(clicked, label) << word.toStdString();
                    // A chosen falling word goes under the words in play, which may pass it.
                    if (falling) {
                        const QObjectList stack = form->picMainArea->children();
                        for (const EventLabel* other : inPlay()) {
                            EXPECT_LT(stack.indexOf(label), stack.indexOf(shapeOf(other)))
                                << word.toStdString() << " over " << other->text().toStdString();
                            EXPECT_LT(stack.indexOf(shapeOf(label)), stack.indexOf(shapeOf(other)));
                        }
                    }
                    if (mode == ExerciseGame::HiddenBlocks)
                        form->tmrFallControl_Timer(); // hides the chosen block
                }
                ASSERT_NO_FATAL_FAILURE(expectWon());

                // The solved sentence, read row by row, each word whole in a block of its row's height.
                QList<EventLabel*> solved = shownBlocks();
                std::sort(solved.begin(), solved.end(), [](const EventLabel* a, const EventLabel* b) {
                    return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
                });
                QStringList read;
                for (const EventLabel* label : solved) {
                    read << label->text();
                    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                        << label->text().toStdString();
                    EXPECT_EQ(shapeOf(label)->height(), shapeOf(solved.first())->height())
                        << label->text().toStdString();
                }
                EXPECT_EQ(read, words);
                expectFree(solved, false, "in the success rows");
                ASSERT_NO_FATAL_FAILURE(closeCompletion());
            }
        }
    }
}

// A long sentence of falling words on the smallest window and on a common one, with the window's
// own fonts and the program's own kind of draws: the learner waits for each word of the sentence to
// come into the area and clicks it soon after, at the control the window finds under the pointer,
// and wins; at no tick does a chosen block lie over another block.
TEST_F(PlayTest, ALongSentenceOfFallingWordsIsWonByClicksAsTheWordsComeIn) {
    const QString sentence = QStringLiteral(
        "Nevertheless , the inexperienced administrators underestimated the extraordinary complexity of "
        "the international negotiations , which eventually collapsed because nobody understood the "
        "responsibilities and obligations involved in them .");
    auto db = platform::Database::openFile(courseDb);
    ASSERT_TRUE(db && db->exec("UPDATE recompos SET SENTENCE = ?, BOMBS = ? WHERE UNITID = 'E1'",
                               {sentence, "administrator understands complicated"}));
    db.reset();
    platform::Random::replace([generator = std::mt19937(7)]() mutable {
        return std::uniform_real_distribution<double>(0, 1)(generator);
    });
    // The test ticks itself, as the default speed would: a click two ticks after a word came in.
    State.Settings.FallSpeed = 30000;
    constexpr int kTicksToClick = 2;
    constexpr int kTouch = 2;
    for (const QSize screen : {testsupport::kWindow1366x768, testsupport::kSmallestWindow}) {
        SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height());
        ASSERT_TRUE(maximiseAs(screen));
        form->Session().SetMode(ExerciseGame::FallingWords);
        click("QUIZ_E2");
        click("QUIZ_E1");
        clickAt(form, form->picMenus[ButtonBarLayout::StartButton], form->picMenu);
        ASSERT_EQ(form->Session().playState(), PlayState::Running);
        const QRect area = form->picMainArea->rect();
        int waited = 0;
        for (int tick = 0; tick < 5000 && form->Session().playState() == PlayState::Running; ++tick) {
            form->tmrFallControl_Timer();
            for (const EventLabel* label : shownBlocks()) {
                if (label->Tag.isEmpty())
                    continue;
                const QRect face = form->imgSelect[indexOf(label)]->geometry();
                for (int j = 1; j < form->imgSelect.size(); ++j) {
                    const QRect common = face & form->imgSelect[j]->geometry();
                    EXPECT_FALSE(j != indexOf(label) && !form->imgSelect[j]->isHidden() &&
                                 common.width() > kTouch && common.height() > kTouch)
                        << label->text().toStdString() << " over "
                        << form->lblSelect[j]->text().toStdString();
                }
            }
            const ExerciseState& exercise = form->Session().exercise();
            if (form->Session().playState() != PlayState::Running ||
                exercise.AnswerPos > exercise.AnswerWords.size())
                break;
            EventLabel* awaited = nullptr;
            for (EventLabel* label : shownBlocks())
                if (label->Tag.isEmpty() && label->text() == exercise.AnswerWords[exercise.AnswerPos - 1] &&
                    label->geometry().intersects(area) && (!awaited || label->y() > awaited->y()))
                    awaited = label;
            if (!awaited || ++waited < kTicksToClick)
                continue;
            waited = 0;
            EXPECT_EQ(clickAt(form, awaited, form->picMainArea), awaited) << awaited->text().toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(expectWon());
        ASSERT_NO_FATAL_FAILURE(closeCompletion());
    }
}

// The hint rows of a long sentence on the smallest window and on a common one: every hint whole
// inside the window, in the question area above the answer box, none over another.
TEST_F(PlayTest, EveryHintOfALongSentenceShowsWholeAboveTheAnswerBox) {
    auto db = platform::Database::openFile(courseDb);
    ASSERT_TRUE(db && db->exec("UPDATE recompos SET SENTENCE = ? WHERE UNITID = 'E1'",
                               {"Nevertheless , the inexperienced administrators underestimated the "
                                "complexity of the negotiations , which collapsed , didn't they ?"}));
    ASSERT_TRUE(db->exec("DELETE FROM recostru WHERE UNITID = 'E1'", {}));
    db.reset();
    testsupport::insertRows(
        courseDb, "recostru",
        {{"E1", "儘管如此，", "Nevertheless", "轉折副詞與逗號", 1, 1},
         {"E1", "那些缺乏經驗的行政管理人員", "administrators", "主詞（名詞片語）", 2, 2},
         {"E1", "嚴重低估了", "underestimated", "及物動詞（過去式）", 3, 3},
         {"E1", "這些國際談判的複雜程度", "negotiations", "受詞（名詞片語）與介系詞片語", 4, 4},
         {"E1", "而這些談判最後破裂了", "collapsed", "非限定關係子句", 5, 5},
         {"E1", "不是嗎", "?", "附加問句", 6, 6}});
    for (const QSize screen : {testsupport::kWindow1366x768, testsupport::kSmallestWindow}) {
        SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height());
        ASSERT_TRUE(maximiseAs(screen));
        click("QUIZ_E2");
        click("QUIZ_E1");
        const QRect answerBox(form->picAnsArea->mapTo(form, QPoint(0, 0)), form->picAnsArea->size());
        // The lower row beside its caption, below every line of the upper row.
        const int lowerCaption = form->imgHintCap[1]->mapTo(form, QPoint(0, 0)).y();
        QList<QRect> shown;
        for (const QVector<EventLabel*>* row : {&form->lblHintU, &form->lblHintD})
            for (int k = 1; k < row->size(); ++k) {
                const EventLabel* label = row->at(k);
                if (label->isHidden() || label->text().isEmpty())
                    continue;
                const QRect place(label->mapTo(form, QPoint(0, 0)), label->size());
                const std::string text = label->text().toStdString();
                EXPECT_TRUE(form->rect().contains(place)) << text;
                EXPECT_TRUE(QRect(form->picQuizArea->mapTo(form, QPoint(0, 0)), form->picQuizArea->size())
                                .contains(place))
                    << text;
                EXPECT_LT(place.bottom(), answerBox.top()) << text;
                if (row == &form->lblHintU)
                    EXPECT_LT(place.bottom(), lowerCaption) << text;
                else
                    EXPECT_GE(place.top(), lowerCaption) << text;
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << text;
                for (const QRect& other : shown)
                    EXPECT_FALSE(place.intersects(other)) << text;
                shown << place;
            }
        EXPECT_EQ(shown.size(), 12);
    }
}

// A sentence of 30 words with six long hint rows, on the smallest window and on a common one, in
// every mode (a parameterised table): the hint rows give way to what the mode needs of the exercise
// area, every hint shows whole inside the window, every block lies whole inside the area when it is
// due (a falling word once it has come in), and the game is won by clicks through the window system
// (falling words as they come in, with the program's own kind of draws).
class LongHintRowsTest : public PlayTest,
                         public testing::WithParamInterface<std::tuple<QSize, ExerciseGame::Mode>> {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        auto db = platform::Database::openFile(courseDb);
        ASSERT_TRUE(db && db->exec("UPDATE recompos SET SENTENCE = ?, BOMBS = ? WHERE UNITID = 'E1'",
                                   {kSentence, "administrator"}));
        ASSERT_TRUE(db->exec("DELETE FROM recostru WHERE UNITID = 'E1'", {}));
        db.reset();
        testsupport::insertRows(
            courseDb, "recostru",
            {{"E1", "儘管如此，", "Nevertheless", "轉折副詞與逗號（放在句首，後面要接逗號）", 1, 1},
             {"E1", "那些缺乏經驗而且剛上任不久的行政管理人員", "administrators",
              "主詞（名詞片語：冠詞＋形容詞＋名詞）", 2, 2},
             {"E1", "嚴重地低估了", "underestimated", "及物動詞（過去式，表示已經發生的事）", 3, 3},
             {"E1", "這些國際談判本身極其複雜的程度", "negotiations", "受詞（名詞片語）與介系詞片語", 4, 4},
             {"E1", "而這些談判在去年最後還是破裂了，因為沒有人真正了解其中所涉及的責任與義務", "them",
              "非限定關係子句（以逗號與前面的主要子句隔開，修飾整個受詞，說明談判後來的結果與原因）", 5, 5},
             {"E1", "。", ".", "句號", 6, 6}});
        platform::Random::replace([generator = std::mt19937(11)]() mutable {
            return std::uniform_real_distribution<double>(0, 1)(generator);
        });
    }

    static constexpr const char* kSentence =
        "Nevertheless , the inexperienced administrators underestimated the extraordinary complexity of "
        "the international negotiations , which eventually collapsed last year because nobody understood "
        "the responsibilities and obligations involved in them .";

    QWidget* shapeOf(const EventLabel* label) const { return form->imgSelect[indexOf(label)]; }

    // Every hint whole inside the window, in the part of the question area that shows its row (its
    // band, scrolled a line at a time with the wheel over it when it cannot show the whole row),
    // every line of its text within its label, none over another; the current step's hints in
    // sight before any scrolling.
    void expectHintsWhole(const char* when) const {
        const QRect window = form->rect();
        const auto inWindow = [this](const QWidget* control) {
            return QRect(control->mapTo(form, QPoint(0, 0)), control->size());
        };
        const auto rowOf = [this](const EventLabel* hint) { return form->lblHintU.contains(hint) ? 0 : 1; };
        const auto shownPart = [&](const EventLabel* hint) {
            const int row = rowOf(hint);
            QRect part =
                inWindow(form->picHintRow[row]) & inWindow(form->picHint) & inWindow(form->picQuizArea);
            if (form->vsbHintRow[row]->isVisible())
                part.setRight(inWindow(form->vsbHintRow[row]).left() - 1);
            return part;
        };
        QList<const EventLabel*> hints;
        for (const QVector<EventLabel*>* row : {&form->lblHintU, &form->lblHintD})
            for (int k = 1; k < row->size(); ++k)
                if (row->at(k)->isVisibleTo(form) && !row->at(k)->text().isEmpty())
                    hints << row->at(k);
        ASSERT_EQ(hints.size(), 12) << when;
        const QString step = QString::number(form->Session().exercise().HintPos);
        for (int k = 1; k < form->lblHintD.size(); ++k) {
            if (form->lblHintD[k]->Tag != step)
                continue;
            for (const EventLabel* hint : {form->lblHintU[k], form->lblHintD[k]})
                EXPECT_TRUE(shownPart(hint).contains(inWindow(hint)))
                    << when << ": " << hint->text().toStdString();
        }
        for (int i = 0; i < hints.size(); ++i) {
            const std::string text = hints[i]->text().toStdString();
            const QStringList lines = hints[i]->text().split('\n');
            for (const QString& line : lines)
                EXPECT_GE(hints[i]->width(), hints[i]->fontMetrics().horizontalAdvance(line))
                    << when << ": " << text;
            EXPECT_GE(hints[i]->height(), lines.size() * hints[i]->fontMetrics().height())
                << when << ": " << text;
            for (int j = i + 1; j < hints.size(); ++j)
                EXPECT_FALSE(rowOf(hints[i]) == rowOf(hints[j]) &&
                             inWindow(hints[i]).intersects(inWindow(hints[j])))
                    << when << ": " << text;
        }
        // Each hint comes into sight line by line: its first line, then its last one.
        for (const EventLabel* hint : hints) {
            EXPECT_TRUE(window.contains(inWindow(hint)) || !shownPart(hint).intersects(inWindow(hint)))
                << when << ": " << hint->text().toStdString();
            const int line = hint->height() / static_cast<int>(hint->text().count('\n') + 1);
            for (const bool last : {false, true}) {
                const auto lineOf = [&] {
                    const QRect place = inWindow(hint);
                    return last ? place.adjusted(0, place.height() - line, 0, 0)
                                : place.adjusted(0, 0, 0, line - place.height());
                };
                for (int turn = 0; turn < 50 && !shownPart(hint).contains(lineOf()); ++turn)
                    testsupport::turnWheelAt(form, form->picHintRow[rowOf(hint)], form->picQuizArea,
                                             lineOf().top() < shownPart(hint).top() ? -1 : 1);
                EXPECT_TRUE(shownPart(hint).contains(lineOf()) && window.contains(lineOf()))
                    << when << ": " << hint->text().toStdString() << (last ? ", last line" : ", first line");
            }
        }
    }

    // The exercise area holds what the mode needs, and every block in play lies whole inside it;
    // falling words not yet come in wait wholly above it.
    void expectBlocksInside(const char* when) const {
        EXPECT_GE(TwipsGeometry(form->picMainArea).height(), form->Session().AreaNeed()) << when;
        const QRect area = form->picMainArea->rect();
        for (const EventLabel* label : shownBlocks()) {
            const QRect face = shapeOf(label)->geometry();
            if (face.bottom() < 0)
                continue;
            EXPECT_TRUE(area.contains(face))
                << when << ": " << label->text().toStdString() << " at " << face.x() << "," << face.y()
                << " in " << area.width() << "x" << area.height();
        }
    }

    // The block of the word awaited: a block showing it still in play, the lowest one.
    EventLabel* awaited() const {
        const ExerciseState& exercise = form->Session().exercise();
        if (exercise.AnswerPos > exercise.AnswerWords.size())
            return nullptr;
        EventLabel* found = nullptr;
        for (EventLabel* label : shownBlocks())
            if (label->Tag.isEmpty() && label->text() == exercise.AnswerWords[exercise.AnswerPos - 1] &&
                (!found || label->y() > found->y()))
                found = label;
        return found;
    }
};

TEST_P(LongHintRowsTest, TheExerciseAreaKeepsWhatItsModeNeedsAndEveryHintShowsWhole) {
    const auto [screen, mode] = GetParam();
    const bool falling = mode == ExerciseGame::FallingWords;
    ASSERT_TRUE(maximiseAs(screen));
    // The test ticks the falling words itself; the timed modes have ten seconds a block.
    State.Settings.FallSpeed = falling ? 30000 : 800;
    form->Session().SetMode(mode);
    click("QUIZ_E2");
    click("QUIZ_E1");
    expectHintsWhole("in the preview");
    clickAt(form, form->picMenus[ButtonBarLayout::StartButton], form->picMenu);
    ASSERT_EQ(form->Session().playState(), PlayState::Running);
    expectHintsWhole("at the start");
    expectBlocksInside("at the start");

    // A click two ticks after the awaited falling word came in whole; the other modes' words at once,
    // with a tick now and then (the reshuffle, the hiding of a chosen hidden block).
    constexpr int kTicksToClick = 2;
    int waited = 0;
    const QRect area = form->picMainArea->rect();
    for (int step = 0; step < 5000 && form->Session().playState() == PlayState::Running; ++step) {
        EventLabel* label = awaited();
        if (falling) {
            form->tmrFallControl_Timer();
            if (form->Session().playState() != PlayState::Running)
                break;
            expectBlocksInside("in play");
            if (!label || !area.contains(shapeOf(label)->geometry()) || ++waited < kTicksToClick)
                continue;
            waited = 0;
        }
        ASSERT_TRUE(label);
        EXPECT_EQ(clickAt(form, label, form->picMainArea, mode == ExerciseGame::HiddenBlocks), label)
            << label->text().toStdString();
        if (!falling) {
            form->tmrFallControl_Timer();
            expectBlocksInside("in play");
        }
    }
    ASSERT_NO_FATAL_FAILURE(expectWon());
    ASSERT_NO_FATAL_FAILURE(closeCompletion());
}

INSTANTIATE_TEST_SUITE_P(
    ScreensAndModes, LongHintRowsTest,
    testing::Combine(testing::Values(testsupport::kSmallestWindow, testsupport::kWindow1366x768),
                     testing::Values(ExerciseGame::FallingWords, ExerciseGame::ReshuffledWords,
                                     ExerciseGame::HiddenBlocks)),
    [](const testing::TestParamInfo<LongHintRowsTest::ParamType>& info) {
        const QSize screen = std::get<0>(info.param);
        return std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "_" +
               "_ABC"[std::get<1>(info.param)];
    });

TEST_F(PlayTest, ASentenceWithoutWordsNeverStarts) {
    start(ExerciseGame::ReshuffledWords, "QUIZ_E3");
    EXPECT_EQ(form->Session().playState(), PlayState::None);
    EXPECT_FALSE(form->tmrFallControl->isActive());
    EXPECT_TRUE(shownBlocks().isEmpty());
    EXPECT_EQ(visited("E3"), "2");
}

} // namespace
