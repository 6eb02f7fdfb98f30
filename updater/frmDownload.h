#pragma once

#include "InstallSettings.h"
#include "SingleForm.h"
#include "UpdateRequest.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

class QLabel;
class QListWidget;
class QMouseEvent;
class QTimer;
class clsBindo;

// The update window: borderless, kept in front of other windows, showing the current status, a
// progress bar with a moving shine and the percentage. Its load handler does the whole update and
// ends it (DownloadUpdate).
class frmDownload : public SingleForm<frmDownload> {
    Q_OBJECT
public:
    frmDownload();

    // Settles what an update killed midway left in the install folder, reads the command line, sets
    // the values of the run, shows the window and updates.
    void Form_Load();
    // Downloads and checks the file, installs it, starts the trainer again where that applies, and
    // ends the update. Every way through it ends with EndProcess.
    void DownloadUpdate();

    // 0 once an update has been installed (or the new installer started), 1 for any other end.
    static int ExitCode();

    // Values of the run, set once by the load handler.
    QStringList CommandArgs;
    UpdateRequest Request;
    // The request's local file as named; each file of this run adds an ending of its own to it.
    QString UpdateFileName;
    platform::InstallSettings Settings;
    std::optional<QString> InstallDir; // none: no usable install folder
    QString DataRoot;

    QLabel* imgCaptionBG;
    QLabel* imgCaption;
    QLabel* lblStatus;
    QLabel* lblPercent;
    QLabel* picProgress;
    QLabel* picProgressInner;
    QLabel* imgProgressFlash;
    QLabel* lblCaption;
    QLabel* lblVer;
    QListWidget* lstStatus;
    QTimer* tmrProgressFlash;
    clsBindo* tmpDownloadClass = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Download events.
    void tmpDownloadClass_BindoDLStart();
    void tmpDownloadClass_BindoDLDone();
    void tmpDownloadClass_BindoDLCrash(qint32 BindoErrNum, const QString& BindoErrDescr, bool Cancelled);
    void tmpDownloadClass_BindoDLProg(qint32 BindoBytesIn, qint32 BindoTotalBytes);
    void tmrProgressFlash_Timer();
    void imgCaption_MouseDown(QMouseEvent* event);
    void imgCaption_MouseMove();

    // The status line: the current status text, also kept as the last, selected line of lstStatus.
    void LogStatus(const QString& text);
    void LogCancelled();
    void PlaceWindow();

    // Steps of the update.
    bool DownloadItem();
    std::optional<QByteArray> CheckedUpdate();
    void InstallUpdate(const QByteArray& package);
    void RemoveAndReinstall(const QByteArray& installer);
    void RestartTrainer();
    void ShowErrorBox();
    // The error box, then the trainer that is installed is started as it is, and the update ends.
    void EndWithError();
    // The learner closed the window after the download: the update ends as a cancelled download
    // does, without a box, nothing installed, and the trainer that is installed started again.
    void EndCancelled();
    void EndProcess(int exitCode);

    // Set by the learner's close, at any step of the update; every later step honours it.
    bool m_closeRequested = false;
};
