#include "MediaPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace platform {

namespace {

constexpr float kVolume = 0.5f;

class SystemMediaPlayer final : public MediaPlayer {
public:
    SystemMediaPlayer() {
        m_output.setVolume(kVolume);
        m_player.setAudioOutput(&m_output);
    }

    void Play(const QString& path) override {
        const QUrl source = QUrl::fromLocalFile(path);
        // The player takes the same address again as no change: the file is rewound instead, unless
        // it failed to open last time, when it is given anew.
        if (m_player.source() == source && m_player.error() == QMediaPlayer::NoError) {
            m_player.setPosition(0);
        } else {
            m_player.setSource(QUrl());
            m_player.setSource(source);
        }
        m_player.play();
    }

    // The player may stay in its playing state after it failed to open the file.
    bool IsPlaying() const override {
        return m_player.playbackState() == QMediaPlayer::PlayingState &&
               m_player.error() == QMediaPlayer::NoError;
    }

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

std::function<std::unique_ptr<MediaPlayer>()>& replacement() {
    static std::function<std::unique_ptr<MediaPlayer>()> factory;
    return factory;
}

} // namespace

std::unique_ptr<MediaPlayer> MediaPlayer::create() {
    if (replacement())
        return replacement()();
    return std::make_unique<SystemMediaPlayer>();
}

void MediaPlayer::replace(std::function<std::unique_ptr<MediaPlayer>()> factory) {
    replacement() = std::move(factory);
}

} // namespace platform
