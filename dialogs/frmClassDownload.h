#pragma once

#include "SkinnedDialog.h"

#include <QPointer>

class EventLabel;
class QLabel;
class QUrl;
class ShineProgress;
class clsBindo;
namespace platform {
class BrowserView;
}

// The course download window: the course service's page for this installation, whose "cmd:" links
// download a course package with a progress bar, check its signature and hand it to the main
// window's installation. It takes turns with the course chooser (frmClassSelect::ShowChooser): when
// it has done its part, by a download or by its close image, the chooser follows.
class frmClassDownload : public SkinnedDialog<frmClassDownload> {
    Q_OBJECT
public:
    frmClassDownload();
    void Form_Load();
    void SetDefaultValue();

    EventLabel* picCaption = nullptr;
    QLabel* lblCaption = nullptr;
    platform::BrowserView* webMain = nullptr;
    QWidget* picProgressPanel = nullptr;
    QLabel* lblProgressMessage = nullptr;
    QLabel* lblPercent = nullptr;
    ShineProgress* progress = nullptr; // picProgress, picProgressInner, imgProgressFlash, tmrProgressFlash
    QPointer<clsBindo> tmpDownloadClass;

    // Downloads url and its signature to localFile, checks the signature and installs the package.
    // Succeeded: this window is closed before the installation. Failed or refused: no file is left,
    // the learner is told why (unless the learner ended the download) and the window takes input
    // again.
    void StartDownloadProc(const QString& url, const QString& localFile);

    void webMain_BeforeNavigate2(const QUrl& URL, bool& Cancel);
    // The close image and the window manager's close end a running download, which then counts as
    // failed, and the window goes once it has ended; otherwise they do nothing while a link is
    // followed.
    void imgClose_Click() override;
    void tmpDownloadClass_BindoDLProg(qint32 BindoBytesIn, qint32 BindoTotalBytes);
    void tmpDownloadClass_BindoDLCrash(qint32 BindoErrNum, const QString& BindoErrDescr, bool Cancelled);

    // The window's turn: shown modally (loaded first when needed; a window that was only hidden
    // comes back as it was left) until it hands over to the chooser or goes away. True when the
    // chooser is to follow. An installation without a course service only tells the learner so.
    static bool ShowTurn();
    // A download failed and the chooser was shown over this window, which waits behind it.
    static bool IsOpen();
    // The chooser that followed a reinstallation has closed: the main window is given back.
    static void ChooserClosed();

protected:
    void FadeOutEnded() override;
    // Esc closes the window as its close image does, but leaves a running download alone.
    void EscapePressed() override;

private:
    // What a download link asks for, once the view has refused to go there.
    void FollowLink(const QString& code, bool reinstall);
    // True when the package arrived and its signature verified; otherwise failureMessage names the
    // message that tells why ("" when there is nothing to tell).
    bool DownloadAndCheck(const QString& url, const QString& localFile, QString& failureMessage);
    void SetDownloading(bool downloading);
    void TellFailure(const QString& messageId);

    bool m_followingLink = false;
    bool m_closeRequested = false; // during the download that runs
    qint32 m_endStatus = 0;        // of the last download that failed
    static inline bool s_chooserNext = false;
    static inline bool s_enableMainAfterChooser = false;
};
