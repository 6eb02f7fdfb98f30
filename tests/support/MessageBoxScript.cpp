/*
 * Hooks the message box's shown signal, records what appeared, and presses a button for each
 * question from a timer, so the waiting code must keep the event loop running to get its answer.
 * Progress notices are recorded by id and left alone.
 */
#include "MessageBoxScript.h"

#include "frmMessage.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace testsupport {

MessageBoxScript::MessageBoxScript(QString defaultAnswer) : m_default(std::move(defaultAnswer)) {
    connect(&frmMessage::notifier(), &frmMessageNotifier::shown, this,
            [this](const QString& id, bool progress) {
                (progress ? m_progress : m_shown) << id;
                if (progress)
                    return;
                m_shownTexts << frmMessage::instance().lblMessage->text();
                QTimer::singleShot(1, this, [this, id] { press(id); });
            });
}

void MessageBoxScript::press(const QString& messageId) {
    // When the timer fires, the box may have gone or moved on to another id, which has a press of
    // its own queued.
    if (!frmMessage::exists() || frmMessage::instance().shownMessageId() != messageId)
        return;
    frmMessage& box = frmMessage::instance();
    const QMap<QString, QPushButton*> buttons = {
        {"OK", box.cmdOK}, {"CANCEL", box.cmdCancel}, {"YES", box.cmdYes}, {"NO", box.cmdNo}};
    QPushButton* chosen = buttons.value(m_answers.value(messageId, m_default));
    // A word outside the map gives a null button, handled like a hidden one.
    if (!chosen || chosen->isHidden())
        chosen = box.cmdOK->isHidden() ? box.cmdYes : box.cmdOK;
    chosen->click();
}

} // namespace testsupport
