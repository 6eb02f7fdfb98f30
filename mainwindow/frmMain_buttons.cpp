#include "Artwork.h"
#include "ButtonBarLayout.h"
#include "MenuCaption.h"
#include "PumpUntil.h"
#include "Twips.h"
#include "frmMain.h"

#include <QPainter>
#include <array>

using enum ButtonBarLayout::Button;
using enum ButtonBarLayout::Look;

namespace {

constexpr qint32 kCaptionColor = 0x573A;
const QString kOffBar = QStringLiteral("NONE");

const std::array<QString, ButtonBarLayout::ButtonCount> kCaptions = {
    QStringLiteral("系統設定"), QStringLiteral("學習進度"),
    QStringLiteral("犯錯記錄"), QStringLiteral("題目搜尋"),
    QStringLiteral("重做本題"), QStringLiteral("開始"),
    QStringLiteral("朗讀本句"), QStringLiteral("本題解答"),
    QStringLiteral("本題解說"), QString(),
    QStringLiteral("結束離開")};

// The icon of a function button: its picture stretched to its size, drawn as it is also while the
// button is greyed (the greyed look comes from the greyed picture, not from the style).
class MenuIcon : public EventLabel {
public:
    using EventLabel::EventLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(rect(), pixmap());
    }
};

// The background set of the current button-image mode.
const QPixmap* backgroundSet(const frmMain& form) {
    return ButtonBarLayout::usesLargeBackground(form.ButtonImageMode) ? form.imgMenusBtn
                                                                      : form.imgMenusSmallBtn;
}

QSizeF twipsSize(const QPixmap& picture) {
    return {PixelsToTwips(picture.width()), PixelsToTwips(picture.height())};
}

// The icon of a button that is not greyed: the Pause icon on the Start button while the game ticks.
const QPixmap& activeIcon(const frmMain& form, int index) {
    if (index == StartButton && form.tmrFallControl->isActive())
        return form.imgOnGame[1];
    return form.imgMenusPic[index];
}

// Puts the icon and the caption of a button where its face has them, resting or pressed.
void placeFace(frmMain& form, int index, bool pressed) {
    const QSizeF button = TwipsGeometry(form.picMenus[index]).size();
    const QSizeF caption = TwipsGeometry(form.lblMenus[index]).size();
    const std::optional<ButtonBarLayout::Face> face =
        pressed ? ButtonBarLayout::pressedFace(form.ButtonImageMode, button, caption)
                : ButtonBarLayout::face(form.ButtonImageMode, button, caption);
    if (!face)
        return;
    SetTwipsGeometry(form.imgMenus[index], face->icon);
    form.imgMenus[index]->setVisible(face->iconVisible);
    MoveTwips(form.lblMenus[index], face->caption.x(), face->caption.y());
}

void layOutButtonBar(frmMain& form) {
    // Hidden while 33 controls move, so that no half-arranged bar is seen.
    form.picMenu->hide();
    for (int i = 0; i < ButtonBarLayout::ButtonCount; ++i) {
        if (i != UncaptionedButton)
            SetMenuCaption(form.lblMenus[i], kCaptions[i]);
    }

    for (int i = 0; i < ButtonBarLayout::ButtonCount; ++i) {
        EventLabel* button = form.picMenus[i];
        EventLabel* icon = form.imgMenus[i];
        EventLabel* caption = form.lblMenus[i];
        SetCaptionColor(caption, ColorFromBgr(kCaptionColor));
        icon->setPicture(form.imgMenusPic[i]);
        button->setEnabled(true);
        caption->setEnabled(true);
        button->setVisible(button->Tag != kOffBar);

        if (ButtonBarLayout::face(form.ButtonImageMode, twipsSize(backgroundSet(form)[RestLook]),
                                  TwipsGeometry(caption).size())) {
            button->setPicture(backgroundSet(form)[RestLook]);
            placeFace(form, i, false);
        }
    }

    form.PlaceBarControls();
    form.picMenu->show();
}

} // namespace

void frmMain::CreateButtonBar() {
    imgMenusBtn[RestLook] = Artwork("menu_button_normal");
    imgMenusBtn[PressedLook] = Artwork("menu_button_pressed");
    imgMenusBtn[HoverLook] = Artwork("menu_button_hover");
    imgMenusSmallBtn[RestLook] = Artwork("menu_small_normal");
    imgMenusSmallBtn[PressedLook] = Artwork("menu_small_pressed");
    imgMenusSmallBtn[HoverLook] = Artwork("menu_small_hover");
    imgOnGame[0] = Artwork("menu_pause_0");
    imgOnGame[1] = Artwork("menu_pause_1");

    for (int i = 0; i < ButtonBarLayout::ButtonCount; ++i) {
        imgMenusPic.append(Artwork(QStringLiteral("menu_icon_%1").arg(i)));
        imgMenusPicDisable.append(Artwork(QStringLiteral("menu_icon_%1_grey").arg(i)));

        auto* button = new EventLabel(picMenu);
        button->setAutoSize(true);
        button->setPicture(imgMenusBtn[RestLook]);
        MoveTwips(button, ButtonBarLayout::FirstButtonLeft, ButtonBarLayout::ButtonTop);

        auto* icon = new MenuIcon(button);
        // Mouse events on the icon belong to the button under it.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setPicture(imgMenusPic[i]);

        auto* caption = new EventLabel(button);
        caption->setAlignment(Qt::AlignCenter);

        const auto index = static_cast<qint16>(i);
        const auto pressed = [this, index](void (frmMain::*click)(qint16)) {
            return [this, index, click] { ActOnPress([this, index, click] { (this->*click)(index); }); };
        };
        connect(button, &EventLabel::Click, this, pressed(&frmMain::picMenus_Click));
        connect(button, &EventLabel::MouseDown, this, [this, index] { picMenus_MouseDown(index); });
        connect(button, &EventLabel::MouseMove, this, [this, index] { picMenus_MouseMove(index); });
        connect(button, &EventLabel::MouseUp, this, [this, index] { picMenus_MouseUp(index); });
        connect(button, &EventLabel::MouseLeave, this, [this, index] { picMenus_MouseLeave(index); });
        connect(caption, &EventLabel::Click, this, pressed(&frmMain::lblMenus_Click));
        connect(caption, &EventLabel::MouseDown, this, [this, index] { lblMenus_MouseDown(index); });
        connect(caption, &EventLabel::MouseMove, this, [this, index] { lblMenus_MouseMove(index); });
        connect(caption, &EventLabel::MouseUp, this, [this, index] { lblMenus_MouseUp(index); });

        picMenus.append(button);
        imgMenus.append(icon);
        lblMenus.append(caption);
    }
    picMenus[UncaptionedButton]->Tag = kOffBar;
}

void frmMain::ActOnPress(const std::function<void()>& action) {
    const platform::PressGuard press(m_pressActing);
    if (press.acts())
        action();
}

ButtonBarLayout::BarPlan frmMain::PlanButtonBar(double barWidth) const {
    ButtonBarLayout::BarInput in;
    in.barWidth = barWidth;
    for (const EventLabel* button : picMenus) {
        in.widths.append(TwipsGeometry(button).width());
        in.onBar.append(button->Tag != kOffBar);
    }
    in.buttonHeight = TwipsGeometry(picMenus[SettingsButton]).height();
    const QPixmap& modeButton = ButtonBarLayout::usesLargeBackground(ButtonImageMode)
                                    ? imgGameTypeOff[0]
                                    : imgMenusSmallBtn[RestLook];
    in.modeButton = twipsSize(modeButton);
    in.timeWidth = TwipsGeometry(lblTimer).width();
    in.mode = ButtonImageMode;
    return ButtonBarLayout::plan(in);
}

void frmMain::PlaceBarControls() {
    const bool wasCompact = m_barPlan.compactModeButtons;
    m_barPlan = PlanButtonBar(TwipsGeometry(picMenu).width());
    for (int i = 0; i < picMenus.size(); ++i) {
        if (const std::optional<QPointF>& place = m_barPlan.buttons.value(i))
            MoveTwips(picMenus[i], place->x(), place->y());
    }
    ResizeTwips(picMenu, TwipsGeometry(picMenu).width(), m_barPlan.height);
    // Mode buttons that turn compact, or back, take the other faces.
    if (m_barPlan.compactModeButtons != wasCompact)
        SetGameTypeButtons(ModeButtonIndex(), RestLook);
    else
        PlaceGameTypeButtons();
}

void frmMain::SetMenuButtons(ButtonBarLayout::Button pIndex, ButtonBarLayout::Look pStyle) {
    picMenus[UncaptionedButton]->Tag = kOffBar;
    if (pIndex == WholeBar) {
        layOutButtonBar(*this);
        return;
    }
    // No button (NoButton), and any other number or look outside the bar's, draws nothing.
    if (pIndex < 0 || pIndex >= ButtonBarLayout::ButtonCount || pStyle < RestLook || pStyle > ActiveLook)
        return;

    EventLabel* button = picMenus[pIndex];
    const QPixmap* backgrounds = backgroundSet(*this);
    switch (pStyle) {
    case GreyedLook:
        button->setPicture(backgrounds[RestLook]);
        imgMenus[pIndex]->setPicture(imgMenusPicDisable[pIndex]);
        button->setEnabled(false);
        lblMenus[pIndex]->setEnabled(false);
        break;
    case ActiveLook:
        button->setPicture(backgrounds[RestLook]);
        imgMenus[pIndex]->setPicture(activeIcon(*this, pIndex));
        button->setEnabled(true);
        lblMenus[pIndex]->setEnabled(true);
        break;
    default:
        // A greyed button does not light up under the mouse.
        if (!button->isEnabledTo(picMenu))
            return;
        button->setPicture(backgrounds[pStyle]);
        imgMenus[pIndex]->setPicture(activeIcon(*this, pIndex));
        break;
    }
    // Painted at once, also when the caller goes on with long work.
    platform::pumpPending();
}

// Any mouse button gives the pressed look; only the left one's click acts. The icon and caption
// move before the look is painted: painting lets events through, and a quick click's release,
// handled there, must find them pressed to put them back.
void frmMain::picMenus_MouseDown(qint16 Index) {
    placeFace(*this, Index, true);
    SetMenuButtons(static_cast<ButtonBarLayout::Button>(Index), PressedLook);
    platform::pumpPending();
}

void frmMain::picMenus_MouseUp(qint16 Index) {
    placeFace(*this, Index, false);
    SetMenuButtons(static_cast<ButtonBarLayout::Button>(Index), HoverLook);
    platform::pumpPending();
}

void frmMain::picMenus_MouseMove(qint16 Index) {
    const auto button = static_cast<ButtonBarLayout::Button>(Index);
    if (HoverMenuIndex == button || !lblMenus[button]->isEnabledTo(picMenus[button]))
        return;
    SetMenuButtons(HoverMenuIndex, RestLook);
    SetMenuButtons(button, HoverLook);
    HoverMenuIndex = button;
}

void frmMain::picMenus_MouseLeave(qint16 Index) {
    const auto button = static_cast<ButtonBarLayout::Button>(Index);
    SetMenuButtons(button, RestLook);
    if (HoverMenuIndex == button)
        HoverMenuIndex = NoButton;
}

void frmMain::lblMenus_MouseDown(qint16 Index) {
    picMenus_MouseDown(Index);
}

void frmMain::lblMenus_MouseMove(qint16 Index) {
    picMenus_MouseMove(Index);
}

void frmMain::lblMenus_MouseUp(qint16 Index) {
    picMenus_MouseUp(Index);
}
