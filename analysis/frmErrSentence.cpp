/*
 * Shows stored sentences as a page inside a skinned window. The constructor creates the caption
 * and the page view, and Form_Load applies the skin, shows the window and sets its title.
 * ShowErrSentence then loads the sentences for a code, builds the page and writes it into the
 * view.
 */
#include "frmErrSentence.h"

#include "BrowserView.h"
#include "Controls.h"
#include "ErrSentencePage.h"
#include "PumpUntil.h"
#include "SharedState.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

// Places on the 450 x 300 background, in pixels.
constexpr QRect kCaptionBar(0, 0, 450, 34);
constexpr QRect kCaption(40, 8, 370, 20);
constexpr QRect kList(20, 44, 411, 233);
// The window's size before it takes its background's.
constexpr QSize kDesignSize(456, 344);

} // namespace

frmErrSentence::frmErrSentence()
    : SkinnedDialog(Options{"err_sentence_bg", true, &mdlCommon::SharedState::ErrSentenceFormOpen,
                            OpenFlagLife::LoadToCloseImage}) {
    setObjectName("frmErrSentence");

    const CaptionBar caption = CreateCaptionBar(kCaptionBar, kCaption);
    picCaption = caption.picCaption;
    lblCaption = caption.lblCaption;

    // The list's own view takes no private links: the browser view refuses them by itself.
    webMain = CreatePageView(kList);
    // Later children stack above earlier ones and the caption bar spans the full width, so the
    // close image is brought to the top.
    imgClose->raise();
}

void frmErrSentence::Form_Load() {
    LoadSkin();
    show();
    SetDefaultValue();
}

void frmErrSentence::SetDefaultValue() {
    setWindowTitle(QString::fromUtf8("犯錯句子"));
}

QPoint frmErrSentence::PlaceOnScreen(const QRect& screen) {
    // Dividing the free space by 2 would centre the window; 1.2 moves it right and down. On a 1920
    // x 1080 screen the offset is 1464 / 1.2 = 1220 and 736 / 1.2, rounded to 613.
    return screen.topLeft() + QPoint(qRound((screen.width() - kDesignSize.width()) / 1.2),
                                     qRound((screen.height() - kDesignSize.height()) / 1.2));
}

void frmErrSentence::PlaceWindow() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(PlaceOnScreen(screen->geometry()));
}

void frmErrSentence::DefaultPressed() {
    imgClose_Click();
}

void frmErrSentence::ShowErrSentence(const QString& pErrCode) {
    webMain->hide();
    // Events are handled here while the view is hidden; when pumpPending returns false, no member
    // is touched afterwards.
    if (!platform::pumpPending())
        return;
    webMain->WriteDocument(
        ErrSentencePage::Build(ErrSentencePage::Load(mdlCommon::State.ConnUserData, pErrCode)));
    webMain->show();
    platform::pumpPending();
}

QString frmErrSentence::GetSentenceStyle(const QString& pSentence) {
    return ErrSentencePage::SentenceStyle(pSentence);
}
