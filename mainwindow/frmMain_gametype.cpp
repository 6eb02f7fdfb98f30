#include "Artwork.h"
#include "BrowserView.h"
#include "ButtonBarLayout.h"
#include "DataRoot.h"
#include "GameTypeDescription.h"
#include "MenuCaption.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "Twips.h"
#include "frmMain.h"

#include <QEvent>
#include <QPainter>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <optional>

using mdlCommon::State;

namespace {

constexpr int kModeCount = 3;
// The mode buttons stand 60 twips inside the top bar; their left edges come from the bar's layout.
constexpr double kButtonTop = 60;
constexpr qint32 kCaptionColor = 0x40C0;
// In the small modes the caption starts this far from the button's left edge.
constexpr double kSmallCaptionLeft = 200;

const char* const kCaptions[kModeCount] = {"玩法(A)", "玩法(B)", "玩法(C)"};
const char* const kToolTips[kModeCount] = {"俄羅斯方塊", "移形換影", "靈光一閃"};

// The description view: its size and its distance from the exercise area's left and bottom edges.
constexpr double kDescriptionWidth = 6000;
constexpr double kDescriptionHeight = 4500;
constexpr double kDescriptionMargin = 100;

// Runs an action whenever the watched control has been resized.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QWidget* watched, std::function<void()> onResize)
        : QObject(watched), m_onResize(std::move(onResize)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize)
            m_onResize();
        return false;
    }

private:
    std::function<void()> m_onResize;
};

QSizeF twipsSize(const QWidget* control) {
    return TwipsGeometry(control).size();
}

// Where a mode button's (empty) image and its caption go. The large mode is laid out as the
// function buttons are; the small modes put the caption at a fixed left edge.
std::optional<ButtonBarLayout::Face> modeButtonFace(qint16 mode, QSizeF button, QSizeF caption) {
    std::optional<ButtonBarLayout::Face> face = ButtonBarLayout::face(mode, button, caption);
    if (face && mode != ButtonBarLayout::LargeButtons)
        face->caption.setX(kSmallCaptionLeft);
    return face;
}

// A large button face: the background with the mode's icon drawn where the button's image lies.
QPixmap withIcon(const QPixmap& background, const QPixmap& icon, const QRectF& iconTwips) {
    QPixmap face = background;
    QPainter painter(&face);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(TwipsRect(iconTwips.x(), iconTwips.y(), iconTwips.width(), iconTwips.height()), icon);
    return face;
}

} // namespace

void frmMain::CreateGameTypeButtons() {
    for (int i = 0; i < kModeCount; ++i) {
        auto* button = new EventLabel(picMenu);
        button->setObjectName(QStringLiteral("picGameType"));
        button->setAutoSize(true);
        MoveTwips(button, ButtonBarLayout::modeButtonLefts(0, {})[i], kButtonTop);

        auto* image = new EventLabel(button);
        image->setScaledContents(true);
        // Mouse events on the image belong to the button under it.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);

        auto* caption = new EventLabel(button);
        caption->setObjectName(QStringLiteral("lblGameType"));
        caption->setAlignment(Qt::AlignCenter);
        SetMenuCaption(caption, QString::fromUtf8(kCaptions[i]));

        const auto index = static_cast<qint16>(i);
        connect(button, &EventLabel::Click, this,
                [this, index] { ActOnPress([this, index] { picGameType_Click(index); }); });
        connect(button, &EventLabel::MouseDown, this, [this, index] { picGameType_MouseDown(index); });
        connect(button, &EventLabel::MouseMove, this, [this, index] { picGameType_MouseMove(index); });
        connect(button, &EventLabel::MouseLeave, this, [this, index] { picGameType_MouseLeave(index); });
        connect(caption, &EventLabel::Click, this,
                [this, index] { ActOnPress([this, index] { lblGameType_Click(index); }); });
        connect(caption, &EventLabel::MouseDown, this, [this, index] { lblGameType_MouseDown(index); });
        connect(caption, &EventLabel::MouseMove, this, [this, index] { lblGameType_MouseMove(index); });

        picGameType << button;
        imgGameType << image;
        lblGameType << caption;
    }

    // The large faces carry the mode's icon at the place the large layout gives the image.
    const QPixmap off = Artwork(QStringLiteral("game_type_off"));
    const QSizeF buttonSize(PixelsToTwips(off.width()), PixelsToTwips(off.height()));
    for (int i = 0; i < kModeCount; ++i) {
        const QRectF icon =
            modeButtonFace(ButtonBarLayout::LargeButtons, buttonSize, twipsSize(lblGameType[i]))->icon;
        const QPixmap picture = Artwork(QStringLiteral("game_type_icon_%1").arg(i));
        imgGameTypeOff[i] = withIcon(off, picture, icon);
        imgGameTypeOn[i] = withIcon(Artwork(QStringLiteral("game_type_on")), picture, icon);
        imgGameTypeOver[i] = withIcon(Artwork(QStringLiteral("game_type_over")), picture, icon);
        picGameType[i]->setPicture(imgGameTypeOff[i]);
    }

    // Compact mode buttons: the small backgrounds drawn at the compact size.
    const QSize compact(TwipsToPixels(ButtonBarLayout::CompactModeButton.width()),
                        TwipsToPixels(ButtonBarLayout::CompactModeButton.height()));
    for (int look = 0; look < 3; ++look)
        imgGameTypeCompact[look] =
            imgMenusSmallBtn[look].scaled(compact, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_barPlan = PlanButtonBar(TwipsGeometry(picMenu).width());

    picTemp = new EventLabel(picMainArea);
    picTemp->setPicture(Artwork(QStringLiteral("game_decoration")));
    picTemp->hide();

    webGameTypeDesc = new platform::BrowserView(picMainArea);
    webGameTypeDesc->setObjectName(QStringLiteral("webGameTypeDesc"));
    webGameTypeDesc->hide();

    // The decoration and the description stay at the area's lower edge when the area is resized.
    new ResizeWatcher(picMainArea, [this] {
        if (m_mainAreaDecorated)
            PaintMainAreaDecoration();
        if (webGameTypeDesc->isVisibleTo(picMainArea))
            PlaceGameTypeDescription();
    });
}

void frmMain::SetGameTypeButtons(qint16 pIndex, ButtonBarLayout::Look pStyle) {
    PlaceGameTypeButtons();
    for (int i = 0; i < kModeCount; ++i) {
        EventLabel* button = picGameType[i];
        EventLabel* caption = lblGameType[i];
        SetMenuCaption(caption, QString::fromUtf8(kCaptions[i]));
        caption->setToolTip(QString::fromUtf8(kToolTips[i]));
        SetCaptionColor(caption, ColorFromBgr(kCaptionColor));
        button->setToolTip(caption->toolTip());
        button->setEnabled(true);
        caption->setEnabled(true);

        const bool selected = i == ModeButtonIndex();
        if (const QPixmap* picture =
                ModeButtonPicture(i, selected ? ButtonBarLayout::PressedLook : ButtonBarLayout::RestLook))
            button->setPicture(*picture);
        // Compact mode buttons show their captions alone, centred.
        const std::optional<ButtonBarLayout::Face> face =
            m_barPlan.compactModeButtons
                ? ButtonBarLayout::face(ButtonBarLayout::CaptionOnly, twipsSize(button), twipsSize(caption))
                : modeButtonFace(ButtonImageMode, twipsSize(button), twipsSize(caption));
        if (!face)
            continue;
        SetTwipsGeometry(imgGameType[i], face->icon);
        imgGameType[i]->setVisible(face->iconVisible);
        MoveTwips(caption, face->caption.x(), face->caption.y());
    }

    if (pIndex < 0 || pIndex >= kModeCount)
        return;
    // Any look but the hover one is the selected look, which the pressed background shows.
    const bool hover = pStyle == ButtonBarLayout::HoverLook;
    if (const QPixmap* picture =
            ModeButtonPicture(pIndex, hover ? ButtonBarLayout::HoverLook : ButtonBarLayout::PressedLook))
        picGameType[pIndex]->setPicture(*picture);
}

const QPixmap* frmMain::ModeButtonPicture(int i, ButtonBarLayout::Look look) const {
    if (m_barPlan.compactModeButtons)
        return &imgGameTypeCompact[look];
    if (ButtonBarLayout::usesLargeBackground(ButtonImageMode)) {
        switch (look) {
        case ButtonBarLayout::PressedLook:
            return &imgGameTypeOn[i];
        case ButtonBarLayout::HoverLook:
            return &imgGameTypeOver[i];
        default:
            return &imgGameTypeOff[i];
        }
    }
    if (ButtonImageMode == ButtonBarLayout::SmallButtons || ButtonImageMode == ButtonBarLayout::CaptionOnly)
        return &imgMenusSmallBtn[look];
    return nullptr;
}

void frmMain::PlaceGameTypeButtons() {
    for (int i = 0; i < kModeCount; ++i)
        MoveTwips(picGameType[i], m_barPlan.modeButtons[i].x(), m_barPlan.modeButtons[i].y());
    const QPointF time = m_barPlan.timeDisplay;
    MoveTwips(lblTimer, time.x(), time.y());
    MoveTwips(picTimeProgress, time.x(), time.y() + ButtonBarLayout::TimeBarDrop);
}

void frmMain::ClearMainArea() {
    m_mainAreaDecorated = false;
    picMainArea->clear();
}

void frmMain::PaintMainAreaDecoration() {
    m_mainAreaDecorated = true;
    const QSize area = picMainArea->size();
    if (area.isEmpty()) {
        picMainArea->clear();
        return;
    }
    QPixmap canvas(area);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    const QSize decoration = picTemp->size();
    painter.drawPixmap(QPoint(area.width() - decoration.width(), area.height() - decoration.height()),
                       picTemp->pixmap(), QRect(QPoint(0, 0), decoration));
    painter.end();
    picMainArea->setPixmap(canvas);
}

void frmMain::PlaceGameTypeDescription() {
    // An area lower than the description keeps it inside, its heading in sight.
    const double areaHeight = TwipsGeometry(picMainArea).height();
    const double height = std::clamp(areaHeight - 2 * kDescriptionMargin, 0.0, kDescriptionHeight);
    SetTwipsGeometry(webGameTypeDesc, QRectF(kDescriptionMargin, areaHeight - height - kDescriptionMargin,
                                             kDescriptionWidth, height));
}

qint16 frmMain::ModeButtonIndex() const {
    return static_cast<qint16>(m_session->mode() - ExerciseGame::FallingWords);
}

void frmMain::SetGameType() {
    m_session->ApplyMode();
}

void frmMain::ShowMode(ExerciseGame::Mode mode) {
    SetGameTypeButtons(ModeButtonIndex(), ButtonBarLayout::RestLook);

    // Only the timed modes show their time.
    switch (mode) {
    case ExerciseGame::FallingWords:
        lblTimer->hide();
        picTimeProgress->hide();
        break;
    case ExerciseGame::ReshuffledWords:
    case ExerciseGame::HiddenBlocks:
        lblTimer->show();
        picTimeProgress->show();
        break;
    }

    picTemp->setAutoSize(true);
    picTemp->setPicture(picTemp->pixmap());
    PaintMainAreaDecoration();

    webGameTypeDesc->hide();
    PlaceGameTypeDescription();
    platform::pumpPending();
    // The page names its pictures by their full local addresses, so it is written with a base in the
    // program's folder, which lets it load them.
    const QString programFolder = platform::appPath();
    webGameTypeDesc->WriteDocument(GameTypeDescription::Page(mode, programFolder),
                                   QUrl::fromLocalFile(programFolder + QStringLiteral("/ui/")));
    webGameTypeDesc->show();
    platform::pumpPending();
}

void frmMain::HideModeDescription() {
    webGameTypeDesc->hide();
    platform::pumpPending();
    PaintMainAreaDecoration();
}

bool frmMain::CourseLoaded() const {
    return treMain->topLevelItemCount() > 0;
}

void frmMain::picGameType_Click(qint16 Index) {
    m_session->ChooseMode(static_cast<ExerciseGame::Mode>(ExerciseGame::FallingWords + Index));
}

void frmMain::picGameType_MouseDown(qint16 Index) {
    SetGameTypeButtons(Index, ButtonBarLayout::PressedLook);
}

void frmMain::picGameType_MouseMove(qint16 Index) {
    SetGameTypeButtons(Index, ButtonBarLayout::HoverLook);
}

void frmMain::picGameType_MouseLeave(qint16) {
    // The mode buttons show their rest looks again, the chosen mode's among them.
    SetGameTypeButtons(ModeButtonIndex(), ButtonBarLayout::RestLook);
}

void frmMain::lblGameType_Click(qint16 Index) {
    picGameType_Click(Index);
}

void frmMain::lblGameType_MouseDown(qint16 Index) {
    picGameType_MouseDown(Index);
}

void frmMain::lblGameType_MouseMove(qint16 Index) {
    picGameType_MouseMove(Index);
}
