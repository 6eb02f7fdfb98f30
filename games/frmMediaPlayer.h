#pragma once

#include "MediaPlayer.h"
#include "SingleForm.h"

#include <memory>

// The window that hosts the media player and is never seen: it reads an exercise's sentence aloud.
class frmMediaPlayer : public SingleForm<frmMediaPlayer> {
    Q_OBJECT
public:
    frmMediaPlayer();
    void Form_Load();

    // Plays the voice file of the exercise and returns at once; nothing is heard, and nothing is
    // said, when the exercise has no playable voice file.
    void PlaySound(const QString& unitId);

    // The voice file of a sound code from the course data: <course root>/<course>/voice/<code>.mp3,
    // the code without its surrounding blanks. Empty for a code that is empty or could name
    // something outside the voice folder (a separator, "..", ":").
    static QString VoiceFilePath(const QString& courseRoot, const QString& courseCode,
                                 const QString& soundCode);

    std::unique_ptr<platform::MediaPlayer> wmpPlayer;
};
