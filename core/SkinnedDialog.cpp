/*
 * Takes a borderless window from load to unload with one timer that steps its alpha. The
 * constructor builds the child widgets; LoadSkin, run before the window is shown, sizes and places
 * it and starts the fade-in. The close image, Esc and a window-manager close all lead to
 * imgClose_Click, which makes the step negative, so that the same timer handler fades the window
 * out and then calls FadeOutEnded. By default that closes the window; a close() from the program
 * gets there without a fade.
 */
#include "SkinnedDialog.h"

#include "Artwork.h"
#include "BrowserView.h"
#include "Controls.h"
#include "LayeredWindow.h"
#include "WindowKeys.h"
#include "mdlCommon.h"
#include "mdlSkin.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>

namespace {

// The close image's distance from the background's top right corner, in pixels.
constexpr int kCloseMargin = 8;

} // namespace

SkinnedDialogBase::SkinnedDialogBase(const Options& options)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_options(options) {
    picBG = new EventLabel(this);
    picBG->setObjectName("picBG");
    picBG->setAutoSize(true);
    picBG->setPicture(Artwork(options.background));
    picBG->installEventFilter(this);
    connect(picBG, &EventLabel::MouseMove, this, &SkinnedDialogBase::picBG_MouseMove);

    // Each dialog places its content panel; until then it covers nothing.
    imgBackground = new EventLabel(this);
    imgBackground->setObjectName("imgBackground");
    imgBackground->resize(0, 0);
    connect(imgBackground, &EventLabel::MouseMove, this, &SkinnedDialogBase::imgBackground_MouseMove);

    imgClose = new EventLabel(this);
    imgClose->setObjectName("imgClose");
    imgClose->setAutoSize(true);
    imgClose->setPicture(Artwork("close_normal"));
    imgClose->setToolTip(QString::fromUtf8("關閉"));
    // The pictures are set before this, since the position comes from both widths: a background
    // 400 wide and an image 20 wide put it at x = 372.
    imgClose->move(picBG->width() - imgClose->width() - kCloseMargin, kCloseMargin);
    connect(imgClose, &EventLabel::Click, this, &SkinnedDialogBase::imgClose_Click);
    connect(imgClose, &EventLabel::MouseMove, this, &SkinnedDialogBase::imgClose_MouseMove);
    // Also when the pointer leaves the window straight from the close image.
    connect(imgClose, &EventLabel::MouseLeave, this, &SkinnedDialogBase::picButtonsResetImage);

    // Esc is the window's before any control sees it: a page view that is still loading its page
    // would drop it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &SkinnedDialogBase::EscapePressed);

    tmrTransparentForm = new QTimer(this);
    tmrTransparentForm->setInterval(kFadeInterval);
    connect(tmrTransparentForm, &QTimer::timeout, this, &SkinnedDialogBase::tmrTransparentForm_Timer);
}

SkinnedDialogBase::CaptionBar SkinnedDialogBase::CreateCaptionBar(const QRect& bar, const QRect& caption) {
    CaptionBar made;
    made.picCaption = new EventLabel(this);
    made.picCaption->setObjectName("picCaption");
    made.picCaption->setGeometry(bar);
    made.picCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    made.lblCaption = new QLabel(made.picCaption);
    made.lblCaption->setObjectName("lblCaption");
    made.lblCaption->setGeometry(caption);
    made.lblCaption->setStyleSheet("color: #FFFFFF; font-weight: bold;");
    made.lblCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label follows changes only: a title set before this call does not appear until the title
    // changes again.
    connect(this, &QWidget::windowTitleChanged, made.lblCaption, &QLabel::setText);
    return made;
}

platform::BrowserView* SkinnedDialogBase::CreatePageView(const QRect& panel) {
    imgBackground->setGeometry(panel);
    auto* view = new platform::BrowserView(imgBackground);
    view->setObjectName("webMain");
    view->setGeometry(QRect(QPoint(0, 0), panel.size()));
    view->RestrictLocalFiles([] { return QStringList(); });
    return view;
}

void SkinnedDialogBase::LoadSkin() {
    if (m_options.topmost)
        platform::setTopmost(this);
    picBG->move(0, 0);
    // The size is fixed before PlaceWindow, because centring needs the final size.
    setFixedSize(picBG->size());
    PlaceWindow();
    SetMouseIconHand();
    if (m_options.openFlag && m_options.openFlagLife == OpenFlagLife::LoadToCloseImage)
        mdlCommon::State.*m_options.openFlag = true;
    m_target = kTarget;
    m_alpha = 0;
    m_step = kFadeInStep;
    // Alpha 0 is applied before the window is shown, so that it does not appear opaque until the
    // first tick, 10 ms later at the earliest.
    mdlSkin::SetFormAlpha(this, m_alpha);
    tmrTransparentForm->start();
}

void SkinnedDialogBase::PlaceWindow() {
    mdlCommon::CenterForm(this);
}

void SkinnedDialogBase::FadeOutEnded() {
    // This close is not spontaneous, so closeEvent lets it through instead of starting another
    // fade.
    close();
}

void SkinnedDialogBase::SetMouseIconHand() {
    imgClose->setCursor(Qt::PointingHandCursor);
}

void SkinnedDialogBase::picButtonsResetImage() {
    imgClose->setPicture(Artwork("close_normal"));
}

void SkinnedDialogBase::imgClose_Click() {
    if (m_options.openFlag && m_options.openFlagLife == OpenFlagLife::LoadToCloseImage)
        mdlCommon::State.*m_options.openFlag = false;
    // The fade-out goes on from the current alpha, also in the middle of a fade-in. A second call
    // during it keeps the alpha and restarts the 10 ms interval.
    m_step = kFadeOutStep;
    tmrTransparentForm->start();
    // On its way out it no longer takes the main window's keyboard.
    mdlCommon::ReleaseMainForm(this);
}

void SkinnedDialogBase::imgClose_MouseMove() {
    imgClose->setPicture(Artwork("close_hover"));
}

void SkinnedDialogBase::imgBackground_MouseMove() {
    picButtonsResetImage();
}

void SkinnedDialogBase::picBG_MouseDown(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // mouseGrabber() covers the whole program, so the widget that lets go may belong to another
    // window.
    if (QWidget* grabber = mouseGrabber())
        grabber->releaseMouse();
    platform::beginWindowDrag(this, event);
}

void SkinnedDialogBase::picBG_MouseMove() {
    picButtonsResetImage();
    if (QWidget* grabber = mouseGrabber())
        grabber->releaseMouse();
}

void SkinnedDialogBase::tmrTransparentForm_Timer() {
    m_alpha = static_cast<qint16>(m_alpha + m_step);
    // Fading in, 30, 60 and so on reach 240 at the eighth tick, which stops the timer. Fading out
    // from there, the first tick gives 220, below the target, so the timer runs on to 0 at the
    // twelfth.
    if (m_alpha >= m_target) {
        m_alpha = m_target;
        tmrTransparentForm->stop();
    }
    if (m_alpha > 0) {
        mdlSkin::SetFormAlpha(this, m_alpha);
        return;
    }
    // The last step can overshoot: a fade-out begun at 90 runs 70, 50, 30, 10, -10, and the
    // negative value is not applied to the window.
    m_alpha = 0;
    tmrTransparentForm->stop();
    if (m_options.openFlag && m_options.openFlagLife == OpenFlagLife::OpenerToEndStep)
        mdlCommon::State.*m_options.openFlag = false;
    // This comes last, with the timer stopped and the flag cleared, because it may unload the
    // window.
    FadeOutEnded();
}

void SkinnedDialogBase::closeEvent(QCloseEvent* event) {
    // The window manager's close (Alt+F4) fades the window out as its close image does; the
    // program's own unloading closes it at once.
    if (event->spontaneous()) {
        // SingleForm gives up its instance only after an accepted close, so ignoring the event
        // keeps the window alive for the fade.
        event->ignore();
        imgClose_Click();
        return;
    }
    QWidget::closeEvent(event);
}

void SkinnedDialogBase::EscapePressed() {
    imgClose_Click();
}

void SkinnedDialogBase::keyPressEvent(QKeyEvent* event) {
    // An Enter that the focused control leaves alone (a button, a list) arrives here.
    if (WindowKeys::IsEnter(event)) {
        WindowKeys::PressEnter(this, [this] { DefaultPressed(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SkinnedDialogBase::eventFilter(QObject* watched, QEvent* event) {
    // The press is only observed: the result stays false, so picBG still receives the event.
    if (watched == picBG && event->type() == QEvent::MouseButtonPress)
        picBG_MouseDown(static_cast<QMouseEvent*>(event));
    return QWidget::eventFilter(watched, event);
}
