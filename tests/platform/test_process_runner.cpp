/*
 * Runs real child programs through the waiting and the detached start, and checks what reaches
 * them and what comes back. The stub program writes its working folder and arguments to the path
 * given as its first argument, and the tests read that report back.
 */
#include "ProcessRunner.h"
#include "PumpUntil.h"
#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

const QString kStub = QStringLiteral(FRASEWELL_TEST_BIN_DIR "/versioned_stub");

class ProcessRunnerTest : public testsupport::SandboxTest {
protected:
    QString report() const { return sandbox.root() + "/report.txt"; }

    // The stub's report: its working folder, then its arguments.
    QStringList reported() const {
        QFile file(report());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        // The report ends with a newline, so splitting leaves an empty last element: "a\nb\n"
        // gives a, b and an empty string.
        lines.removeLast();
        return lines;
    }
};

TEST_F(ProcessRunnerTest, ArgumentsArriveAsGivenAndTheExitCodeComesBack) {
    // A shell, or a command line joined and split again, would change these: the star would
    // expand, the empty argument would vanish and the blanks would cut words apart.
    const QStringList arguments = {
        "two words", "\"quoted\"", "it's",        "$HOME;echo x",
        "*",         "",           "back\\slash", QString::fromUtf8("中文 -d/tmp/")};
    const QString folder = sandbox.root() + "/work folder";
    QDir().mkpath(folder);

    const std::optional<int> code = platform::runAndWait(kStub, QStringList{report()} + arguments, folder);

    // The stub's exit code is the number of arguments after the report path, here 8.
    EXPECT_EQ(code, arguments.size());
    EXPECT_EQ(reported(), QStringList{QFileInfo(folder).canonicalFilePath()} + arguments);
}

TEST_F(ProcessRunnerTest, EventsRunWhileWaiting) {
    bool ran = false;
    // The timer is due at 50 ms and the child sleeps for 300 ms, so it can fire in time only if
    // the wait runs the event loop.
    QTimer::singleShot(50, [&] { ran = true; });
    EXPECT_EQ(platform::runAndWait("/bin/sleep", {"0.3"}), 0);
    EXPECT_TRUE(ran);
}

TEST_F(ProcessRunnerTest, AProgramThatDoesNotRunToItsEndGivesNoExitCode) {
    EXPECT_EQ(platform::runAndWait(sandbox.root() + "/missing", {}), std::nullopt);
    // The shell kills itself, $$ being its own process number, so it ends by a signal and has no
    // exit code to give.
    EXPECT_EQ(platform::runAndWait("/bin/sh", {"-c", "kill -9 $$"}), std::nullopt);
    EXPECT_EQ(platform::runAndWait("/bin/sh", {"-c", "exit 3"}), 3);
}

TEST_F(ProcessRunnerTest, DetachedStartRunsInTheWorkingFolder) {
    const QString folder = sandbox.root() + "/detached";
    QDir().mkpath(folder);

    ASSERT_TRUE(platform::startDetached(kStub, {report(), "a b"}, folder));

    // The detached start does not wait for the program, so the test pumps until the report
    // appears, for 10 seconds at most.
    ASSERT_TRUE(platform::pumpUntil([&] { return QFile::exists(report()); }, 10000));
    EXPECT_EQ(reported(), QStringList({QFileInfo(folder).canonicalFilePath(), "a b"}));
    EXPECT_FALSE(platform::startDetached(sandbox.root() + "/missing", {}, folder));
}

} // namespace
