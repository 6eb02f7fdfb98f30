#include "ExplanationWindow.h"

#include "BrowserView.h"
#include "Controls.h"
#include "PumpUntil.h"
#include "mdlCommon.h"

#include <QLabel>

namespace {

// Places on the 450 x 240 background, in pixels.
constexpr QRect kCaptionArea(16, 6, 173, 25);
constexpr QRect kPageArea(10, 42, 431, 191);

} // namespace

ExplanationWindow::ExplanationWindow(const QString& background)
    : SkinnedDialogBase(Options{background, true}) {
    // The caption lets presses through to the background, which drags the window.
    picCaption = new EventLabel(this);
    picCaption->setObjectName("picCaption");
    picCaption->setGeometry(kCaptionArea);
    picCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblCaption = new QLabel(picCaption);
    lblCaption->setObjectName("lblCaption");
    lblCaption->setGeometry(QRect(QPoint(20, 0), kCaptionArea.size() - QSize(20, 0)));
    lblCaption->setStyleSheet("color: #FFFFFF; font-weight: bold;");

    imgBackground->setGeometry(kPageArea);
    webMain = new platform::BrowserView(imgBackground);
    webMain->setObjectName("webMain");
    webMain->setGeometry(QRect(QPoint(0, 0), kPageArea.size()));
    // The view shows the page written into it and goes nowhere else: a link in a course's text
    // would leave the learner in a page too small to read, without a way back.
    connect(webMain, &platform::BrowserView::BeforeNavigate2, this,
            [](const QUrl&, bool& cancel) { cancel = true; });
    webMain->RestrictLocalFiles([] { return QStringList(); });
    imgClose->raise();
}

void ExplanationWindow::LoadWindow() {
    LoadSkin();
    show();
    SetDefaultValue();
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
    webMain->hide();
    lblCaption->setText(caption);
    platform::pumpPending();
    webMain->WriteDocument(page);
    webMain->show();
    platform::pumpPending();
}
