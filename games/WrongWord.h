#pragma once

#include "ExerciseGame.h"

#include <QString>

// What the course says about a wrong word: the error code its rules give the word at its place in
// the sentence, and the explanation page of that code. Every value goes in as a bound parameter.
namespace WrongWord {

// The code when no rule of the exercise matches the word.
inline const QString kNoRuleCode = QStringLiteral("990001");

// The word as the rules know it: trimmed, then every "'s", "'t", "o'", "I'" and "'" taken out, in
// that order ("don't" gives "don", "I'm" gives "m", "o'clock" gives "clock").
QString Normalize(const QString& caption);

// The code of the first rule of the unit for the answer position whose WORD holds the normalised
// word as it stands ("%", "_" and "\" in it are plain characters); kNoRuleCode without one.
QString ErrorCode(const QString& connCourse, const QString& unitId, qint16 answerPos, const QString& word);

// The first line of the explanation: in falling words the code's first note (by err_id), in the
// other modes the code's outline; "" when the course has none.
QString Summary(const QString& connCourse, ExerciseGame::Mode mode, const QString& code);

// The code's notes (by err_id), each followed by "<br>"; "請依題意造句！" when it has none.
QString Detail(const QString& connCourse, const QString& code);

// The explanation page's body: the summary, then a link that shows and hides the detail. The course
// texts go in as the course holds them (HTML).
QString Page(const QString& summary, const QString& detail);

} // namespace WrongWord
