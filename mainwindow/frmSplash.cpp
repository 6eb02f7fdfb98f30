/*
 * Shows the splash picture with the version text, fading it in and out by one timer that adds a
 * signed step to the window's alpha. Form_Load starts the fade and keeps handling events until it
 * has finished or the window is gone. Closing only turns the step negative; the tick that brings
 * the alpha down to zero unloads the window.
 */
#include "frmSplash.h"

#include "Artwork.h"
#include "Controls.h"
#include "PumpUntil.h"
#include "Twips.h"
#include "VersionCheck.h"
#include "WindowKeys.h"
#include "mdlCommon.h"
#include "mdlSkin.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int kFadeInterval = 10;
constexpr int kHideDelay = 2500;
// Fading in from 0 to 240 takes 8 ticks; fading out from 240 takes 12.
constexpr qint16 kFadeInStep = 30;
constexpr qint16 kFadeOutStep = -20;

} // namespace

frmSplash::frmSplash()
    : SingleForm(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("frmSplash");
    imgSplash = Artwork("splash");

    picBG = new EventLabel(this);
    picBG->setObjectName("picBG");
    connect(picBG, &EventLabel::Click, this, &frmSplash::picBG_Click);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName("lblVersion");
    lblVersion->setGeometry(TwipsRect(300, 390, 3300, 255));
    QFont font("Arial");
    font.setPointSizeF(9.75);
    lblVersion->setFont(font);
    lblVersion->setStyleSheet("color: #FFFFFF; background: transparent;");

    tmrTransparentForm = new QTimer(this);
    tmrTransparentForm->setInterval(kFadeInterval);
    connect(tmrTransparentForm, &QTimer::timeout, this, &frmSplash::tmrTransparentForm_Timer);

    tmrHide = new QTimer(this);
    tmrHide->setInterval(kHideDelay);
    connect(tmrHide, &QTimer::timeout, this, &frmSplash::tmrHide_Timer);
}

void frmSplash::Form_Load() {
    move(TwipsToPixels(-20000), y());
    lblVersion->setText(QString::fromUtf8("軟體版本 : ") + VersionCheck::RunningVersion());

    picBG->setPicture(imgSplash);
    picBG->setGeometry(QRect(QPoint(0, 0), imgSplash.size()));
    setFixedSize(picBG->size());
    mdlCommon::CenterForm(this);

    // The alpha is applied before show(), so that the window does not flash up opaque before the
    // first tick.
    m_alpha = 0;
    m_step = kFadeInStep;
    m_maximum = 240;
    m_fadeInFinished = false;
    mdlSkin::SetFormAlpha(this, m_alpha);

    show();
    platform::pumpPending();
    tmrTransparentForm->start();

    // A click may close the window before it is fully shown; it is then gone when the wait ends.
    const QPointer<frmSplash> self(this);
    platform::pumpUntil([self] { return !self || !exists() || self->m_fadeInFinished; });
}

void frmSplash::Show() {
    if (exists()) {
        mdlCommon::TakeKeyboard(&instance());
        return;
    }
    instance();
}

// Returns before the window is gone. During the fade-in it turns the fade round where it stands:
// from 90 the ticks give 70, 50, 30 and 10, and the next one unloads.
void frmSplash::closeForm() {
    m_step = kFadeOutStep;
    // A second request while fading out leaves the fade's pace as it is.
    if (!tmrTransparentForm->isActive())
        tmrTransparentForm->start();
}

void frmSplash::picBG_Click() {
    closeForm();
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || WindowKeys::IsEnter(event)) {
        closeForm();
        return;
    }
    SingleForm::keyPressEvent(event);
}

void frmSplash::tmrHide_Timer() {
    closeForm();
}

void frmSplash::tmrTransparentForm_Timer() {
    m_alpha = static_cast<qint16>(m_alpha + m_step);
    // The clamped maximum still has to be applied, so this branch stops the timer without
    // returning.
    if (m_alpha >= m_maximum) {
        m_alpha = m_maximum;
        tmrTransparentForm->stop();
        m_fadeInFinished = true;
    }
    if (m_alpha > 0) {
        mdlSkin::SetFormAlpha(this, m_alpha);
        platform::pumpPending();
        return;
    }
    m_alpha = 0;
    // Stopped first, so that no further tick comes for a window being unloaded.
    tmrTransparentForm->stop();
    unload();
}
