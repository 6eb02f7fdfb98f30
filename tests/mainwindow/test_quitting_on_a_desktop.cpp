// The real program as a child process on the tests' desktop, the learner's pointer and keys going
// through the window system: quitting ends the program with exit code 0 from every state, however
// quick the click, also while it waits for the analysis program; a quick run of clicks on a button
// acts once per press.
#include "ArchiveUnpacker.h"
#include "Artwork.h"
#include "ButtonBarLayout.h"
#include "Database.h"
#include "Desktop.h"
#include "Files.h"
#include "Fixtures.h"
#include "MainLayout.h"
#include "PumpUntil.h"
#include "Sandbox.h"
#include "SetupFile.h"
#include "SharedState.h"
#include "TimeAllowance.h"
#include "Twips.h"
#include "frmCompleteMessage.h"
#include "mdlCommon.h"
#include "mdlRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <gtest/gtest.h>

namespace {

using testsupport::Desktop;
using enum ButtonBarLayout::Button;

const QString kCourse = "B1";
const QString kMainTitle = "Frasewell";
const QString kQuestionTitle = QString::fromUtf8("詢問");
const QString kMessageTitle = QString::fromUtf8("訊息");
// The first exercises of the course, in the tree's order.
const QStringList kExercises = {"B1Q0101", "B1Q0102", "B1Q0103", "B1Q0104"};
// A word-block colour that nothing else on the screen has, pure green (0x00BBGGRR).
constexpr qint32 kBlockColor = 0x00FF00;

enum class GameState { Idle, Running, Paused, Lost };
enum class Way { QuickClick, SlowClick, ExitShortcut };

struct QuitCase {
    const char* name;
    GameState state;
    Way way;
};

// The case by its name, so that the test's name stays the same from one listing to the next.
void PrintTo(const QuitCase& c, std::ostream* out) {
    *out << c.name;
}

// Where the main window's function buttons lie on the screen: the program's own bar layout, in the
// large-button mode of a first start, below the menu bar, in the window's inside.
class ButtonBarPlaces {
public:
    explicit ButtonBarPlaces(const QRect& inside) : m_inside(inside) {
        // The menu bar in this desktop's style, with the main window's top menus.
        QMenuBar menus;
        for (const char* caption : {"檔案(&F)", "設定(&S)", "幫助(&H)"})
            menus.addMenu(QString::fromUtf8(caption));
        m_barTop = menus.sizeHint().height();
        const QPixmap button = Artwork("menu_button_normal");
        m_button = QSizeF(PixelsToTwips(button.width()), PixelsToTwips(button.height()));
    }

    // A point in the answer box, which fills the foot of the right panel above the status bar.
    QPoint answerBox() const {
        const int statusBar = QStatusBar().sizeHint().height();
        return m_inside.bottomRight() -
               QPoint(100, statusBar + TwipsToPixels(MainLayout::kAnsAreaHeight / 2));
    }

    QPoint centre(ButtonBarLayout::Button which) const {
        QVector<bool> onBar;
        for (ButtonBarLayout::Button b : ButtonBarLayout::AllButtons)
            onBar << (b != UncaptionedButton);
        const QVector<std::optional<double>> lefts =
            ButtonBarLayout::lefts(ButtonBarLayout::FirstButtonLeft,
                                   QVector<double>(ButtonBarLayout::ButtonCount, m_button.width()), onBar);
        const QPointF twips(*lefts.value(which) + m_button.width() / 2,
                            ButtonBarLayout::ButtonTop + m_button.height() / 2);
        return m_inside.topLeft() + QPoint(0, m_barTop) +
               QPoint(TwipsToPixels(twips.x()), TwipsToPixels(twips.y()));
    }

private:
    QRect m_inside;
    int m_barTop = 0;
    QSizeF m_button;
};

// The program with the demonstration course, started by each test on the desktop.
class ProgramOnADesktop : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Desktop::current()) << "no desktop for the program";
        // The demonstration course installed and the last one used; an installation without a
        // course service, which asks nothing at the start.
        mdlCommon::InitGlobals();
        const platform::UnpackResult unpacked = platform::unpackArchive(
            QStringLiteral(FRASEWELL_APP_DIR) + "/giz/" + kCourse + ".giz", mdlCommon::CourseRoot());
        ASSERT_TRUE(unpacked.complete) << unpacked.error.toStdString();
        mdlRegistry::RegSetValue(mdlRegistry::HKEY_LOCAL_MACHINE, mdlRegistry::REG_SZ,
                                 mdlCommon::State.ProductRegKey, "lastCourse", kCourse);
        sandbox.writeSettings({});
        // The course opens at its first exercise, as it does where the learner left it there.
        testsupport::writeFile(mdlCommon::CourseRoot() + '/' + kCourse + "/node.set", "\"QUIZ_B1Q0101\"\r\n");
    }

    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            const QString test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            const QString shot = QDir::tempPath() + "/quitting-" + QString(test).replace('/', '-') + ".png";
            Desktop::screenshot(shot);
            ADD_FAILURE() << "the program still runs; the screen: " << shot.toStdString();
            program.kill();
            program.waitForFinished(10000);
        }
    }

    // The program started with these game settings, its main window up.
    void start(const SetupSettings& settings) {
        ASSERT_TRUE(SetupFile::Write(mdlCommon::CourseRoot() + "/setup.set", settings));
        // Freed memory is overwritten at once, so that a window used after it was freed fails loudly.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MALLOC_PERTURB_", "165");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(FRASEWELL_APP_DIR) + "/Frasewell", {});
        ASSERT_TRUE(program.waitForStarted(testsupport::allowMs(20000)));
        main = Desktop::waitForWindow(kMainTitle, testsupport::allowMs(60000));
        ASSERT_NE(main, 0u);
        places.emplace(Desktop::windowGeometry(main));
        // The splash, of the same title, fades out once the course is loaded.
        ASSERT_TRUE(platform::pumpUntil([] { return Desktop::windowCount(kMainTitle) == 1; },
                                        testsupport::allowMs(30000)));
        settle(3000);
    }

    // Clicks Start until the game shows its word block, and gives where the block is; empty when it
    // never showed. A Start that comes while the exercise still loads is not taken: the learner
    // clicks again, but only then, since a second Start taken would pause the game.
    QRect startTheGame() const {
        for (int attempt = 0; attempt < 2; ++attempt) {
            click(StartButton);
            const QRect block = wordBlock();
            if (!block.isEmpty())
                return block;
        }
        return {};
    }

    // Starts the game and waits until it is lost, at the fastest speed within seconds; false when
    // it was not.
    bool loseTheGame() const {
        return !startTheGame().isEmpty() &&
               Desktop::waitForWindow(kMessageTitle, testsupport::allowMs(100000)) != 0;
    }

    void click(ButtonBarLayout::Button button, int holdMs = 0) const {
        Desktop::click(places->centre(button), holdMs);
    }

    // Lets a moment pass, for the program to take in what it was given.
    static void settle(int ms = 1500) {
        platform::pumpUntil([] { return false; }, ms);
    }

    // Quits in this way and confirms the question with Enter; false when nothing asked. The buttons
    // take no click while a page loads: the learner tries again until asked.
    bool quit(Way way) const {
        qulonglong question = 0;
        for (int attempt = 0; attempt < 3 && question == 0; ++attempt) {
            switch (way) {
            case Way::QuickClick:
                // Onto the button and pressed and released at once, so that the press and the
                // release are both waiting while the button lights up under the pointer.
                Desktop::moveTo(places->centre(StartButton) + QPoint(0, 200));
                click(ExitButton);
                break;
            case Way::SlowClick:
                click(ExitButton, 400);
                break;
            case Way::ExitShortcut:
                Desktop::typeKeys(main, {"ctrl+x"});
                break;
            }
            question = Desktop::waitForWindow(kQuestionTitle, testsupport::allowMs(10000));
        }
        if (question == 0)
            return false;
        Desktop::typeKeys(question, {"Return"});
        return true;
    }

    // The first exercises made of one word each, with no other word to choose from: a click on the
    // one block wins the exercise.
    void makeOneWordExercises() const {
        const std::unique_ptr<platform::Database> course = platform::Database::openFile(courseDb());
        ASSERT_TRUE(course);
        for (const QString& unit : kExercises) {
            ASSERT_TRUE(
                course->exec("UPDATE recompos SET SENTENCE = 'Yes', BOMBS = '' WHERE UNITID = ?", {unit}));
            ASSERT_TRUE(course->exec("DELETE FROM recostru WHERE UNITID = ?", {unit}));
        }
    }

    QString courseDb() const { return mdlCommon::CourseRoot() + '/' + kCourse + "/frasewell.mdb"; }

    // Whether the course has marked the exercise completed.
    QString visited(const QString& unit) const {
        return testsupport::queryValue(courseDb(), "SELECT VISITED FROM unittree WHERE UNITID = ?", {unit})
            .toString();
    }

    // Where the word block is on the screen once it shows, by its colour; empty when it never did.
    static QRect wordBlock() {
        const QRgb colour = ColorFromBgr(kBlockColor).rgb();
        QRect block;
        platform::pumpUntil(
            [&] {
                const QImage screen =
                    QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
                        QImage::Format_RGB32);
                block = QRect();
                for (int y = 0; y < screen.height(); ++y) {
                    const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
                    for (int x = 0; x < screen.width(); ++x)
                        if (line[x] == colour)
                            block |= QRect(x, y, 1, 1);
                }
                return block.width() > 4 && block.height() > 4;
            },
            testsupport::allowMs(10000));
        return block;
    }

    // Starts the exercise in play and wins it with a click on its one word; false when the
    // completion window did not follow. The block shows a moment before the game takes clicks: the
    // learner clicks it again.
    bool winTheExercise() const {
        QRect block = startTheGame();
        QElapsedTimer clicking;
        clicking.start();
        while (!block.isEmpty() && clicking.elapsed() < testsupport::allowMs(10000)) {
            Desktop::click(block.center());
            if (Desktop::waitForWindow(kMessageTitle, testsupport::allowMs(1000)) != 0)
                return true;
            block = wordBlock();
        }
        return false;
    }

    // Clicks the completion window's next button three times in a row, quick as a triple click;
    // false when the window did not go.
    bool tripleClickNext() const {
        const qulonglong completion = Desktop::waitForWindow(kMessageTitle, 1000);
        settle();
        // The next button where the program's own completion window has it.
        const frmCompleteMessage design;
        Desktop::click(
            Desktop::windowGeometry(completion).topLeft() + design.cmdButtons[0]->geometry().center(), 0, 3);
        const bool gone = platform::pumpUntil([] { return Desktop::windowCount(kMessageTitle) == 0; },
                                              testsupport::allowMs(20000));
        settle();
        return gone;
    }

    bool endedWithExitCodeZero() {
        return program.waitForFinished(testsupport::allowMs(60000)) &&
               program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    QProcess program;
    qulonglong main = 0;
    std::optional<ButtonBarPlaces> places;
};

class QuittingOnADesktop : public ProgramOnADesktop, public ::testing::WithParamInterface<QuitCase> {};

SetupSettings settingsFor(GameState state) {
    SetupSettings settings = SetupSettings::Defaults();
    // No explanation opens by itself over the game; a lost game is lost at the fastest speed, the
    // others never within the test.
    settings.AutoExplain = false;
    settings.FallSpeed =
        state == GameState::Lost ? kFallSpeeds.front().fallSpeed : kFallSpeeds.back().fallSpeed;
    settings.AutoSound = false;
    settings.BlockColor = kBlockColor;
    return settings;
}

TEST_P(QuittingOnADesktop, EndsWithExitCodeZero) {
    const QuitCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(settingsFor(c.state)));
    switch (c.state) {
    case GameState::Idle:
        break;
    case GameState::Running:
    case GameState::Paused:
        click(StartButton);
        settle();
        if (c.state == GameState::Paused)
            click(StartButton);
        break;
    case GameState::Lost:
        ASSERT_TRUE(loseTheGame());
        // The completion window confirmed with Enter gives the main window back.
        Desktop::typeKeys(Desktop::waitForWindow(kMessageTitle, 1000), {"Return"});
        settle();
        break;
    }
    ASSERT_TRUE(quit(c.way)) << "quitting did not ask";
    EXPECT_TRUE(endedWithExitCodeZero())
        << "exit status " << program.exitStatus() << ", code " << program.exitCode();
}

// A triple click on the completion window's next button after a lost game: the first click closes
// the window, the others come while it fades out.
TEST_F(ProgramOnADesktop, ATripleClickOnNextAfterALostGameLeavesTheProgramWorking) {
    ASSERT_NO_FATAL_FAILURE(start(settingsFor(GameState::Lost)));
    ASSERT_TRUE(loseTheGame());
    ASSERT_TRUE(tripleClickNext());
    EXPECT_EQ(program.state(), QProcess::Running);
    ASSERT_TRUE(quit(Way::QuickClick)) << "quitting did not ask";
    EXPECT_TRUE(endedWithExitCodeZero())
        << "exit status " << program.exitStatus() << ", code " << program.exitCode();
}

// A triple click on the completion window's next button after a win: the first click goes on to
// the next exercise, the others come while it opens that exercise's explanation and do nothing.
TEST_F(ProgramOnADesktop, ATripleClickOnNextAfterAWinChoosesTheNextExercise) {
    ASSERT_NO_FATAL_FAILURE(makeOneWordExercises());
    // The explanation of each exercise opens by itself, as a first start has it; Start closes it.
    SetupSettings settings = settingsFor(GameState::Idle);
    settings.AutoExplain = true;
    ASSERT_NO_FATAL_FAILURE(start(settings));
    ASSERT_TRUE(winTheExercise()) << "the first exercise was not won";
    ASSERT_TRUE(tripleClickNext());

    // The exercise now in play, won, is the one the course marks completed.
    ASSERT_TRUE(winTheExercise()) << "the next exercise was not won";
    Desktop::typeKeys(Desktop::waitForWindow(kMessageTitle, 1000), {"Return"});
    settle();
    ASSERT_TRUE(quit(Way::QuickClick)) << "quitting did not ask";
    EXPECT_TRUE(endedWithExitCodeZero());
    QStringList marks;
    for (const QString& unit : kExercises)
        marks << visited(unit);
    EXPECT_EQ(marks.join(' ').toStdString(), "3 3 1 1") << "the marks of 1-1 to 1-4";
}

// With an analysis program that never answers: Enter in the answer box, then the exit button and
// OK. The quit ends the wait: the program ends at once, and no window shows after the quit.
TEST_F(ProgramOnADesktop, AQuitDuringTheWaitForTheAnalysisProgramEndsTheProgramAtOnce) {
    const QString engineFolder = mdlCommon::State.DataRoot + "/parsivo/";
    ASSERT_TRUE(QDir().mkpath(engineFolder));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(FRASEWELL_TEST_BIN_DIR "/fake_engine"), engineFolder + "parsivo2"));
    testsupport::writeFile(engineFolder + "fake_engine.txt", "reply=silent\n");
    ASSERT_NO_FATAL_FAILURE(makeOneWordExercises());
    ASSERT_NO_FATAL_FAILURE(start(settingsFor(GameState::Idle)));
    // The won exercise leaves its sentence in the answer box.
    ASSERT_TRUE(winTheExercise());
    Desktop::typeKeys(Desktop::waitForWindow(kMessageTitle, 1000), {"Return"});
    ASSERT_TRUE(platform::pumpUntil([] { return Desktop::windowCount(kMessageTitle) == 0; },
                                    testsupport::allowMs(10000)));
    settle();
    Desktop::click(places->answerBox());
    Desktop::typeKeys(main, {"Return"});
    ASSERT_TRUE(platform::pumpUntil([&] { return QFile::exists(engineFolder + "fake_engine.log"); },
                                    testsupport::allowMs(10000)))
        << "the analysis program was not started";
    settle();

    ASSERT_TRUE(quit(Way::QuickClick)) << "quitting did not ask";
    bool windowShown = false;
    const bool ended = platform::pumpUntil(
        [&] {
            windowShown = windowShown || Desktop::windowCount(kMessageTitle) > 0;
            return program.state() == QProcess::NotRunning;
        },
        testsupport::allowMs(5000));
    ASSERT_TRUE(ended) << "the program stayed after the quit";
    EXPECT_FALSE(windowShown) << "a message showed after the quit";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(States, QuittingOnADesktop, ::testing::Values(
    QuitCase{"IdleQuickClick", GameState::Idle, Way::QuickClick},
    QuitCase{"IdleSlowClick", GameState::Idle, Way::SlowClick},
    QuitCase{"IdleExitShortcut", GameState::Idle, Way::ExitShortcut},
    QuitCase{"RunningQuickClick", GameState::Running, Way::QuickClick},
    QuitCase{"RunningSlowClick", GameState::Running, Way::SlowClick},
    QuitCase{"PausedQuickClick", GameState::Paused, Way::QuickClick},
    QuitCase{"PausedSlowClick", GameState::Paused, Way::SlowClick},
    QuitCase{"LostQuickClick", GameState::Lost, Way::QuickClick},
    QuitCase{"LostSlowClick", GameState::Lost, Way::SlowClick}),

    [](const ::testing::TestParamInfo<QuitCase>& info) { return info.param.name; });
// clang-format on

} // namespace
