#include "frmDownload.h"

#include "Artwork.h"
#include "CommandLine.h"
#include "DataRoot.h"
#include "FreshFile.h"
#include "InstallFolder.h"
#include "LayeredWindow.h"
#include "PumpUntil.h"
#include "RequestStamp.h"
#include "Staging.h"
#include "Twips.h"
#include "frmStarter.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int kFlashInterval = 30;

int& exitCode() {
    static int code = 1;
    return code;
}

QLabel* pictureLabel(QWidget* parent, const QString& name, const QString& artwork, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(Artwork(artwork));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

QLabel* textLabel(QWidget* parent, const QString& name, const QRect& geometry, const QFont& font,
                  const char* colour) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return label;
}

QFont DesignFont(const QString& family, double points, bool bold = false) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The installation's settings lie beside the trainer, not beside this copy of the updater in the
// data folder; a settings file named by the environment wins, as it does for the trainer.
platform::InstallSettings SettingsOf(const std::optional<QString>& installDir) {
    if (!installDir || !qEnvironmentVariableIsEmpty("FRASEWELL_CONF"))
        return platform::InstallSettings::load();
    return platform::InstallSettings::load(*installDir + "/frasewell.conf");
}

} // namespace

frmDownload::frmDownload() : SingleForm(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("frmDownload");
    imgCaptionBG = pictureLabel(this, "imgCaptionBG", "updater_bg", {});
    imgCaptionBG->setGeometry(QRect(QPoint(0, 0), imgCaptionBG->pixmap().size()));

    const QFont arial = DesignFont("Arial", 9);
    lblStatus = textLabel(this, "lblStatus", TwipsRect(210, 1200, 5235, 240), arial, "#1E3A5F");
    lblPercent = textLabel(this, "lblPercent", TwipsRect(4845, 1200, 660, 330),
                           DesignFont("Courier New", 14.25, true), "#2C64A8");
    lblPercent->setAlignment(Qt::AlignRight | Qt::AlignTop);

    picProgress = pictureLabel(this, "picProgress", "progress_bar", {});
    SetTwipsGeometry(picProgress, {220, 1615, 5250, 225});
    picProgressInner = pictureLabel(picProgress, "picProgressInner", "progress_inner", {});
    SetTwipsGeometry(picProgressInner, {10, 10, 1170, 195});
    imgProgressFlash = pictureLabel(picProgressInner, "imgProgressFlash", "progress_flash", {});
    SetTwipsGeometry(imgProgressFlash, {-720, 0, 1215, 195});

    lblCaption = textLabel(this, "lblCaption", TwipsRect(240, 2460, 2775, 240), arial, "#2B4466");
    lblVer = textLabel(this, "lblVer", TwipsRect(3720, 2430, 1875, 240), arial, "#2B4466");
    lblVer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Lies beyond the window's right edge: the status history is kept, never seen.
    lstStatus = new QListWidget(this);
    lstStatus->setObjectName("lstStatus");
    lstStatus->setGeometry(TwipsRect(8040, 2400, 1785, 1155));

    // Covers the whole window, above everything else: the handle by which it is dragged.
    imgCaption = new QLabel(this);
    imgCaption->setObjectName("imgCaption");
    imgCaption->setGeometry(TwipsRect(0, 0, 5715, 2805));
    imgCaption->setMouseTracking(true);
    imgCaption->installEventFilter(this);
    imgCaption->raise();

    tmrProgressFlash = new QTimer(this);
    tmrProgressFlash->setInterval(kFlashInterval);
    connect(tmrProgressFlash, &QTimer::timeout, this, &frmDownload::tmrProgressFlash_Timer);
}

void frmDownload::Form_Load() {
    DataRoot = platform::dataRoot();
    InstallDir = InstallFolder::Find(DataRoot + "/Varmidor/setup.txt", platform::appPath());
    // An update killed midway leaves the install folder a mix of old and new files until its staging
    // is settled: that comes before anything is read from the folder or asked for.
    if (InstallDir)
        platform::UnpackingFolder::removeLeftovers(*InstallDir);
    const QStringList words = CommandLine::Words();
    if (words.isEmpty()) {
        EndProcess(1);
        return;
    }
    CommandArgs = words;
    Settings = SettingsOf(InstallDir);

    setFixedSize(imgCaptionBG->size());
    platform::setTopmost(this);

    Request = UpdateRequest::FromCommandLine(CommandArgs, DataRoot, Settings, mdlCommon::MakeRequestStamp());
    UpdateFileName = Request.UpdateFile;
    Request.UpdateFile = FreshFile::Reserve(UpdateFileName);
    lblCaption->setText(Request.Caption());
    setWindowTitle(Request.Caption());
    PlaceWindow();

    lblPercent->clear();
    picProgressInner->hide();
    lstStatus->clear();
    lblVer->setText(QStringLiteral("%1.%2.%3")
                        .arg(FRASEWELL_VERSION_MAJOR)
                        .arg(FRASEWELL_VERSION_MINOR)
                        .arg(FRASEWELL_VERSION_REVISION));

    platform::pumpPending();
    show();
    DownloadUpdate();
}

int frmDownload::ExitCode() {
    return exitCode();
}

// Two thirds of the free space from the left and from the top: right of and below the centre.
void frmDownload::PlaceWindow() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.x() + qRound((screen.width() - width()) / 1.5),
         screen.y() + qRound((screen.height() - height()) / 1.5));
}

void frmDownload::LogStatus(const QString& text) {
    lblStatus->setText(text);
    platform::pumpPending();
    lstStatus->addItem(lblStatus->text());
    lstStatus->setCurrentRow(lstStatus->count() - 1);
}

void frmDownload::LogCancelled() {
    LogStatus(QString::fromUtf8("下載程序已取消..."));
}

void frmDownload::EndProcess(int code) {
    exitCode() = code;
    tmrProgressFlash->stop();
    frmStarter::unload();
}
