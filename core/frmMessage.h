#pragma once

#include "SingleForm.h"

#include <QVector>

class QLabel;
class QPushButton;
class QTimer;

// Tells observers (the test script that answers boxes) which message each call shows.
class frmMessageNotifier : public QObject {
    Q_OBJECT
signals:
    void shown(const QString& messageId, bool progress);
};

// The program's own box for numbered messages (modeless: the answer arrives later in
// State.MessageResult) and for progress notices with a sliding shine.
class frmMessage : public SingleForm<frmMessage> {
    Q_OBJECT
public:
    frmMessage();
    void Form_Load();

    void MessageBox(const QString& pMessageId, qint16 pIcon, const QString& pFormType,
                    const QString& pCaptionId);
    void ProgressMsgBox(const QString& pMessageId, qint16 pIcon, const QString& pFormType,
                        const QString& pCaptionId);
    void closeForm();

    // The caller's protocol for a question in one call: shows the message, then lets events run
    // until a button has been pressed, and returns the button's word.
    static QString Ask(const QString& pMessageId, qint16 pIcon, const QString& pFormType,
                       const QString& pCaptionId);

    // The texts of the box's tables; unknown ids give "".
    static QString MessageText(const QString& pMessageId);
    static QString ProgressText(const QString& pMessageId);
    static QString CaptionText(const QString& pCaptionId);
    // A short text gets one line break in front, so that it stands lower in the box.
    static QString WithLeadingBreak(const QString& text, int shorterThan);

    // Where a button set goes, in twips: the first button's left and, for a pair, the second's.
    struct ButtonPlacement {
        QString formType; // the set actually shown: an unknown set shows "OK"
        double firstLeft = 0;
        double secondLeft = 0;
    };
    static ButtonPlacement PlaceButtons(const QString& pFormType);

    static frmMessageNotifier& notifier();

    // The id of the message the box shows now.
    QString shownMessageId() const { return m_messageId; }
    // The shine's left edge in twips.
    double flashLeft() const { return m_flashLeft; }

    QLabel* picBG = nullptr;
    QLabel* lblCaption = nullptr;
    QLabel* lblMessage = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QLabel* picProgress = nullptr;
    QLabel* picProgressInner = nullptr;
    QLabel* imgProgressFlash = nullptr;
    QLabel* imgIcon = nullptr;
    QVector<QLabel*> imgIcons;
    QTimer* tmrProgressFlash = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdYes_Click();
    void cmdNo_Click();
    void tmrProgressFlash_Timer();
    void picBG_MouseDown(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void prepare(const QString& pMessageId, qint16 pIcon);
    void showOnTop();
    // The box stays above every other window of the program until it is answered or closed.
    void keepAbove();
    void answer(const QString& word);

    QString m_messageId;
    double m_flashLeft = 30;
};
