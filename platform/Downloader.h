#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace platform {

// End statuses of a download: 0 for success, else one of the URL-moniker codes (INET_E_...) that
// callers of a Windows URL download know.
namespace BindStatus {
inline constexpr qint32 Ok = 0;
inline constexpr qint32 InvalidUrl = static_cast<qint32>(0x800C0002u);
inline constexpr qint32 NoSession = static_cast<qint32>(0x800C0003u);
inline constexpr qint32 CannotConnect = static_cast<qint32>(0x800C0004u);
inline constexpr qint32 ResourceNotFound = static_cast<qint32>(0x800C0005u);
inline constexpr qint32 ObjectNotFound = static_cast<qint32>(0x800C0006u);
inline constexpr qint32 DataNotAvailable = static_cast<qint32>(0x800C0007u);
inline constexpr qint32 DownloadFailure = static_cast<qint32>(0x800C0008u);
inline constexpr qint32 AuthenticationRequired = static_cast<qint32>(0x800C0009u);
inline constexpr qint32 NoValidMedia = static_cast<qint32>(0x800C000Au);
inline constexpr qint32 ConnectionTimeout = static_cast<qint32>(0x800C000Bu);
inline constexpr qint32 InvalidRequest = static_cast<qint32>(0x800C000Cu);
inline constexpr qint32 UnknownProtocol = static_cast<qint32>(0x800C000Du);
inline constexpr qint32 SecurityProblem = static_cast<qint32>(0x800C000Eu);
inline constexpr qint32 CannotLoadData = static_cast<qint32>(0x800C000Fu);
inline constexpr qint32 CannotInstantiateObject = static_cast<qint32>(0x800C0010u);
inline constexpr qint32 UseDefaultProtocolHandler = static_cast<qint32>(0x800C0011u);
inline constexpr qint32 QueryOptionUnknown = static_cast<qint32>(0x800C0013u);
inline constexpr qint32 RedirectFailed = static_cast<qint32>(0x800C0014u);
inline constexpr qint32 RedirectToDir = static_cast<qint32>(0x800C0015u);
inline constexpr qint32 CannotLockRequest = static_cast<qint32>(0x800C0016u);
inline constexpr qint32 CodeDownloadDeclined = static_cast<qint32>(0x800C0100u);
inline constexpr qint32 ResultDispatched = static_cast<qint32>(0x800C0200u);
inline constexpr qint32 CannotReplaceSfpFile = static_cast<qint32>(0x800C0300u);
// Ended by its caller (E_ABORT).
inline constexpr qint32 Aborted = static_cast<qint32>(0x80004004u);
} // namespace BindStatus

struct DownloadEvents {
    std::function<void()> started;
    // Bytes so far and the total, 0 while the total is unknown (a chunked reply or one without length).
    std::function<void(qint64 bytesSoFar, qint64 total)> progress;
    // Asked once started has returned, before anything is asked of the host, and at every turn of the
    // transfer: true ends the download as Aborted.
    std::function<bool()> cancelled;
};

// The slowest a download may go: one that brings fewer than bytesPerSecond on average over the last
// periodMs fails, so that neither a server that stops answering nor one that trickles holds the
// learner for long. Time spent in event handlers does not count.
struct SpeedFloor {
    qint64 bytesPerSecond = 1024;
    qint64 periodMs = 30000;
};

// Downloads an http or https address into `target`, following redirects, on the calling thread.
// `started` comes first; `progress` whenever the counts of a successful reply change (an error or
// redirect reply reports none). Pending window events run once at every turn of the transfer (at
// least every 50 ms), so handlers may run meanwhile. The body goes to a temporary file in the
// target's folder that replaces `target` only on success: a failed download leaves the old file
// as it was and no temporary file behind. A transfer below the floor fails as ConnectionTimeout.
// Returns a BindStatus code: refused or unresolved host CannotConnect, HTTP 404 ResourceNotFound,
// any other final HTTP status outside 200-299 DownloadFailure, a malformed address InvalidUrl, a
// scheme other than http and https UnknownProtocol, a certificate or TLS failure SecurityProblem,
// too many redirects RedirectFailed, cancelled Aborted, any other failure (the target cannot be
// written, the connection drops) DownloadFailure.
qint32 downloadToFile(const QString& url, const QString& target, const DownloadEvents& events,
                      const SpeedFloor& floor = {});

} // namespace platform
