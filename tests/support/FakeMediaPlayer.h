#pragma once

#include "MediaPlayer.h"

#include <QStringList>

namespace testsupport {

// The media player every test gets (the sandbox puts it in place): it plays nothing and records
// each file it was asked to play, in order, for the life of the sandbox.
class FakeMediaPlayer : public platform::MediaPlayer {
public:
    void Play(const QString& path) override;
    bool IsPlaying() const override { return m_playing; }

    // Every file asked of any fake player since the sandbox was set up.
    static QStringList& played();
    // Puts the fake in place of the system's player and forgets what was played.
    static void install();

private:
    bool m_playing = false;
};

} // namespace testsupport
