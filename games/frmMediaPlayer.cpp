/*
 * Turns an exercise's unit id into a sound code through the course connection, the code into an
 * mp3 path, and hands that path to the player created with the window.
 */
#include "frmMediaPlayer.h"

#include "CourseQuestion.h"
#include "SharedState.h"
#include "mdlCommon.h"

frmMediaPlayer::frmMediaPlayer() : wmpPlayer(platform::MediaPlayer::create()) {
    setObjectName("frmMediaPlayer");
}

void frmMediaPlayer::Form_Load() {
    // Off the screen, should anything ever show it.
    move(-2000, 0);
}

void frmMediaPlayer::PlaySound(const QString& unitId) {
    const QString path = VoiceFilePath(mdlCommon::CourseRoot(), mdlCommon::State.CourseCode,
                                       CourseQuestion::SoundCode(mdlCommon::State.ConnCourse, unitId));
    if (!path.isEmpty())
        wmpPlayer->Play(path);
}

QString frmMediaPlayer::VoiceFilePath(const QString& courseRoot, const QString& courseCode,
                                      const QString& soundCode) {
    const QString code = soundCode.trimmed();
    if (code.isEmpty() || code.contains('/') || code.contains('\\') || code.contains(QLatin1String("..")) ||
        code.contains(':'))
        return {};
    // With root "R", course "A1" and code " 12 " this gives R/A1/voice/12.mp3; whether the file
    // exists is not checked here.
    return courseRoot + '/' + courseCode + "/voice/" + code + ".mp3";
}
