/*
 * Runs the message window at the end of an exercise: four buttons, an icon and a message label
 * over the skin. The constructor builds the widgets; Form_Load then loads the skin, shows the
 * window, fills in the captions and disables the main window, which FadeOutEnded enables again.
 * The buttons, Esc, Enter and the close image all lead to cmdButtons_Click, which acts through the
 * current CompletionHost and leaves the closing to the base class.
 */
#include "frmCompleteMessage.h"

#include "Artwork.h"
#include "CompletionHost.h"
#include "Controls.h"
#include "PumpUntil.h"
#include "SingleForm.h"
#include "frmMediaPlayer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// Places on the 450 x 300 background, in pixels.
constexpr QRect kCaptionStrip(16, 6, 173, 25);
constexpr QRect kCaption(24, 0, 149, 25);
constexpr QRect kIcon(22, 46, 55, 54);
constexpr QRect kMessage(26, 80, 405, 39);
constexpr QRect kBody(0, 36, 451, 265);
constexpr int kButtonLeft = 128;
constexpr int kButtonTop = 128;
// From one button's top to the next: the tops are 128, 162, 196 and 230, which leaves 5 pixels
// between buttons 29 high.
constexpr int kButtonStep = 34;
constexpr QSize kButtonSize(201, 29);
// The window's size before it takes its background's.
constexpr QSize kDesignSize(456, 344);

// The captions stand in the order of enum Button, as one index picks the caption, the button and
// its action; change both together.
const char* const kButtonCaptions[] = {"下題", "朗讀", "重做", "確認"};
enum Button : qint16 { Next, ReadAloud, Redo, Confirm };

} // namespace

frmCompleteMessage::frmCompleteMessage() : SkinnedDialog(Options{"complete_message_bg", true}) {
    setObjectName("frmCompleteMessage");

    const CaptionBar caption = CreateCaptionBar(kCaptionStrip, kCaption);
    picCaption = caption.picCaption;
    picCaption->setPixmap(Artwork("complete_caption"));
    lblCaption = caption.lblCaption;
    lblCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblCaption->setFont(QFont(QStringLiteral("Arial"), 10));
    lblCaption->setStyleSheet("color: #FFFFFF;");

    imgBackground->setGeometry(kBody);
    imgIcon = new EventLabel(this);
    imgIcon->setObjectName("imgIcon");
    imgIcon->setGeometry(kIcon);
    imgIcon->setPixmap(Artwork("complete_icon"));
    imgIcon->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* message = new QLabel(this);
    message->setObjectName("lblMessage");
    message->setGeometry(kMessage);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    QFont messageFont(QStringLiteral("Arial"));
    messageFont.setPointSizeF(11.25);
    message->setFont(messageFont);
    message->setStyleSheet("color: rgb(0, 64, 64); background: transparent;");
    message->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblMessage << message;

    for (qint16 i = 0; i < 4; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName("cmdButtons");
        button->setGeometry(QRect(QPoint(kButtonLeft, kButtonTop + kButtonStep * i), kButtonSize));
        // The index is captured by value, so each button keeps its own number after the loop has
        // ended.
        connect(button, &QPushButton::clicked, this, [this, i] { cmdButtons_Click(i); });
        cmdButtons << button;
    }
    // Widgets created later lie above earlier ones, so the close image is brought back to the top
    // to stay visible and clickable.
    imgClose->raise();
}

void frmCompleteMessage::Form_Load() {
    LoadSkin();
    show();
    SetDefaultValue();
    // The focus starts on the window's default, so that Enter confirms until the learner moves it.
    cmdButtons[Confirm]->setFocus();
    if (QWidget* mainForm = mdlCommon::MainForm())
        mainForm->setEnabled(false);
}

void frmCompleteMessage::SetDefaultValue() {
    setWindowTitle(QString::fromUtf8("訊息"));
    for (qint16 i = 0; i < cmdButtons.size(); ++i)
        cmdButtons[i]->setText(QString::fromUtf8(kButtonCaptions[i]));
}

QPoint frmCompleteMessage::PlaceOnScreen(const QRect& screen) {
    // On a screen of 1920 x 1080 at the origin this gives (732, 368); adding topLeft keeps it
    // right for a screen that starts elsewhere.
    return screen.topLeft() +
           QPoint((screen.width() - kDesignSize.width()) / 2, (screen.height() - kDesignSize.height()) / 2);
}

void frmCompleteMessage::PlaceWindow() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(PlaceOnScreen(screen->geometry()));
}

void frmCompleteMessage::FadeOutEnded() {
    close();
    if (QWidget* mainForm = mdlCommon::MainForm())
        mainForm->setEnabled(true);
}

void frmCompleteMessage::EscapePressed() {
    cmdButtons_Click(Confirm);
}

void frmCompleteMessage::imgClose_Click() {
    cmdButtons_Click(Confirm);
}

void frmCompleteMessage::DefaultPressed() {
    // Goes through the button's clicked signal, so Enter takes the same path as the mouse.
    cmdButtons[Confirm]->click();
}

// Without a current host nothing happens, and 確認 does not close the window either. The closing
// call at the end names the base class on purpose: this class's own imgClose_Click would come back
// here and be stopped by the guard, leaving the window open.
void frmCompleteMessage::cmdButtons_Click(qint16 Index) {
    CompletionHost* main = CompletionHost::current();
    // The window is on its way out: a second click (a double click on 重做) must not act again.
    if (!main || step() == kFadeOutStep)
        return;
    // Nor while the first one still builds the next exercise, which lets the later clicks through.
    const platform::PressGuard press(m_acting);
    if (!press.acts())
        return;
    switch (Index) {
    case Next:
        main->NextExercise();
        break;
    case ReadAloud:
        frmMediaPlayer::instance().PlaySound(main->SelectedUnitId());
        // Returns instead of breaking, so the window stays open and the learner can listen again
        // or choose another button.
        return;
    case Redo:
        main->RedoExercise();
        break;
    case Confirm:
        break;
    default:
        return;
    }
    // A quit confirmed while the action let events through has closed every window already.
    if (!platform::programEnding())
        SkinnedDialog::imgClose_Click();
}
