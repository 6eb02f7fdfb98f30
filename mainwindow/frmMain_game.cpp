#include "Artwork.h"
#include "BlockShape.h"
#include "ButtonBarLayout.h"
#include "FontMeasure.h"
#include "HintRowsLayout.h"
#include "MenuCaption.h"
#include "Random.h"
#include "SetupSettings.h"
#include "Twips.h"
#include "frmMain.h"
#include "mdlCommon.h"

#include <QCoreApplication>
#include <QMenu>
#include <QScrollBar>
#include <utility>

namespace {

constexpr int kHintFlashMs = 500;

// Hint green, as a 0x00BBGGRR number.
constexpr qint32 kHintGreen = 0x8000;

// The time display sits in the top bar right of the game-mode buttons, which place it; narrow
// enough to stay on a screen 1280 pixels wide in every button-image mode.
const QRectF kTimerPlace(16650, 60, 1000, 270);
const QRectF kTimeBarPlace(16650, 345, 1000, 90);

// The hint captions' left in the hint area; the rows' first lines are the hint rows' layout's.
constexpr double kHintCaptionLeft = 120;

// Element 0 of a control array: the hidden template whose font, colour and alignment the loaded
// elements start with. It is one text line high, as an auto-sized label with a caption would be.
EventLabel* makeTemplate(QWidget* parent, const QFont& font, const QPointF& place) {
    auto* label = new EventLabel(parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->hide();
    const double line = PixelsToTwips(label->fontMetrics().height());
    SetTwipsGeometry(label, QRectF(place, QSizeF(line, line)));
    return label;
}

// Wheel turns over a control scroll the bar instead, while it shows.
class WheelToScrollBar : public QObject {
public:
    explicit WheelToScrollBar(QScrollBar* bar) : QObject(bar), m_bar(bar) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel || m_bar->isHidden())
            return false;
        QCoreApplication::sendEvent(m_bar, event);
        return true;
    }

private:
    QScrollBar* m_bar;
};

} // namespace

void frmMain::CreateGameControls() {
    // The tick's interval comes from the settings file; the game control starts and stops it.
    tmrFallControl = new QTimer(this);
    tmrHintFlash = new QTimer(this);
    tmrHintFlash->setInterval(kHintFlashMs);

    lblTimer = new EventLabel(picMenu);
    lblTimer->setAlignment(Qt::AlignCenter);
    QFont timerFont = lblTimer->font();
    timerFont.setBold(true);
    lblTimer->setFont(timerFont);
    SetForeColor(lblTimer, QColor(192, 57, 43));
    lblTimer->setText(mdlCommon::FormatSeconds(0));
    SetTwipsGeometry(lblTimer, kTimerPlace);
    lblTimer->hide();

    picTimeProgress = new EventLabel(picMenu);
    SetBackColor(picTimeProgress, QColor(0xE4, 0xDD, 0xBE));
    SetTwipsGeometry(picTimeProgress, kTimeBarPlace);
    picTimeProgress->hide();
    imgTimeProgressInner = new EventLabel(picTimeProgress);
    SetBackColor(imgTimeProgressInner, QColor(0xF0, 0x8A, 0x24));
    SetTwipsGeometry(imgTimeProgressInner, QRectF(0, 0, kTimeBarPlace.width(), kTimeBarPlace.height()));

    // Word blocks: the rounded shape first, so that the word lies in front of it.
    auto* shape = new BlockShape(picMainArea);
    shape->setColor(ColorFromBgr(SetupSettings::Defaults().BlockColor));
    shape->hide();
    imgSelect.append(shape);

    QFont wordFont(QStringLiteral("Arial"), 18);
    wordFont.setBold(true);
    EventLabel* word = makeTemplate(picMainArea, wordFont, QPointF(200, 200));
    // The words stand on their labels' lower edge: a stop written larger than the words of its row,
    // in a label of the row's height, keeps to the row's line and shows whole.
    word->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    SetForeColor(word, Qt::white);
    lblSelect.append(word);
    lblSelectB.append(makeTemplate(picMainArea, wordFont, QPointF(200, 200)));
    SetTwipsGeometry(shape, TwipsGeometry(word).adjusted(-50, -50, 50, 50));

    // Hint rows: the upper row 150 and the lower row 540 twips from the top of the hint area, each
    // behind its caption, in a band of its own that scrolls when the area cannot show all of it (the
    // wheel over the band or its caption turns its scroll bar). The band holds the row's lines only,
    // so that a line scrolled past its top is gone whole; the caption, a little higher than the
    // band's first line, stands over the band's edge in the hint area.
    for (const auto& [name, top] : {std::pair{"hint_caption_upper", HintRowsLayout::kUpperTop},
                                    std::pair{"hint_caption_lower", HintRowsLayout::kLowerTop}}) {
        auto* band = new EventLabel(picHint);
        picHintRow.append(band);
        auto* bar = new QScrollBar(Qt::Vertical, band);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] { PlaceHintRows(); });
        auto* wheel = new WheelToScrollBar(bar);
        band->installEventFilter(wheel);
        vsbHintRow.append(bar);
        auto* caption = new EventLabel(picHint);
        caption->installEventFilter(wheel);
        caption->setAutoSize(true);
        caption->setPicture(Artwork(QString::fromLatin1(name)));
        MoveTwips(caption, kHintCaptionLeft, top + HintRowsLayout::kCaptionRaise);
        imgHintCap.append(caption);
    }
    QFont hintFont = picHint->font();
    hintFont.setPointSizeF(HintRowsLayout::kDesignPoints);
    EventLabel* upper = makeTemplate(picHint, hintFont, QPointF(1200, HintRowsLayout::kUpperTop));
    EventLabel* lower = makeTemplate(picHint, hintFont, QPointF(1200, HintRowsLayout::kLowerTop));
    for (EventLabel* row : {upper, lower}) {
        SetForeColor(row, ColorFromBgr(kHintGreen));
        // A hint broken into lines reads from their left edge; a hint of one line stands in the middle
        // of its label, as measured.
        row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row->setIndent(kHintPaddingPixels / 2);
    }
    lblHintU.append(upper);
    lblHintD.append(lower);

    m_measure = FontMeasure(wordFont, hintFont);
    m_session = std::make_unique<ExerciseSession>(*this, mdlCommon::State.Settings, &platform::Random::next,
                                                  m_measure);

    connect(tmrFallControl, &QTimer::timeout, this, &frmMain::tmrFallControl_Timer);
    connect(tmrHintFlash, &QTimer::timeout, this, &frmMain::tmrHintFlash_Timer);
}

void frmMain::StartGameProcess(const QString& pSwitch) {
    if (pSwitch == QLatin1String("OFF"))
        m_session->Stop();
    else
        m_session->Toggle();
}

void frmMain::SetGameTime() {
    m_session->SetGameTime();
}

void frmMain::EnableGameMenus(bool pEnabled) {
    for (QMenu* menu : {mnuFile, mnuSetup, mnuHelp}) {
        if (menu)
            menu->setEnabled(pEnabled);
    }
}

// ---- The controls of play ------------------------------------------------------------------------

void frmMain::ShowStartButton(bool running) {
    constexpr ButtonBarLayout::Button start = ButtonBarLayout::StartButton;
    SetMenuCaption(lblMenus[start], running ? QStringLiteral("暫停") : QStringLiteral("開始"));
    // A greyed Start (a unit chosen, a page shown) keeps its greyed icon, so that it never looks
    // ready while it takes no click.
    const bool greyed = !picMenus[start]->isEnabled();
    imgMenus[start]->setPicture(running  ? imgOnGame[1]
                                : greyed ? imgMenusPicDisable[start]
                                         : imgMenusPic[start]);
    // The phase the start-button blink goes on from.
    imgMenus[start]->Tag = running ? QStringLiteral("11") : QStringLiteral("1");
}

void frmMain::RestartStartBlink() {
    imgMenus[ButtonBarLayout::StartButton]->Tag = QStringLiteral("0");
}

bool frmMain::Ticking() const {
    return tmrFallControl->isActive();
}

void frmMain::StartTicks() {
    tmrFallControl->start();
}

void frmMain::StopTicks() {
    tmrFallControl->stop();
}

void frmMain::SetTickInterval(int milliseconds) {
    tmrFallControl->setInterval(milliseconds);
}

void frmMain::StartHintFlash() {
    tmrHintFlash->start();
}

void frmMain::EnableBlocks(bool enabled) {
    picMainArea->setEnabled(enabled);
}
