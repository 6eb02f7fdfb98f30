#pragma once

#include <QString>
#include <QStringList>

// The rules of the exchange with the analysis program, a separate program started once per
// sentence: its command line, what counts as its reply, and what is stored of its verdict.
class EngineExchange {
public:
    // Six digits made anew for every start: two two-digit numbers drawn from the program's random
    // source and a third, derived from them, that the analysis program checks: (first × second)
    // mod 100, written with two digits.
    static QString LaunchToken();
    // The command line's one argument: the tag, a comma and the token, without blanks.
    static QStringList Arguments(const QString& tag, const QString& token);

    // Whether the value of "htm4kez" answers the request: it differs from the value it held before
    // the request, is none of "-1", "0" and "", and names a regular file (not a link) that lies in
    // the analysis program's folder, by an absolute path.
    static bool IsReply(const QString& before, const QString& value, const QString& engineFolder);

    // Apostrophes (U+0027) become right single quotation marks (U+2019) before a sentence is
    // stored or compared with the stored ones.
    static QString ApplyTextRule(const QString& sentence);

    // What the analysis program reported, as it is stored.
    struct Verdict {
        bool mistake = false;
        QString errcode;  // the mistake's error code
        QString sentence; // the learner's sentence, text rule applied, blanks kept
        QString marked;   // the analysis program's copy with the wrong parts between "*"
    };
    // findMistake "0" is a correct sentence; any other value, the empty one too, a mistake.
    static Verdict ReadVerdict(const QString& findMistake, const QString& errcode,
                               const QString& learnerSentence, const QString& markedSentence);

    // Stores the verdict in one transaction: a mistake as an errsentence row with its code's count
    // raised by one (or the code's first row), a correct sentence as a UserSntn row unless the same
    // sentence is stored for the same question already. False when nothing could be stored.
    static bool Store(const QString& userConnection, const Verdict& verdict, const QString& questionCode,
                      const QString& date, const QString& recordId);
};
