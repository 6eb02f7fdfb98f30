// The update window's event handlers: the download's events, the bar's shine and the dragging.
#include "LayeredWindow.h"
#include "MsgBox.h"
#include "PumpUntil.h"
#include "Twips.h"
#include "UpdateProgress.h"
#include "clsBindo.h"
#include "frmDownload.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>

void frmDownload::tmpDownloadClass_BindoDLStart() {
    LogStatus(QString::fromUtf8("下載中..."));
}

void frmDownload::tmpDownloadClass_BindoDLDone() {
    LogStatus(QString::fromUtf8("完成下載程序..."));
}

// A download is cancelled only when the learner closes the window (closeEvent): that ends the update
// without an error box.
void frmDownload::tmpDownloadClass_BindoDLCrash(qint32 BindoErrNum, const QString& BindoErrDescr,
                                                bool Cancelled) {
    if (Cancelled) {
        LogCancelled();
        return;
    }
    MsgBox("Err Number: " + QString::number(BindoErrNum) + "\nThe Bad Thing Was:\n" + BindoErrDescr, 48,
           "Error");
}

// Closing the window is the learner's one way to stop the update, such as a download that a slow host
// would draw out for hours while staying above the speed floor. The stop holds from the instant the
// window closes, whatever step the update is at: a running download ends there, one not yet begun
// asks the host for nothing, and the update goes the way of a cancelled download, which starts the
// old trainer again.
void frmDownload::closeEvent(QCloseEvent* event) {
    m_closeRequested = true;
    if (tmpDownloadClass)
        tmpDownloadClass->CancelDownload();
    SingleForm::closeEvent(event);
}

void frmDownload::tmpDownloadClass_BindoDLProg(qint32 BindoBytesIn, qint32 BindoTotalBytes) {
    if (!UpdateProgress::Applies(BindoBytesIn, BindoTotalBytes))
        return;
    const double frameWidth = TwipsGeometry(picProgress).width();
    ResizeTwips(picProgressInner, UpdateProgress::BarWidth(frameWidth, BindoBytesIn, BindoTotalBytes),
                TwipsGeometry(picProgressInner).height());
    lblPercent->setText(QString::number(UpdateProgress::Percent(BindoBytesIn, BindoTotalBytes)) + "%");
    platform::pumpPending();
}

// The shine lies inside the filled part, so it is seen only where the bar is filled.
void frmDownload::tmrProgressFlash_Timer() {
    const QRectF shine = TwipsGeometry(imgProgressFlash);
    MoveTwips(imgProgressFlash,
              UpdateProgress::NextShineLeft(shine.x(), TwipsGeometry(picProgress).width(), shine.width()),
              shine.y());
}

bool frmDownload::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgCaption && event->type() == QEvent::MouseButtonPress)
        imgCaption_MouseDown(static_cast<QMouseEvent*>(event));
    else if (watched == imgCaption && event->type() == QEvent::MouseMove)
        imgCaption_MouseMove();
    return SingleForm::eventFilter(watched, event);
}

void frmDownload::imgCaption_MouseDown(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (QWidget* grabber = mouseGrabber())
        grabber->releaseMouse();
    platform::beginWindowDrag(this, event);
}

void frmDownload::imgCaption_MouseMove() {
    if (QWidget* grabber = mouseGrabber())
        grabber->releaseMouse();
}
