/*
 * Prepares the start of the analysis program for one sentence, judges whether its answer has
 * arrived and records what it found. LaunchToken supplies the token for Arguments, IsReply tests
 * the reported value, and ReadVerdict turns the raw texts into the Verdict that Store writes. The
 * functions keep no state between calls, so the caller carries the token, the earlier value and
 * the verdict from step to step. ReadVerdict applies the text rule, so Store compares and inserts
 * sentences in one form.
 */
#include "EngineExchange.h"

#include "Database.h"
#include "Mistakes.h"
#include "Random.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <memory>

namespace {

QString twoDigits(int n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// Gives 10 to 99. The cap at 89 holds the upper end even if the random source returned exactly 1,
// so the number keeps two digits.
int drawTwoDigits() {
    return 10 + std::min(89, static_cast<int>(std::floor(platform::Random::next() * 90)));
}

// The first field of a counting query on an open database; 0 when it cannot be read.
qint64 countOf(platform::Database& db, const QString& sql, const QVariantList& params) {
    const platform::Recordset rs(db, sql, params);
    return rs.isOpen() && !rs.eof() ? rs.value(0).toLongLong() : 0;
}

} // namespace

QString EngineExchange::LaunchToken() {
    const int first = drawTwoDigits();
    const int second = drawTwoDigits();
    // With 47 and 83 the product is 3901, its remainder is 1, and padding gives "01": the token is
    // "478301".
    return twoDigits(first) + twoDigits(second) + twoDigits(first * second % 100);
}

QStringList EngineExchange::Arguments(const QString& tag, const QString& token) {
    return {tag + QLatin1Char(',') + token};
}

bool EngineExchange::IsReply(const QString& before, const QString& value, const QString& engineFolder) {
    if (value == before || value.isEmpty() || value == QLatin1String("-1") || value == QLatin1String("0"))
        return false;
    const QFileInfo file(value);
    if (!file.isAbsolute() || file.isSymLink() || !file.isFile())
        return false;
    // Canonical paths resolve ".." and linked folders before the comparison. The added "/" keeps a
    // neighbouring folder whose name merely begins the same from matching.
    const QString folder = QFileInfo(engineFolder).canonicalFilePath();
    const QString path = file.canonicalFilePath();
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

QString EngineExchange::ApplyTextRule(const QString& sentence) {
    return QString(sentence).replace(QChar(0x0027), QChar(0x2019));
}

EngineExchange::Verdict EngineExchange::ReadVerdict(const QString& findMistake, const QString& errcode,
                                                    const QString& learnerSentence,
                                                    const QString& markedSentence) {
    Verdict verdict;
    verdict.mistake = findMistake.trimmed() != QLatin1String("0");
    verdict.errcode = errcode.trimmed();
    verdict.sentence = ApplyTextRule(learnerSentence);
    if (verdict.mistake)
        verdict.marked = ApplyTextRule(markedSentence.trimmed());
    return verdict;
}

bool EngineExchange::Store(const QString& userConnection, const Verdict& verdict, const QString& questionCode,
                           const QString& date, const QString& recordId) {
    const std::unique_ptr<platform::Database> db = platform::Database::open(userConnection);
    if (!db)
        return false;
    platform::Transaction transaction(*db);
    if (!transaction.isActive())
        return false;
    if (verdict.mistake) {
        if (!db->exec(QStringLiteral("INSERT INTO errsentence VALUES (?, ?, ?, ?, 'N')"),
                      {recordId, verdict.marked, verdict.errcode, date}))
            return false;
        // This overload works on the open database, so the raised count joins the transaction of
        // the inserted sentence.
        if (!Mistakes::Raise(*db, verdict.errcode))
            return false;
    } else {
        const bool stored =
            countOf(*db, QStringLiteral("SELECT COUNT(*) FROM UserSntn WHERE Sentence = ? AND qcode = ?"),
                    {verdict.sentence, questionCode}) > 0;
        if (!stored && !db->exec(QStringLiteral("INSERT INTO UserSntn VALUES (?, ?, ?, ?)"),
                                 {recordId, questionCode, verdict.sentence, date}))
            return false;
    }
    return transaction.commit();
}
