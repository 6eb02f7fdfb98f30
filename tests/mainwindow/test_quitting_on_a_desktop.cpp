// The real program as a child process on a display of its own, the learner's pointer and keys going
// through the window system: quitting ends the program with exit code 0 from the main window.
#include "DesktopSession.h"
#include "Files.h"
#include "PumpUntil.h"
#include "Sandbox.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Where the learner points on the main window, maximised on the 1366x768 screen with the settings
// of a first start (large buttons, the demonstration course loaded): screen coordinates.
constexpr QPoint kExitButton(708, 80);
constexpr QPoint kStartButton(806, 80);
constexpr QPoint kFirstUnitExpander(81, 201);
constexpr QPoint kFirstExercise(150, 227);
constexpr QPoint kTreeBlank(240, 600);
// The close image of the explanation that a start of the game shows first.
constexpr QPoint kExplanationClose(889, 282);

const QString kMainTitle = "Frasewell";
const QString kMessageTitle = QString::fromUtf8("訊息");
const QString kQuestionTitle = QString::fromUtf8("詢問");

enum class GameState { Idle, Running, Paused };
enum class Way { QuickClick, SlowClick, WindowClose };

struct QuitCase {
    const char* name;
    GameState state;
    Way way;
};

class QuittingOnADesktop : public testsupport::SandboxTest, public ::testing::WithParamInterface<QuitCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.isRunning()) << "no display for the program";
        // No service answers: the start-up tells so once. The build's own key lets the first start
        // install the demonstration course that lies beside the program.
        const QString built =
            testsupport::readFile(QStringLiteral(FRASEWELL_APP_DIR) + "/frasewell.conf").value_or("");
        const QString trusted = QRegularExpression("^TrustedKeys=(.*)$", QRegularExpression::MultilineOption)
                                    .match(built)
                                    .captured(1)
                                    .trimmed();
        sandbox.writeSettings({{"ServerBaseUrl", "http://127.0.0.1:9/"}, {"TrustedKeys", trusted}});
        QProcessEnvironment environment = desktop.environment(QProcessEnvironment::systemEnvironment());
        // Freed memory is overwritten at once, so that a window used after it was freed fails loudly.
        environment.insert("MALLOC_PERTURB_", "165");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(FRASEWELL_APP_DIR) + "/Frasewell", {});
        ASSERT_TRUE(program.waitForStarted(20000));
    }

    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            const QString shot = QDir::tempPath() + "/quitting-" + GetParam().name + ".png";
            desktop.screenshot(shot);
            ADD_FAILURE() << "the program still runs; the screen: " << shot.toStdString();
            program.kill();
            program.waitForFinished(10000);
        }
    }

    // Presses Enter on the window with this title once it comes; false when it did not come.
    bool confirm(const QString& title) {
        const qulonglong window = desktop.waitForWindow(title, 60000);
        if (window == 0)
            return false;
        desktop.key(window, "Return");
        return true;
    }

    bool ended(int timeoutMs = 60000) { return program.waitForFinished(timeoutMs); }

    testsupport::DesktopSession desktop;
    QProcess program;
};

TEST_P(QuittingOnADesktop, EndsWithExitCodeZero) {
    const QuitCase& c = GetParam();
    ASSERT_TRUE(confirm(kMessageTitle)) << "the start-up's word that no service answers";
    const qulonglong main = desktop.waitForWindow(kMainTitle, 60000);
    ASSERT_NE(main, 0u);
    if (c.state != GameState::Idle) {
        desktop.click(kFirstUnitExpander);
        desktop.click(kFirstExercise);
        desktop.click(kStartButton);
        // The explanation comes up as a second window of the program's title.
        ASSERT_TRUE(platform::pumpUntil([&] { return desktop.windowCount(kMainTitle) == 2; }, 30000));
        desktop.click(kExplanationClose);
        ASSERT_TRUE(platform::pumpUntil([&] { return desktop.windowCount(kMainTitle) == 1; }, 30000));
        if (c.state == GameState::Paused)
            desktop.click(kStartButton);
    }
    // The buttons take no click while a page loads: the learner clicks again until asked.
    bool asked = false;
    for (int attempt = 0; attempt < 20 && !asked; ++attempt) {
        switch (c.way) {
        case Way::QuickClick:
            // Onto the button and pressed and released at once, so that the press and the release
            // are both waiting while the button lights up under the pointer.
            desktop.moveTo(kTreeBlank);
            desktop.click(kExitButton);
            break;
        case Way::SlowClick:
            desktop.click(kExitButton, 400);
            break;
        case Way::WindowClose:
            desktop.key(main, "alt+F4");
            break;
        }
        asked = desktop.waitForWindow(kQuestionTitle, 3000) != 0;
    }
    ASSERT_TRUE(asked) << "message 40 did not ask";
    ASSERT_TRUE(confirm(kQuestionTitle));
    ASSERT_TRUE(ended());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(States, QuittingOnADesktop,
                         ::testing::Values(QuitCase{"IdleQuickClick", GameState::Idle, Way::QuickClick},
                                           QuitCase{"IdleSlowClick", GameState::Idle, Way::SlowClick},
                                           QuitCase{"RunningQuickClick", GameState::Running, Way::QuickClick},
                                           QuitCase{"RunningWindowClose", GameState::Running,
                                                    Way::WindowClose},
                                           QuitCase{"PausedQuickClick", GameState::Paused, Way::QuickClick},
                                           QuitCase{"PausedSlowClick", GameState::Paused, Way::SlowClick}),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

} // namespace
