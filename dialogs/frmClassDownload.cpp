#include "frmClassDownload.h"

#include "BrowserView.h"
#include "Controls.h"
#include "CourseDownload.h"
#include "DownloadHost.h"
#include "Downloader.h"
#include "InstallSettings.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "ShineProgress.h"
#include "Signature.h"
#include "Twips.h"
#include "clsBindo.h"
#include "frmMessage.h"
#include "mdlCommon.h"
#include "mdlSkin.h"

#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QUrl>
#include <memory>

using mdlCommon::State;

namespace {

// Places on the 640 x 480 background, in pixels.
constexpr QRect kCaptionBar(0, 0, 640, 34);
constexpr QRect kCaption(40, 8, 560, 20);
constexpr QRect kPage(12, 46, 616, 422);
constexpr QRect kProgressPanel(110, 190, 420, 96);
constexpr QRect kProgressMessage(20, 16, 380, 20);
constexpr QRect kPercent(376, 44, 40, 18);
// The bar in twips: W = 5250, whose filled part stops 15 twips short of either side.
const QRectF kProgressBar(300, 660, 5250, 225);

// Alpha of the window while it downloads.
constexpr qint16 kDownloadAlpha = 180;

void RemoveDownload(const QString& file) {
    QFile::remove(file);
    QFile::remove(file + QStringLiteral(".sig"));
}

} // namespace

frmClassDownload::frmClassDownload() : SkinnedDialog(Options{"class_download_bg"}) {
    setObjectName("frmClassDownload");

    const CaptionBar caption = CreateCaptionBar(kCaptionBar, kCaption);
    picCaption = caption.picCaption;
    lblCaption = caption.lblCaption;

    webMain = CreatePageView(kPage);
    connect(webMain, &platform::BrowserView::BeforeNavigate2, this,
            &frmClassDownload::webMain_BeforeNavigate2);

    picProgressPanel = new QWidget(this);
    picProgressPanel->setObjectName("picProgressPanel");
    picProgressPanel->setGeometry(kProgressPanel);
    picProgressPanel->setStyleSheet("#picProgressPanel { background: #FFF7EC; border: 1px solid #D06A10; }");
    picProgressPanel->setAttribute(Qt::WA_StyledBackground);
    lblProgressMessage = new QLabel(picProgressPanel);
    lblProgressMessage->setObjectName("lblProgressMessage");
    lblProgressMessage->setGeometry(kProgressMessage);
    lblProgressMessage->setStyleSheet("color: rgb(0, 64, 64);");
    progress = new ShineProgress(picProgressPanel, kProgressBar);
    lblPercent = new QLabel(picProgressPanel);
    lblPercent->setObjectName("lblPercent");
    lblPercent->setGeometry(kPercent);
    lblPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblPercent->setStyleSheet("color: rgb(0, 64, 64);");
    picProgressPanel->hide();

    imgClose->raise();
}

void frmClassDownload::Form_Load() {
    LoadSkin();
    SetDefaultValue();
}

void frmClassDownload::SetDefaultValue() {
    setWindowTitle(QString::fromUtf8("請選取您所購買的課程"));
    picProgressPanel->hide();
    webMain->Navigate(CourseDownload::PageUrl(State.ServerBaseUrl, State.InstalledCourseCodes,
                                              mdlCommon::MakeRequestToken()));
}

void frmClassDownload::webMain_BeforeNavigate2(const QUrl& URL, bool& Cancel) {
    const CourseDownload::Link link = CourseDownload::ParseLink(QUrl::fromPercentEncoding(URL.toEncoded()));
    if (!link.isDownloadLink)
        return;
    Cancel = true;
    if (link.code.isEmpty())
        return;
    // The view is in the middle of its navigation: the download runs once that is over.
    QMetaObject::invokeMethod(
        this, [this, code = link.code, reinstall = link.reinstall] { FollowLink(code, reinstall); },
        Qt::QueuedConnection);
}

void frmClassDownload::FollowLink(const QString& code, bool reinstall) {
    // One link at a time, also when the page's own script follows links while a download runs.
    if (m_followingLink)
        return;
    const QPointer<frmClassDownload> self(this);
    m_followingLink = true;
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_followingLink = false;
    });
    if (reinstall) {
        hide();
        if (frmMessage::Ask("2801", 2, "OK_CANCEL", "1") != QLatin1String("OK") || !self)
            return;
        if (QWidget* mainForm = mdlCommon::MainForm())
            mainForm->setEnabled(false);
        s_enableMainAfterChooser = true;
        show();
    }
    StartDownloadProc(CourseDownload::PackageUrl(State.ServerBaseUrl, code),
                      CourseDownload::LocalPackage(State.DataRoot, code));
    // Whether the download succeeded or not, the chooser follows.
    s_chooserNext = true;
}

void frmClassDownload::StartDownloadProc(const QString& url, const QString& localFile) {
    const QPointer<frmClassDownload> self(this);
    m_closeRequested = false;
    // Neither the page nor the close image takes input meanwhile; the window itself is not
    // disabled, so that its background is not drawn greyed.
    SetDownloading(true);
    mdlSkin::SetFormAlpha(this, kDownloadAlpha);
    picProgressPanel->show();
    lblProgressMessage->setText(QString::fromUtf8("正在下載課程安裝檔中...請稍候"));
    lblPercent->setText(QStringLiteral("0%"));
    platform::pumpPending();

    QString failureMessage;
    const bool checked = DownloadAndCheck(url, localFile, failureMessage);
    if (!self)
        return;
    if (!checked) {
        mdlSkin::SetFormAlpha(this, alpha());
        // The learner closed the window during the download: it goes as its close image makes it go.
        if (m_closeRequested)
            SkinnedDialog::imgClose_Click();
        else if (!failureMessage.isEmpty())
            TellFailure(failureMessage);
        return;
    }
    unload();
    // A package that does not install is told by the installation and removed all the same.
    if (DownloadHost* main = DownloadHost::current())
        main->InstallCourseProc(localFile);
    RemoveDownload(localFile);
}

// The package and its signature arrive under a name of their own; only a package whose signature
// a trusted key made takes the local file's name.
bool frmClassDownload::DownloadAndCheck(const QString& url, const QString& localFile,
                                        QString& failureMessage) {
    const QPointer<frmClassDownload> self(this);
    const QString downloading = mdlCommon::DownloadingName(localFile);
    // Owned here rather than by the window, so that it outlives a window closed meanwhile.
    const std::unique_ptr<clsBindo> bindo = std::make_unique<clsBindo>();
    tmpDownloadClass = bindo.get();
    connect(bindo.get(), &clsBindo::BindoDLProg, this, &frmClassDownload::tmpDownloadClass_BindoDLProg);
    connect(bindo.get(), &clsBindo::BindoDLCrash, this, &frmClassDownload::tmpDownloadClass_BindoDLCrash);

    progress->SetFilled(1);
    progress->tmrProgressFlash->start();
    bindo->DeleteBindoCache(url);
    m_endStatus = platform::BindStatus::Ok;
    bool downloaded = bindo->StartTheStinkinDownLoad(url, downloading).value_or(false);
    if (!downloaded)
        failureMessage = CourseDownload::PackageFailureMessage(m_endStatus);
    // The bar tells the package's progress; the small signature after it would start it over.
    disconnect(bindo.get(), &clsBindo::BindoDLProg, this, nullptr);
    if (downloaded && self) {
        downloaded = bindo
                         ->StartTheStinkinDownLoad(CourseDownload::SignatureUrl(url),
                                                   downloading + QStringLiteral(".sig"))
                         .value_or(false);
        if (!downloaded)
            failureMessage = CourseDownload::SignatureFailureMessage(m_endStatus);
    }
    if (!self) {
        RemoveDownload(downloading);
        return false;
    }

    platform::pumpPending();
    progress->tmrProgressFlash->stop();
    progress->HideShine();
    platform::pumpPending();
    if (!self) {
        RemoveDownload(downloading);
        return false;
    }
    picProgressPanel->hide();
    SetDownloading(false);

    const bool trusted =
        downloaded &&
        platform::readSignedFile(downloading, platform::InstallSettings::load().TrustedKeys).has_value();
    if (!trusted) {
        RemoveDownload(downloading);
        if (downloaded)
            failureMessage = CourseDownload::UnverifiedMessage();
        return false;
    }
    RemoveDownload(localFile);
    if (!QFile::rename(downloading, localFile) ||
        !QFile::rename(downloading + QStringLiteral(".sig"), localFile + QStringLiteral(".sig"))) {
        RemoveDownload(downloading);
        RemoveDownload(localFile);
        failureMessage = CourseDownload::PackageFailureMessage(platform::BindStatus::DownloadFailure);
        return false;
    }
    return true;
}

// The page takes no link while a download runs; the close image stays, so that it can end it.
void frmClassDownload::SetDownloading(bool downloading) {
    webMain->setEnabled(!downloading);
}

// This window is modal: the box is made modal in turn, so that it takes the learner's answer (a
// window's modality takes effect when it is shown, and the box shows itself as it loads). The main
// window stays disabled when a reinstallation disabled it.
void frmClassDownload::TellFailure(const QString& messageId) {
    frmMessage& box = frmMessage::instance();
    box.hide();
    box.setWindowModality(Qt::ApplicationModal);
    frmMessage::Ask(messageId, 1, "OK", "1");
    if (QWidget* mainForm = mdlCommon::MainForm(); mainForm && s_enableMainAfterChooser)
        mainForm->setEnabled(false);
}

void frmClassDownload::imgClose_Click() {
    if (tmpDownloadClass) {
        m_closeRequested = true;
        tmpDownloadClass->CancelDownload();
    } else if (!m_followingLink) {
        SkinnedDialog::imgClose_Click();
    }
}

void frmClassDownload::EscapePressed() {
    if (!tmpDownloadClass)
        imgClose_Click();
}

void frmClassDownload::tmpDownloadClass_BindoDLProg(qint32 BindoBytesIn, qint32 BindoTotalBytes) {
    const std::optional<CourseDownload::Progress> shown =
        CourseDownload::ProgressOf(BindoBytesIn, BindoTotalBytes, progress->FrameWidth());
    if (!shown)
        return;
    progress->SetFilled(shown->barWidth);
    lblPercent->setText(QString::number(shown->percent) + '%');
    platform::pumpPending();
}

void frmClassDownload::tmpDownloadClass_BindoDLCrash(qint32 BindoErrNum, const QString&, bool) {
    m_endStatus = BindoErrNum;
}

void frmClassDownload::FadeOutEnded() {
    s_chooserNext = true;
    SkinnedDialog::FadeOutEnded();
}

bool frmClassDownload::ShowTurn() {
    s_chooserNext = false;
    // Without a course service there is no page to show: the learner is told, and the chooser follows.
    if (!mdlCommon::CheckCourseService())
        return true;
    frmClassDownload& form = instance();
    const QPointer<frmClassDownload> shown(&form);
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    form.raise();
    form.activateWindow();
    platform::pumpUntil([shown] { return s_chooserNext || !shown || !shown->isVisible(); });
    return std::exchange(s_chooserNext, false);
}

bool frmClassDownload::IsOpen() {
    return exists() && instance().isVisible();
}

void frmClassDownload::ChooserClosed() {
    if (!std::exchange(s_enableMainAfterChooser, false))
        return;
    if (QWidget* mainForm = mdlCommon::MainForm())
        mainForm->setEnabled(true);
}
