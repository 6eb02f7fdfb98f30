#pragma once

#include <QString>
#include <QVector>
#include <optional>

// One exercise as the course database holds it: the answer sentence, its distractor words and the
// hint steps.
struct QuestionRecord {
    struct Hint {
        QString group;               // upper row: the translation words
        QString last;                // the word whose right choice ends the step
        std::optional<QString> part; // lower row: the sentence part; nullopt for Null
        QString order;               // the step number, as text
    };

    QString sentence;       // words separated by single blanks
    QString bombs;          // the distractor words, blank-separated; "" for Null
    QVector<Hint> hints;    // in the upper row's order (ascending priority)
    QVector<int> showOrder; // indexes into hints in the lower row's order (ascending step number)
};

// The course database's exercise tables. Every value goes in as a bound parameter.
namespace CourseQuestion {

// The exercise of the unit, its texts trimmed of blanks. nullopt when the database cannot be read,
// the unit has no sentence row or its sentence is Null.
std::optional<QuestionRecord> Read(const QString& connCourse, const QString& unitId);

// Sets the progress code of the unit's row in unittree ("2" attempted, "3" completed).
bool SetVisited(const QString& connCourse, const QString& unitId, const QString& visited);

// The question text of an exercise: its lines in order, each decoded and followed by "<br>".
QString QuizText(const QString& connCourse, const QString& quizCode);

// The answer sentence of the unit, trimmed; nullopt when the unit has no sentence row.
std::optional<QString> Sentence(const QString& connCourse, const QString& unitId);

// The explanation of the unit: each of its lines, trimmed, followed by "<br>"; "" without lines.
QString Explanation(const QString& connCourse, const QString& unitId);

// The stem of the unit's voice file as the course holds it, trimmed; "" when there is none.
QString SoundCode(const QString& connCourse, const QString& unitId);

} // namespace CourseQuestion
