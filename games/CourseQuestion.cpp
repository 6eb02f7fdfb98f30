/*
 * Reads a unit's exercise from the course database and writes back its progress code. Every
 * function takes the connection string and opens its own access, so no state is shared and the
 * calls need no order. Read gathers the sentence, distractors and hint steps into one record,
 * while the others fetch or update a single item. Where several rows match, rowid settles the
 * order, so repeated reads agree.
 */
#include "CourseQuestion.h"

#include "Database.h"
#include "mdlMdbEncrypt.h"

#include <algorithm>

namespace {

// The order SQL gives a column: Null first, then numbers, then texts.
bool showsBefore(const QVariant& a, const QVariant& b) {
    const auto rank = [](const QVariant& v) {
        if (!v.isValid())
            return 0;
        return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double ? 1 : 2;
    };
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    if (rank(a) == 1)
        return a.toDouble() < b.toDouble();
    // Two Nulls also end here: both give an empty text, so neither comes first and the stable sort
    // keeps their order.
    return a.toString() < b.toString();
}

} // namespace

namespace CourseQuestion {

std::optional<QuestionRecord> Read(const QString& connCourse, const QString& unitId) {
    const std::unique_ptr<platform::Database> db = platform::Database::open(connCourse);
    if (!db)
        return std::nullopt;
    const platform::Recordset compos(
        *db,
        QStringLiteral("SELECT TRIM(SENTENCE), TRIM(BOMBS) FROM recompos WHERE UNITID = ? ORDER BY rowid"),
        {unitId});
    // Only Null is refused here; an empty sentence still yields a record, which
    // ExerciseGame::Prepare then reports as not playable.
    if (!compos.isOpen() || compos.eof() || compos.isNull(0))
        return std::nullopt;
    QuestionRecord question;
    question.sentence = compos.field(0);
    question.bombs = compos.field(1);

    // One read gives both rows: the upper in priority order, the lower sorted from it by step number.
    platform::Recordset stru(*db,
                             QStringLiteral("SELECT TRIM(WGROUP), TRIM(HINTLAST), TRIM(PTN_PART), "
                                            "TRIM(SHOW_ORDER), SHOW_ORDER FROM recostru WHERE UNITID = ? "
                                            "ORDER BY PRIORITY, rowid"),
                             {unitId});
    // Runs parallel to hints, one key per step. The keys come from the untrimmed column because
    // TRIM yields text, and as text "10" would sort before "2".
    QVector<QVariant> orderKeys;
    for (; stru.isOpen() && !stru.eof(); stru.moveNext()) {
        QuestionRecord::Hint hint{stru.field(0), stru.field(1), std::nullopt, stru.field(3)};
        // Null must stay distinct from an empty part: BuildHints skips a step without a part when
        // it places the lower row.
        if (!stru.isNull(2))
            hint.part = stru.field(2);
        question.hints.append(hint);
        orderKeys.append(stru.value(4));
    }
    for (int i = 0; i < question.hints.size(); ++i)
        question.showOrder.append(i);
    // Step numbers 3, 1, 2 in priority order turn the indexes 0, 1, 2 into 1, 2, 0. Equal step
    // numbers stay in priority order.
    std::stable_sort(question.showOrder.begin(), question.showOrder.end(),
                     [&](int a, int b) { return showsBefore(orderKeys[a], orderKeys[b]); });
    return question;
}

bool SetVisited(const QString& connCourse, const QString& unitId, const QString& visited) {
    const std::unique_ptr<platform::Database> db = platform::Database::open(connCourse);
    // The values are bound in the order of the question marks, the new code before the unit.
    return db &&
           db->exec(QStringLiteral("UPDATE unittree SET VISITED = ? WHERE UNITID = ?"), {visited, unitId});
}

QString QuizText(const QString& connCourse, const QString& quizCode) {
    QString text;
    for (platform::Recordset rs(
             connCourse,
             QStringLiteral("SELECT TRIM(Q1) FROM bswqcont WHERE QCODE = ? ORDER BY QORDER, rowid"),
             {quizCode});
         rs.isOpen() && !rs.eof(); rs.moveNext()) {
        const QString stored = rs.field(0);
        const QString decoded = mdlMdbEncrypt::DecodeMdbText(stored);
        // A line whose decoding comes out blank is shown as stored, so its text is not lost.
        text += (decoded.trimmed().isEmpty() ? stored : decoded) + QStringLiteral("<br>");
    }
    return text;
}

std::optional<QString> Sentence(const QString& connCourse, const QString& unitId) {
    const platform::Recordset rs(
        connCourse, QStringLiteral("SELECT TRIM(SENTENCE) FROM recompos WHERE UNITID = ? ORDER BY rowid"),
        {unitId});
    // Unlike in Read, a row whose sentence is Null still returns a value.
    if (!rs.isOpen() || rs.eof())
        return std::nullopt;
    return rs.field(0);
}

QString Explanation(const QString& connCourse, const QString& unitId) {
    QString text;
    for (platform::Recordset rs(
             connCourse, QStringLiteral("SELECT TRIM(HINT) FROM recohint WHERE UNITID = ? ORDER BY rowid"),
             {unitId});
         rs.isOpen() && !rs.eof(); rs.moveNext())
        text += rs.field(0) + QStringLiteral("<br>");
    // A failed query and a unit without lines both end as an empty text.
    return text;
}

QString SoundCode(const QString& connCourse, const QString& unitId) {
    const platform::Recordset rs(
        connCourse, QStringLiteral("SELECT TRIM(SOUNDCODE) FROM recompos WHERE UNITID = ? ORDER BY rowid"),
        {unitId});
    return rs.isOpen() && !rs.eof() ? rs.field(0) : QString();
}

} // namespace CourseQuestion
