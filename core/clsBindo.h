#pragma once

#include <QObject>
#include <QString>
#include <optional>

// Downloads one address into one local file and reports the download's life as events: BindoDLStart,
// then BindoDLProg while the total size is known, then BindoDLDone on success or BindoDLCrash with
// the end status otherwise. The call returns when the download has ended; the events arrive during
// it, and window events and timers of the whole program run between them.
class clsBindo : public QObject {
    Q_OBJECT
public:
    explicit clsBindo(QObject* parent = nullptr) : QObject(parent) {}

    // true when the download succeeded, false when it failed, nullopt (nothing started) while another
    // download of this object runs, as one started from an event handler during the download would.
    // The file is replaced only by a complete download; after a failure it is as it was.
    std::optional<bool> StartTheStinkinDownLoad(const QString& File2DownLoad, const QString& File2Save);

    // There is no download cache here: nothing is ever removed, so the result is always 0.
    qint32 DeleteBindoCache(const QString& Filename);

    // Ends the running download as releasing its binding early does: the download fails and
    // BindoDLCrash tells it as cancelled. A cancel holds from the instant it is asked until it has
    // ended a download: asked while none runs (or too late to end the one that runs), it ends the
    // next download of this object as soon as it starts, before anything is asked of the host.
    void CancelDownload();

signals:
    void BindoDLStart();
    void BindoDLDone();
    // Cancelled: the download was ended by CancelDownload (BindoErrNum is then E_ABORT).
    void BindoDLCrash(qint32 BindoErrNum, const QString& BindoErrDescr, bool Cancelled);
    void BindoDLProg(qint32 BindoBytesIn, qint32 BindoTotalBytes);

private:
    static QString GetBindErrorText(qint32 BindErr);

    bool CurrentBinding = false;    // set while a download runs
    bool m_cancelRequested = false; // asked, and no download has been ended by it yet
};
