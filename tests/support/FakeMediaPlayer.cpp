/*
 * Records the files asked for instead of playing them, in one static list that outlives the single
 * players.
 */
#include "FakeMediaPlayer.h"

namespace testsupport {

void FakeMediaPlayer::Play(const QString& path) {
    m_playing = true;
    played() << path;
}

QStringList& FakeMediaPlayer::played() {
    static QStringList files;
    return files;
}

void FakeMediaPlayer::install() {
    played().clear();
    platform::MediaPlayer::replace([] { return std::make_unique<FakeMediaPlayer>(); });
}

} // namespace testsupport
