#pragma once

#include <QString>
#include <QStringList>

// The page of the error-sentence list: the learner's sentences stored with one error code, each
// with its faulty parts (between pairs of "*") white on red.
class ErrSentencePage {
public:
    // The sentence as HTML text: the segments between the "*" alternate plain and highlighted, the
    // first plain; after an odd "*" the rest is highlighted. The "*" themselves are dropped and the
    // text adds no markup of its own.
    static QString SentenceStyle(const QString& sentence);

    // The whole page with one list item per sentence.
    static QString Build(const QStringList& sentences);

    // The errsentence rows of the code, in the order the database returns them, trimmed.
    static QStringList Load(const QString& userConnection, const QString& errorCode);
};
