#include "ExplanationWindow.h"

#include "BrowserView.h"
#include "Controls.h"
#include "PumpUntil.h"
#include "mdlCommon.h"

#include <QLabel>

namespace {

// Places on the 450 x 240 background, in pixels.
constexpr QRect kCaptionArea(16, 6, 173, 25);
// The caption's place in that area, right of the title bar's picture.
constexpr QRect kCaption(20, 0, 153, 25);
constexpr QRect kPageArea(10, 42, 431, 191);

} // namespace

ExplanationWindow::ExplanationWindow(const QString& background)
    : SkinnedDialogBase(Options{background, true}) {
    const CaptionBar caption = CreateCaptionBar(kCaptionArea, kCaption);
    picCaption = caption.picCaption;
    lblCaption = caption.lblCaption;
    webMain = CreatePageView(kPageArea);
    // The view shows the page written into it and goes nowhere else: a link in a course's text
    // would leave the learner in a page too small to read, without a way back.
    connect(webMain, &platform::BrowserView::BeforeNavigate2, this,
            [](const QUrl&, bool& cancel) { cancel = true; });
    imgClose->raise();
}

void ExplanationWindow::LoadWindow() {
    LoadSkin();
    show();
    SetDefaultValue();
}

void ExplanationWindow::DefaultPressed() {
    imgClose_Click();
}

QString ExplanationWindow::Page(const QString& style, const QString& body, int plainPixels) {
    const QString division =
        style == QLatin1String("1")
            ? QStringLiteral(
                  "<div style='font-family: Arial; font-weight: bold; font-size: 18px; color: #0052CC; "
                  "line-height:200%;'>")
            : QStringLiteral(
                  "<div style='font-family: Arial; font-size: %1px; color: #0052CC; line-height:200%;'>")
                  .arg(plainPixels);
    return mdlCommon::GetHtmlFrame(QStringLiteral("HEADER"), QStringLiteral("#FFFFFF")) + division + body +
           QStringLiteral("</div>") + mdlCommon::GetHtmlFrame(QStringLiteral("FOOTER"), QString());
}

void ExplanationWindow::ShowPage(const QString& caption, const QString& page) {
    // Asked for again while it is open (the answer over the explanation), it comes to the front with
    // the keyboard, as it does when it opens.
    if (isVisible())
        mdlCommon::TakeKeyboard(this);
    webMain->hide();
    setWindowTitle(caption);
    platform::pumpPending();
    webMain->WriteDocument(page);
    webMain->show();
    platform::pumpPending();
}
