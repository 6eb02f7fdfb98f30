#include "clsBindo.h"

#include "Downloader.h"

#include <QPointer>
#include <limits>

std::optional<bool> clsBindo::StartTheStinkinDownLoad(const QString& File2DownLoad,
                                                      const QString& File2Save) {
    if (CurrentBinding)
        return std::nullopt;
    CurrentBinding = true;

    // Events run during the download: the window that owns this object may close meanwhile and
    // destroy it. Nothing of it is touched once it is gone.
    const QPointer<clsBindo> self(this);
    platform::DownloadEvents events;
    events.started = [self] {
        if (self)
            emit self->BindoDLStart();
    };
    events.progress = [self](qint64 bytesSoFar, qint64 total) {
        // A total that the 32-bit arguments cannot carry counts as unknown.
        if (self && total > 0 && total <= std::numeric_limits<qint32>::max())
            emit self->BindoDLProg(static_cast<qint32>(bytesSoFar), static_cast<qint32>(total));
    };
    events.cancelled = [self] { return self && self->m_cancelRequested; };
    const qint32 status = platform::downloadToFile(File2DownLoad, File2Save, events);
    if (!self)
        return status == platform::BindStatus::Ok;

    // Only a cancel ends a download as aborted, and that spends it; a cancel asked during the end
    // event below holds for the next download.
    const bool cancelled = status == platform::BindStatus::Aborted;
    if (cancelled)
        m_cancelRequested = false;
    // The end event still counts as part of the download: a handler cannot start the next one.
    if (status == platform::BindStatus::Ok)
        emit BindoDLDone();
    else
        emit BindoDLCrash(status, GetBindErrorText(status), cancelled);
    if (self)
        CurrentBinding = false;
    return status == platform::BindStatus::Ok;
}

qint32 clsBindo::DeleteBindoCache(const QString&) {
    return 0;
}

void clsBindo::CancelDownload() {
    m_cancelRequested = true;
}

QString clsBindo::GetBindErrorText(qint32 BindErr) {
    using namespace platform::BindStatus;
    switch (BindErr) {
    case InvalidUrl:
        return QStringLiteral("Invalid URL.");
    case NoSession:
        return QStringLiteral("No Session.");
    case CannotConnect:
        return QStringLiteral("Cannot Connect");
    case ResourceNotFound:
        return QStringLiteral("Resource Not Found.");
    case ObjectNotFound:
        return QStringLiteral("File Not Found.");
    case DataNotAvailable:
        return QStringLiteral("Data Not Available.");
    case DownloadFailure:
        return QStringLiteral("Download Failure.");
    case AuthenticationRequired:
        return QStringLiteral("Authentication Failure.");
    case NoValidMedia:
        return QStringLiteral("No Valid Media.");
    case ConnectionTimeout:
        return QStringLiteral("Connection Timeout.");
    case InvalidRequest:
        return QStringLiteral("Invalid Request.");
    case UnknownProtocol:
        return QStringLiteral("Unknown Protocol.");
    case SecurityProblem:
        return QStringLiteral("Security Problem.");
    case CannotLoadData:
        return QStringLiteral("Cannot Load Data.");
    case CannotInstantiateObject:
        return QStringLiteral("Cannot Instantiate Object.");
    case UseDefaultProtocolHandler:
        return QStringLiteral("Default Action.");
    case QueryOptionUnknown:
        return QStringLiteral("QueryOption Unknown.");
    case RedirectFailed:
        return QStringLiteral("Redirect Failed.");
    case RedirectToDir:
        return QStringLiteral("Redirect To Dir.");
    case CannotLockRequest:
        return QStringLiteral("Cannot Lock Request.");
    case CodeDownloadDeclined:
        return QStringLiteral("Code Download Declined.");
    case ResultDispatched:
        return QStringLiteral("Result Dispatched.");
    case CannotReplaceSfpFile:
        return QStringLiteral("Cannot Replace SFP File.");
    default:
        return QStringLiteral("Unknown.");
    }
}
