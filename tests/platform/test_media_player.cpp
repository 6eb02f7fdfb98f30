// The system's media player behind the program's wrapper: a file it cannot play is silence.
#include "FakeMediaPlayer.h"
#include "MediaPlayer.h"
#include "PumpUntil.h"
#include "Sandbox.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using MediaPlayerTest = testsupport::SandboxTest;

TEST_F(MediaPlayerTest, AFileTheSystemCannotPlayIsSilence) {
    // With the replacement cleared, create() must give something other than the fake; the cast
    // below checks this, since a fake would prove nothing about the system's player.
    platform::MediaPlayer::replace({});
    const std::unique_ptr<platform::MediaPlayer> player = platform::MediaPlayer::create();
    ASSERT_EQ(dynamic_cast<testsupport::FakeMediaPlayer*>(player.get()), nullptr);
    QFile notSound(sandbox.root() + "/text.mp3");
    ASSERT_TRUE(notSound.open(QIODevice::WriteOnly));
    // Plain text under an .mp3 name: the file exists and can be read, so only its content is at
    // fault.
    notSound.write("no sound in here");
    notSound.close();

    for (const QString& path : {sandbox.root() + "/missing.mp3", notSound.fileName(), notSound.fileName()})
        player->Play(path);
    // The condition never holds, so events run for the full 500 ms and a failure reported late
    // still arrives before the checks.
    platform::pumpUntil([] { return false; }, 500);

    EXPECT_FALSE(player->IsPlaying());
    for (const QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << "no message of its own";
}

} // namespace
