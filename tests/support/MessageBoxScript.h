#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

namespace testsupport {

// Answers the program's message box on the learner's behalf while a test runs code that waits for
// State.MessageResult: each question is answered a moment after it appears by pressing the real
// button of the scripted word for its id, or of the default word ("OK", or the first button when
// the box has no such button).
class MessageBoxScript : public QObject {
public:
    explicit MessageBoxScript(QString defaultAnswer = "OK");

    void answer(const QString& messageId, const QString& word) { m_answers[messageId] = word; }
    // Ids of the questions and notices shown, in order, and the texts they showed.
    QStringList shown() const { return m_shown; }
    QStringList shownTexts() const { return m_shownTexts; }
    // Ids of the progress notices shown, in order.
    QStringList progressShown() const { return m_progress; }

private:
    void press(const QString& messageId);

    QString m_default;
    QMap<QString, QString> m_answers;
    QStringList m_shown;
    QStringList m_shownTexts;
    QStringList m_progress;
};

} // namespace testsupport
