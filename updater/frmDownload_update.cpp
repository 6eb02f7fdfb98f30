// The work of the updater: download, check, installation and the restart of the trainer.
#include "ArchiveUnpacker.h"
#include "Downloader.h"
#include "FreshFile.h"
#include "MsgBox.h"
#include "ProcessRunner.h"
#include "PumpUntil.h"
#include "Signature.h"
#include "Twips.h"
#include "clsBindo.h"
#include "frmDownload.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {

// A smaller file cannot be a whole program: the check refuses it.
constexpr qint64 kSmallestUpdate = 102400;
// An OK button with the information icon, modal to the whole system.
constexpr int kInformationBox = 4160;

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString BoxTitle() {
    return Text("軟體更新");
}

} // namespace

void frmDownload::DownloadUpdate() {
    if (!InstallDir) {
        // No trainer is known, so none can be started again.
        QFile::remove(Request.UpdateFile);
        ShowErrorBox();
        EndProcess(1);
        return;
    }
    tmpDownloadClass = new clsBindo(this);
    connect(tmpDownloadClass, &clsBindo::BindoDLStart, this, &frmDownload::tmpDownloadClass_BindoDLStart);
    connect(tmpDownloadClass, &clsBindo::BindoDLDone, this, &frmDownload::tmpDownloadClass_BindoDLDone);
    connect(tmpDownloadClass, &clsBindo::BindoDLCrash, this, &frmDownload::tmpDownloadClass_BindoDLCrash);
    connect(tmpDownloadClass, &clsBindo::BindoDLProg, this, &frmDownload::tmpDownloadClass_BindoDLProg);
    platform::pumpPending();

    const bool downloaded = DownloadItem();

    LogStatus(Text("結束下載程序..."));
    tmrProgressFlash->stop();
    const QRectF shine = TwipsGeometry(imgProgressFlash);
    MoveTwips(imgProgressFlash, -shine.width(), shine.y());
    platform::pumpPending();
    delete tmpDownloadClass;
    tmpDownloadClass = nullptr;

    if (!downloaded) {
        // The download's error was told while it ran. A run that asked for nothing ends quietly.
        if (!Request.UpdateUrl.isEmpty())
            RestartTrainer();
        EndProcess(1);
        return;
    }
    const std::optional<QByteArray> update = CheckedUpdate();
    // Whatever is installed or run comes from the checked bytes; the file could change meanwhile.
    QFile::remove(Request.UpdateFile);
    if (m_closeRequested) {
        EndCancelled();
        return;
    }
    if (!update) {
        EndWithError();
        return;
    }
    if (Request.RequestKind == UpdateRequest::Kind::Updater)
        InstallUpdate(*update);
    else
        RemoveAndReinstall(*update);
}

bool frmDownload::DownloadItem() {
    picProgressInner->show();
    tmrProgressFlash->start();
    ResizeTwips(picProgressInner, 1, TwipsGeometry(picProgressInner).height());
    LogStatus(Text("啟動下載程序..."));
    LogStatus(tmpDownloadClass->DeleteBindoCache(Request.UpdateUrl) == 1 ? Text("暫存檔已存在, 刪除暫存檔")
                                                                         : Text("暫存檔不存在"));

    // Without an address there is nothing to ask for, and nothing to report but the failure.
    const bool done =
        !Request.UpdateUrl.isEmpty() && !Request.UpdateFile.isEmpty() &&
        tmpDownloadClass->StartTheStinkinDownLoad(Request.UpdateUrl, Request.UpdateFile).value_or(false);
    if (done) {
        LogStatus(Text("下載完成"));
        return true;
    }
    LogStatus(Text("下載失敗"));
    if (!Request.UpdateFile.isEmpty())
        QFile::remove(Request.UpdateFile);
    return false;
}

// The downloaded bytes when they are large enough to be a program and carry a valid signature by a
// trusted key ("<address>.sig", fetched beside them). What passes is used from these very bytes.
std::optional<QByteArray> frmDownload::CheckedUpdate() {
    QFile file(Request.UpdateFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.size() < kSmallestUpdate)
        return std::nullopt;

    const QString signatureFile = Request.UpdateFile + ".sig";
    QByteArray signature;
    platform::DownloadEvents events;
    events.cancelled = [this] { return m_closeRequested; };
    if (platform::downloadToFile(Request.UpdateUrl + ".sig", signatureFile, events) ==
        platform::BindStatus::Ok) {
        QFile sig(signatureFile);
        if (sig.open(QIODevice::ReadOnly))
            signature = sig.read(platform::kSignatureSize + 1);
    }
    QFile::remove(signatureFile);
    if (!platform::verifySignature(bytes, signature, Settings.TrustedKeys))
        return std::nullopt;
    return bytes;
}

// New program files: the package is unpacked into the install folder, whose files it replaces.
void frmDownload::InstallUpdate(const QByteArray& package) {
    LogStatus(Text("正在更新程式中..."));
    // A close while the package unpacks still stops the update: its files wait in the staging folder
    // until it has unpacked whole, and none of them moves into the install folder after the close.
    const platform::UnpackResult result = platform::unpackArchiveDataWhole(
        package, *InstallDir, [this](const QString&) { return !m_closeRequested; });
    if (!result.complete) {
        if (m_closeRequested) {
            EndCancelled();
            return;
        }
        qWarning("The update did not unpack: %s", qPrintable(result.error));
        EndWithError();
        return;
    }
    const QString finished = Text("更新已經完成! 將重新啟動") + Request.ProductDisplayName + Text("程式");
    LogStatus(finished);
    MsgBox(finished, kInformationBox, BoxTitle());
    RestartTrainer();
    EndProcess(0);
}

// A new installation: the installed product is removed by the installation's remover, then the
// checked setup program is started and goes on alone.
void frmDownload::RemoveAndReinstall(const QByteArray& installer) {
    LogStatus(Text("正在移除原") + Request.ProductDisplayName + Text("程式..."));
    // The last step a close stops: once the product is being removed, only the new installer gives
    // the learner a program back.
    if (m_closeRequested) {
        EndCancelled();
        return;
    }
    move(TwipsToPixels(-20000), y());

    QString remover = Settings.Remover.isEmpty() ? QStringLiteral("uninstall") : Settings.Remover;
    if (QDir::isRelativePath(remover))
        remover = *InstallDir + "/" + remover;
    const std::optional<int> removed = platform::runAndWait(remover, {Request.InstallerProductCode}, "/");

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.x() + (screen.width() - width()) / 2, y());
    if (removed != 0) {
        // The product is still there: it is started again, and the installer is not run over it.
        EndWithError();
        return;
    }

    MsgBox(Text("原") + Request.ProductDisplayName + Text("程式已移除!\n\n") +
               Text("接下來將進行安裝程式, 請您跟隨安裝程式的指示進行安裝"),
           kInformationBox, BoxTitle());
    // Written now, in a file made for it, from the bytes that passed the check. It stays in the data
    // root, runnable by its owner only: it runs on after the updater has ended.
    const QString setupProgram =
        FreshFile::Write(UpdateFileName, installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (setupProgram.isEmpty() || !platform::startDetached(setupProgram, {}, "/")) {
        if (!setupProgram.isEmpty())
            QFile::remove(setupProgram);
        EndWithError();
        return;
    }
    EndProcess(0);
}

// The trainer is started again only from a folder that is recognisably its own.
void frmDownload::RestartTrainer() {
    if (InstallDir->contains("Frasewell", Qt::CaseInsensitive))
        platform::startDetached(*InstallDir + "/Frasewell", {}, "/");
}

void frmDownload::ShowErrorBox() {
    MsgBox(Text("下載過程發生錯誤\n\n請先關閉電腦上的防毒(防護)程式，再試一次"), kInformationBox, BoxTitle());
}

void frmDownload::EndWithError() {
    ShowErrorBox();
    RestartTrainer();
    EndProcess(1);
}

void frmDownload::EndCancelled() {
    LogCancelled();
    RestartTrainer();
    EndProcess(1);
}
