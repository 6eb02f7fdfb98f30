#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The fields of the exercise in play that its build, its ticks and its word choices keep: the answer,
// the position in it, the hint step, the hint flash and the time of the timed modes. Integers are
// 16-bit and the colour 0x00BBGGRR, as the rest of the program's records.
struct ExerciseState {
    QString AnswerSentence;   // the right sentence, trimmed
    QStringList AnswerWords;  // AnswerSentence split at single blanks
    qint16 AnswerPos = 0;     // 1-based position of the next expected word
    qint16 WordCount = 0;     // word blocks: the sentence's words and the distractors
    qint16 HintPos = 0;       // the current hint step
    QString HintWord;         // the word whose choice ends the step
    bool HintFlashOn = false; // the exercise has hint rows
    qint32 HintFlashColor = 0;
    qint16 TimeTotal = 0; // seconds allowed in the timed modes
    qint16 TimeLeft = 0;
    qint16 ShuffleTicks = 0; // mode B's ticks since its last reshuffle
};
