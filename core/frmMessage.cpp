#include "frmMessage.h"

#include "Artwork.h"
#include "LayeredWindow.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "Twips.h"
#include "WindowKeys.h"
#include "mdlCommon.h"
#include "mdlSkin.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

using mdlCommon::State;

namespace {

// Design sizes in twips.
constexpr double kFormWidth = 6300;
constexpr double kButtonWidth = 1335;
constexpr double kButtonHeight = 375;
constexpr double kButtonTop = 2010;
constexpr double kButtonGap = 100;
constexpr double kBarWidth = 5250;
constexpr double kFlashWidth = 1215;
constexpr double kFlashStep = 200;
constexpr double kFlashStart = 30;
constexpr int kFlashInterval = 30;

QLabel* pictureLabel(QWidget* parent, const QString& name, const QString& artwork, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(Artwork(artwork));
    label->setGeometry(geometry);
    return label;
}

QPushButton* button(QWidget* parent, const QString& name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(TwipsRect(0, kButtonTop, kButtonWidth, kButtonHeight));
    b->hide();
    return b;
}

} // namespace

frmMessage::frmMessage()
    : SingleForm(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("frmMessage");
    picBG = pictureLabel(this, "picBG", "message_bg", QRect(QPoint(0, 0), Artwork("message_bg").size()));

    // The caption on the title band is the window's title, which a task switcher shows.
    lblCaption = new QLabel(this);
    lblCaption->setObjectName("lblCaption");
    lblCaption->setGeometry(TwipsRect(270, 150, 885, 255));
    lblCaption->setStyleSheet("color: #FFFFFF; font-weight: bold;");
    connect(this, &QWidget::windowTitleChanged, lblCaption, &QLabel::setText);

    lblMessage = new QLabel(this);
    lblMessage->setGeometry(TwipsRect(240, 810, 5835, 1125));
    lblMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMessage->setWordWrap(true);
    lblMessage->setStyleSheet("color: rgb(0, 64, 64);");

    cmdOK = button(this, "cmdOK");
    cmdCancel = button(this, "cmdCancel");
    cmdYes = button(this, "cmdYes");
    cmdNo = button(this, "cmdNo");
    connect(cmdOK, &QPushButton::clicked, this, &frmMessage::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMessage::cmdCancel_Click);
    connect(cmdYes, &QPushButton::clicked, this, &frmMessage::cmdYes_Click);
    connect(cmdNo, &QPushButton::clicked, this, &frmMessage::cmdNo_Click);

    picProgress = pictureLabel(this, "picProgress", "progress_bar", TwipsRect(570, 1950, kBarWidth, 225));
    picProgressInner =
        pictureLabel(picProgress, "picProgressInner", "progress_inner", TwipsRect(10, 15, 5220, 195));
    imgProgressFlash = pictureLabel(picProgress, "imgProgressFlash", "progress_flash",
                                    TwipsRect(kFlashStart, 15, kFlashWidth, 195));
    picProgress->hide();

    // The icon lies below the visible background, as the box was designed: no icon is seen.
    imgIcon = new QLabel(this);
    imgIcon->setGeometry(TwipsRect(2640, 2640, 645, 585));
    for (const char* name : {"icon_info", "icon_exclamation", "icon_question"})
        imgIcons << pictureLabel(this, "imgIcons", name, TwipsRect(6630, 1500, 645, 585));

    tmrProgressFlash = new QTimer(this);
    tmrProgressFlash->setInterval(kFlashInterval);
    connect(tmrProgressFlash, &QTimer::timeout, this, &frmMessage::tmrProgressFlash_Timer);
}

void frmMessage::Form_Load() {
    showOnTop();
    picBG->move(0, 0);
    setFixedSize(picBG->size());
    mdlSkin::SetFormAlpha(this, 250);
    mdlCommon::CenterForm(this);
    // Another window of the program that is shown or activated (clicked) while the box is open
    // would lie over it, and the learner could no longer see what the program waits for: the box
    // comes back above it once that window is up (the connection ends with the box).
    connect(&mdlCommon::FormsWatch(), &mdlCommon::FormsComingUp::cameUp, this, [this](QWidget* form) {
        if (form != this)
            QTimer::singleShot(0, this, &frmMessage::keepAbove);
    });
}

frmMessageNotifier& frmMessage::notifier() {
    static frmMessageNotifier instance;
    return instance;
}

QString frmMessage::WithLeadingBreak(const QString& text, int shorterThan) {
    return text.size() < shorterThan ? "\r\n" + text : text;
}

frmMessage::ButtonPlacement frmMessage::PlaceButtons(const QString& pFormType) {
    if (pFormType == "OK_CANCEL" || pFormType == "YES_NO")
        return {pFormType, kFormWidth / 2 - kButtonWidth - kButtonGap, kFormWidth / 2 + kButtonGap};
    // A set no caller should pass still gets a button, so that no caller waits without end.
    return {"OK", (kFormWidth - kButtonWidth) / 2, 0};
}

void frmMessage::prepare(const QString& pMessageId, qint16 pIcon) {
    State.MessageResult.clear();
    m_messageId = pMessageId;
    for (QPushButton* b : {cmdOK, cmdCancel, cmdYes, cmdNo})
        b->hide();
    cmdYes->setText(QString::fromUtf8("是"));
    cmdNo->setText(QString::fromUtf8("否"));
    cmdOK->setText(QString::fromUtf8("確定"));
    cmdCancel->setText(QString::fromUtf8("取消"));
    imgIcon->setPixmap(pIcon >= 0 && pIcon < imgIcons.size() ? imgIcons[pIcon]->pixmap() : QPixmap());
}

void frmMessage::MessageBox(const QString& pMessageId, qint16 pIcon, const QString& pFormType,
                            const QString& pCaptionId) {
    prepare(pMessageId, pIcon);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    picProgress->hide();
    tmrProgressFlash->stop();
    setWindowTitle(CaptionText(pCaptionId));
    lblMessage->setText(WithLeadingBreak(MessageText(pMessageId), 30));

    const ButtonPlacement place = PlaceButtons(pFormType);
    QPushButton* first = place.formType == "YES_NO" ? cmdYes : cmdOK;
    first->move(TwipsToPixels(place.firstLeft), first->y());
    first->show();
    if (place.formType != "OK") {
        QPushButton* second = place.formType == "YES_NO" ? cmdNo : cmdCancel;
        second->move(TwipsToPixels(place.secondLeft), second->y());
        second->show();
    }

    if (State.MainFormLoaded && mdlCommon::MainForm())
        mdlCommon::MainForm()->setEnabled(false);
    show();
    // The question takes the keyboard, so that Enter and Esc answer it at once; Enter starts on
    // the first button.
    first->setFocus();
    activateWindow();
    emit notifier().shown(pMessageId, false);
}

void frmMessage::ProgressMsgBox(const QString& pMessageId, qint16 pIcon, const QString&,
                                const QString& pCaptionId) {
    prepare(pMessageId, pIcon);
    // A progress notice takes no key: the keyboard stays where the learner left it.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    picProgress->show();
    setWindowTitle(pCaptionId == "0" ? QString::fromUtf8("請稍候") : QString());
    lblMessage->setText(WithLeadingBreak(ProgressText(pMessageId), 20));
    platform::pumpPending();
    showOnTop();
    tmrProgressFlash->start();
    State.MessageResult = "OK";
    emit notifier().shown(pMessageId, true);
}

QString frmMessage::Ask(const QString& pMessageId, qint16 pIcon, const QString& pFormType,
                        const QString& pCaptionId) {
    instance().MessageBox(pMessageId, pIcon, pFormType, pCaptionId);
    // Also ends when the box is closed some other way (the program ending), never waits without end.
    platform::pumpUntil([] { return !State.MessageResult.isEmpty() || !exists(); });
    return State.MessageResult;
}

void frmMessage::showOnTop() {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    raise();
}

void frmMessage::tmrProgressFlash_Timer() {
    m_flashLeft += kFlashStep;
    if (m_flashLeft >= kBarWidth)
        m_flashLeft = -kFlashWidth;
    imgProgressFlash->move(TwipsToPixels(m_flashLeft), imgProgressFlash->y());
}

void frmMessage::answer(const QString& word) {
    State.MessageResult = word;
    closeForm();
}

void frmMessage::cmdOK_Click() {
    answer("OK");
}

void frmMessage::cmdCancel_Click() {
    answer("CANCEL");
}

void frmMessage::cmdYes_Click() {
    answer("YES");
}

void frmMessage::cmdNo_Click() {
    answer("NO");
}

void frmMessage::closeForm() {
    // The main window is enabled only when it exists; closing the box never creates it.
    if (mdlCommon::MainForm())
        mdlCommon::MainForm()->setEnabled(true);
    unload();
}

void frmMessage::picBG_MouseDown(QMouseEvent* event) {
    platform::beginWindowDrag(this, event);
}

void frmMessage::mousePressEvent(QMouseEvent* event) {
    // Presses on the background picture reach the window: the picture does not take them.
    picBG_MouseDown(event);
}

void frmMessage::keyPressEvent(QKeyEvent* event) {
    // Enter presses the button the learner has moved the focus to, else the first one; Esc
    // declines, as in any question box. A notice has only its OK, which both close. A progress
    // notice shows no button and takes no key.
    if (WindowKeys::IsEnter(event)) {
        WindowKeys::PressEnter(this, [this] {
            QPushButton* first = cmdOK->isHidden() ? cmdYes : cmdOK;
            if (!first->isHidden())
                first->click();
        });
        return;
    }
    if (event->key() != Qt::Key_Escape) {
        SingleForm::keyPressEvent(event);
        return;
    }
    QPushButton* declines = !cmdCancel->isHidden() ? cmdCancel : !cmdNo->isHidden() ? cmdNo : cmdOK;
    if (!declines->isHidden())
        declines->click();
}

void frmMessage::keepAbove() {
    if (!isVisible())
        return;
    raise();
    // A question keeps the keyboard as well, so that Enter and Esc answer it.
    if (!picProgress->isVisibleTo(this))
        activateWindow();
}

void frmMessage::closeEvent(QCloseEvent* event) {
    // The box is answered with its buttons; the caller closes a progress notice itself.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    SingleForm::closeEvent(event);
}
