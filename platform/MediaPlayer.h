#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace platform {

// The program's media player: plays one sound file at a time.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // Plays the file from its beginning, in place of whatever plays now (the same file again starts
    // it over). A file that is missing or cannot be played gives silence: no message, no error.
    virtual void Play(const QString& path) = 0;

    // Whether a sound is being played right now.
    virtual bool IsPlaying() const = 0;

    // A new player: the media player of the system (volume one half), or the one a test put in
    // place with replace(); an empty function restores the system's.
    static std::unique_ptr<MediaPlayer> create();
    static void replace(std::function<std::unique_ptr<MediaPlayer>()> factory);
};

} // namespace platform
