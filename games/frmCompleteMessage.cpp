#include "frmCompleteMessage.h"

#include "Artwork.h"
#include "Controls.h"
#include "CourseTree.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmMain.h"
#include "frmMediaPlayer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

using mdlCommon::State;

namespace {

// Places on the 450 x 300 background, in pixels.
constexpr QRect kCaptionStrip(16, 6, 173, 25);
constexpr QRect kCaption(24, 0, 149, 25);
constexpr QRect kIcon(22, 46, 55, 54);
constexpr QRect kMessage(26, 80, 405, 39);
constexpr QRect kBody(0, 36, 451, 265);
constexpr int kButtonLeft = 128;
constexpr int kButtonTop = 128;
constexpr int kButtonStep = 34;
constexpr QSize kButtonSize(201, 29);
// The window's size before it takes its background's.
constexpr QSize kDesignSize(456, 344);

const char* const kButtonCaptions[] = {"下題", "朗讀", "重做", "確認"};
enum Button : qint16 { Next, ReadAloud, Redo, Confirm };

constexpr qint16 kRedoButton = 4;
constexpr qint16 kStartButton = 5;
constexpr qint16 kExplainButton = 8;
const QString kQuizPrefix = QStringLiteral("QUIZ_");

QString UnitIdOf(const QTreeWidgetItem* node) {
    return node ? CourseTree::unitIdOf(node->data(0, frmMain::NodeKeyRole).toString()) : QString();
}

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
        connect(button, &QPushButton::clicked, this, [this, i] { cmdButtons_Click(i); });
        cmdButtons << button;
    }
    imgClose->raise();
}

void frmCompleteMessage::Form_Load() {
    LoadSkin();
    show();
    SetDefaultValue();
    cmdButtons[Next]->setFocus();
    if (frmMain::exists())
        frmMain::instance().setEnabled(false);
}

void frmCompleteMessage::SetDefaultValue() {
    lblCaption->setText(QString::fromUtf8("訊息"));
    for (qint16 i = 0; i < cmdButtons.size(); ++i)
        cmdButtons[i]->setText(QString::fromUtf8(kButtonCaptions[i]));
}

QPoint frmCompleteMessage::PlaceOnScreen(const QRect& screen) {
    return screen.topLeft() +
           QPoint((screen.width() - kDesignSize.width()) / 2, (screen.height() - kDesignSize.height()) / 2);
}

void frmCompleteMessage::PlaceWindow() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(PlaceOnScreen(screen->geometry()));
}

void frmCompleteMessage::FadeOutEnded() {
    close();
    if (frmMain::exists())
        frmMain::instance().setEnabled(true);
}

void frmCompleteMessage::EscapePressed() {
    cmdButtons_Click(Confirm);
}

void frmCompleteMessage::EnterPressed() {
    cmdButtons_Click(Confirm);
}

void frmCompleteMessage::cmdButtons_Click(qint16 Index) {
    // The window is on its way out: a second click (a double click on 重做) must not act again.
    if (!frmMain::exists() || step() == kFadeOutStep)
        return;
    frmMain& main = frmMain::instance();
    QTreeWidgetItem* selected = main.treMain->selectedItems().value(0);
    switch (Index) {
    case Next:
        NextQuestion();
        imgClose_Click();
        break;
    case ReadAloud:
        frmMediaPlayer::instance().PlaySound(UnitIdOf(selected));
        break;
    case Redo:
        State.CurrentUnitId = UnitIdOf(selected);
        main.picMenus_Click(kStartButton);
        imgClose_Click();
        break;
    case Confirm:
        imgClose_Click();
        break;
    default:
        break;
    }
}

void frmCompleteMessage::NextQuestion() {
    frmMain& main = frmMain::instance();
    const int selected = main.TreeNodeIndex(main.treMain->selectedItems().value(0));
    // The next exercise in the tree's order, units passed over. After the last one the exercise just
    // played stays.
    QTreeWidgetItem* next = nullptr;
    for (int i = selected + 1; QTreeWidgetItem* node = main.TreeNode(i); ++i) {
        if (node->data(0, frmMain::NodeKeyRole).toString().contains(kQuizPrefix)) {
            next = node;
            break;
        }
    }
    if (!next)
        return;
    // Selected only: the node's own handling (page, remembered node) does not run.
    main.treMain->setCurrentItem(next);
    main.treMain->scrollToItem(next);
    State.CurrentUnitId = UnitIdOf(next);
    // The status line names the exercise now in play and counts its unit, as a click on it would.
    const QString parentKey =
        next->parent() ? next->parent()->data(0, frmMain::NodeKeyRole).toString() : QString();
    State.ParentNodeKey = next->text(0).startsWith(QLatin1String("unit")) ? QString() : parentKey;
    main.SetStatusString(true, parentKey);
    main.picMenus_Click(kRedoButton);
    if (State.Settings.AutoExplain && State.CurrentNodeKey.left(4) == QLatin1String("QUIZ")) {
        main.picMenus_Click(kExplainButton);
        platform::pumpPending();
    }
}
