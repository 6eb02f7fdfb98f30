// The settings dialog saved over an exercise in play: the blocks still in play take the new colour,
// hidden words stay hidden, the speed reaches the tick or the time limit, and the game goes on with
// what was saved.
#include "BlockShape.h"
#include "CourseWindowTest.h"
#include "Deletion.h"
#include "ExerciseGame.h"
#include "Random.h"
#include "ScriptedDraws.h"
#include "Twips.h"
#include "frmSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

using mdlCommon::State;

using PlayState = ExerciseSession::PlayState;

namespace {

constexpr qint32 kOldColor = 22074;
constexpr qint32 kNewColor = 0x0000C0; // red 192

class SetupInPlayTest : public CourseWindowTest {
protected:
    void SetUp() override {
        CourseWindowTest::SetUp();
        loadCourse("C1");
        testsupport::insertRows(folder + "/frasewell.mdb", "recompos",
                                {{"E1", "I am here .", "was", "", ""}});
        State.Settings.BlockColor = kOldColor;
        State.Settings.FallSpeed = 80;
        // Every coin keeps its neighbours: the blocks come in the list's order.
        platform::Random::replace(draws.source());
    }

    void TearDown() override {
        frmSetup::unload();
        CourseWindowTest::TearDown();
    }

    // The exercise started in the mode: blocks "was", "I", "am", "here", ".".
    void start(ExerciseGame::Mode mode) {
        form->Session().SetMode(mode);
        click("QUIZ_E1");
        form->picMenus_Click(ButtonBarLayout::StartButton);
        ASSERT_EQ(form->Session().playState(), PlayState::Running);
    }

    int block(const QString& word) const {
        for (int i = 1; i < form->lblSelect.size(); ++i)
            if (form->lblSelect[i]->text() == word)
                return i;
        ADD_FAILURE() << "no block " << word.toStdString();
        return 0;
    }

    QColor shape(const QString& word) const {
        return static_cast<BlockShape*>(form->imgSelect[block(word)])->color();
    }
    QColor text(const QString& word) const {
        return form->lblSelect[block(word)]->palette().color(QPalette::WindowText);
    }

    // The learner opens the settings from the menu, picks the colour and the speed and saves.
    void save(int speedRow, bool saved = true) {
        form->mnuSysSetup->trigger();
        frmSetup& setup = frmSetup::instance();
        setup.SetSwatchColor(kNewColor);
        setup.cboFallSpeed->setCurrentIndex(speedRow);
        const QPointer<frmSetup> closing(&setup);
        setup.cmdButtons[saved ? 0 : 1]->click();
        ASSERT_TRUE(testsupport::waitForDeletion(closing, 5000));
    }

    // Whether any label of the hint row shows a text.
    bool rowShown(const QVector<EventLabel*>& row) const {
        for (int i = 1; i < row.size(); ++i)
            if (!row[i]->text().isEmpty() && row[i]->isVisibleTo(form))
                return true;
        return false;
    }

    testsupport::ScriptedDraws draws{{}, testsupport::Keep};
};

TEST_F(SetupInPlayTest, FallingWordsTakeTheColourAndTheTickWhileAChosenWordKeepsItsGrey) {
    start(ExerciseGame::FallingWords);
    form->GameObjectSelectPorcess1(static_cast<qint16>(block("I")));
    ASSERT_EQ(form->lblSelect[block("I")]->Tag, "UP");

    save(0);

    EXPECT_EQ(form->Session().playState(), PlayState::Paused) << "the menu stopped the game";
    EXPECT_EQ(form->tmrFallControl->interval(), 10);
    EXPECT_EQ(shape("I"), ColorFromBgr(ExerciseGame::ChosenGrey));
    for (const char* word : {"was", "am", "here", "."}) {
        EXPECT_EQ(shape(word), ColorFromBgr(kNewColor)) << word;
        EXPECT_EQ(text(word), QColor(Qt::white)) << word;
    }
    // The game goes on with what was saved.
    form->picMenus_Click(ButtonBarLayout::StartButton);
    form->tmrFallControl_Timer();
    EXPECT_EQ(shape("am"), ColorFromBgr(kNewColor));
    EXPECT_EQ(form->tmrFallControl->interval(), 10);
}

TEST_F(SetupInPlayTest, HiddenWordsStayHiddenInTheNewColourAndTheTimeLimitStartsAgain) {
    start(ExerciseGame::HiddenBlocks);
    form->lblSelect_Click(static_cast<qint16>(block("was"))); // shown until the next tick
    form->GameObjectSelectPorcess3(static_cast<qint16>(block("I")));
    form->Session().exercise().TimeLeft = 3;

    save(4);

    EXPECT_EQ(form->Session().exercise().TimeLeft, 5 * 10) << "five blocks at the slowest speed";
    EXPECT_EQ(form->tmrFallControl->interval(), 1000);
    EXPECT_EQ(text("am"), ColorFromBgr(kNewColor)) << "a hidden word keeps hiding";
    EXPECT_EQ(shape("am"), ColorFromBgr(kNewColor));
    EXPECT_EQ(text("was"), QColor(Qt::white)) << "the word shown stays shown";
    EXPECT_EQ(shape("was"), ColorFromBgr(kNewColor));
    EXPECT_EQ(text("I"), ColorFromBgr(ExerciseGame::Yellow)) << "the chosen word keeps its colour";
    EXPECT_EQ(shape("I"), ColorFromBgr(kOldColor));

    // At the next tick the shown word hides again, in the new colour.
    form->picMenus_Click(ButtonBarLayout::StartButton);
    form->tmrFallControl_Timer();
    EXPECT_EQ(text("was"), ColorFromBgr(kNewColor));
    EXPECT_EQ(text("am"), ColorFromBgr(kNewColor));
}

TEST_F(SetupInPlayTest, CancelLeavesTheGameAsItWas) {
    start(ExerciseGame::ReshuffledWords);
    const qint16 timeLeft = form->Session().exercise().TimeLeft;

    save(0, false);

    EXPECT_EQ(State.Settings.BlockColor, kOldColor);
    EXPECT_EQ(form->Session().exercise().TimeLeft, timeLeft);
    EXPECT_EQ(shape("am"), ColorFromBgr(kOldColor));
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(SetupInPlayTest, AHintRowSwitchedOffStaysHiddenInEveryGameUntilSwitchedOn) {
    const QString db = folder + "/frasewell.mdb";
    testsupport::insertRows(db, "recompos", {{"E2", "we go .", "", "", ""}});
    testsupport::insertRows(db, "recostru",
                            {{"E1", "我", "I", "主詞", 1, 1}, {"E2", "我們", "we", "主詞", 1, 1}});
    const struct {
        const char* name; // the switch: the first box of the row's pair in the dialog
        bool upper;
        QVector<EventLabel*> frmMain::*row;
    } rows[] = {
        {"顯示中譯", true, &frmMain::lblHintU},
        {"顯示提示", false, &frmMain::lblHintD},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        State.Settings.ShowTranslation = State.Settings.ShowHint = true;
        form->Session().SetMode(ExerciseGame::ReshuffledWords);
        click("QUIZ_E1");
        ASSERT_TRUE(rowShown(form->*r.row));

        // The learner switches the row off and saves: the row goes at once.
        const auto switchRow = [&] {
            form->mnuSysSetup->trigger();
            frmSetup& setup = frmSetup::instance();
            (r.upper ? setup.chkHintU : setup.chkHintD)[0]->click();
            const QPointer<frmSetup> closing(&setup);
            setup.cmdButtons[0]->click();
            ASSERT_TRUE(testsupport::waitForDeletion(closing, 5000));
        };
        switchRow();
        ASSERT_FALSE(r.upper ? State.Settings.ShowTranslation : State.Settings.ShowHint);
        EXPECT_FALSE(rowShown(form->*r.row)) << "after the save";

        // It stays away between games and in every game.
        click("QUIZ_E2");
        EXPECT_FALSE(rowShown(form->*r.row)) << "another exercise chosen";
        form->picMenus_Click(ButtonBarLayout::StartButton);
        EXPECT_FALSE(rowShown(form->*r.row)) << "the game started";
        form->tmrHintFlash_Timer();
        EXPECT_FALSE(rowShown(form->*r.row)) << "the game's hint flash";
        form->picMenus_Click(ButtonBarLayout::RedoButton);
        EXPECT_FALSE(rowShown(form->*r.row)) << "redo";
        click("QUIZ_E1");
        EXPECT_FALSE(rowShown(form->*r.row)) << "back to the first exercise";

        // Switched on again, it comes back with the next exercise shown.
        switchRow();
        click("QUIZ_E2");
        EXPECT_TRUE(rowShown(form->*r.row));
    }
}

} // namespace
