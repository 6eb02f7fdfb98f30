#include "Downloader.h"

#include "CurlHandle.h"
#include "PumpUntil.h"

#include <QElapsedTimer>
#include <QSaveFile>
#include <QUrl>
#include <deque>

namespace platform {

namespace {

// The speed floor's account: how many bytes arrived by when, counting only time spent in the
// transfer itself.
class SpeedCheck {
public:
    explicit SpeedCheck(const SpeedFloor& floor) : m_floor(floor) { m_clock.start(); }

    void spentInHandlers(qint64 ms) { m_handlerMs += ms; }

    // False once the bytes of the last period fall below the floor.
    bool keepsUp(qint64 bytes) {
        const qint64 now = m_clock.elapsed() - m_handlerMs;
        // A sample every tenth of a second at most is enough to measure a period.
        if (m_samples.empty() || now - m_samples.back().atMs >= 100)
            m_samples.push_back({now, bytes});
        const qint64 periodStart = now - m_floor.periodMs;
        while (m_samples.size() >= 2 && m_samples[1].atMs <= periodStart)
            m_samples.pop_front();
        const Sample& first = m_samples.front();
        return first.atMs > periodStart ||
               (bytes - first.bytes) * 1000 >= m_floor.bytesPerSecond * (now - first.atMs);
    }

private:
    struct Sample {
        qint64 atMs;
        qint64 bytes;
    };
    SpeedFloor m_floor;
    QElapsedTimer m_clock;
    qint64 m_handlerMs = 0;
    std::deque<Sample> m_samples;
};

struct Transfer {
    Transfer(CURL* c, QSaveFile& f, const DownloadEvents& e, const SpeedFloor& floor)
        : curl(c), file(f), events(e), speed(floor) {}

    CURL* curl;
    QSaveFile& file;
    const DownloadEvents& events;
    SpeedCheck speed;
    qint64 received = 0; // bytes of the body written, across redirects
    curl_off_t lastBytes = -1;
    curl_off_t lastTotal = -1;
    bool tooSlow = false;
    bool cancelled = false;
};

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const auto length = static_cast<qint64>(size * count);
    // A short count makes libcurl stop with a write error.
    if (transfer->file.write(data, length) != length)
        return 0;
    transfer->received += length;
    return size * count;
}

int onProgress(void* user, curl_off_t total, curl_off_t bytes, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    QElapsedTimer handlers;
    handlers.start();
    if (bytes != transfer->lastBytes || total != transfer->lastTotal) {
        transfer->lastBytes = bytes;
        transfer->lastTotal = total;
        // Only the body of the reply that is downloaded counts, not that of an error or a redirect.
        long status = 0;
        curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && status < 300 && transfer->events.progress)
            transfer->events.progress(bytes, total);
    }
    pumpPending();
    transfer->cancelled = transfer->events.cancelled && transfer->events.cancelled();
    transfer->speed.spentInHandlers(handlers.elapsed());
    if (transfer->cancelled)
        return 1; // abort
    transfer->tooSlow = !transfer->speed.keepsUp(transfer->received);
    return transfer->tooSlow ? 1 : 0;
}

qint32 endStatus(CURLcode code, long httpStatus, const Transfer& transfer) {
    switch (code) {
    case CURLE_OK:
        return BindStatus::Ok;
    case CURLE_HTTP_RETURNED_ERROR:
        return httpStatus == 404 ? BindStatus::ResourceNotFound : BindStatus::DownloadFailure;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return BindStatus::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return BindStatus::ConnectionTimeout;
    case CURLE_ABORTED_BY_CALLBACK:
        if (transfer.cancelled)
            return BindStatus::Aborted;
        return transfer.tooSlow ? BindStatus::ConnectionTimeout : BindStatus::DownloadFailure;
    case CURLE_URL_MALFORMAT:
        return BindStatus::InvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return BindStatus::UnknownProtocol;
    case CURLE_TOO_MANY_REDIRECTS:
        return BindStatus::RedirectFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return BindStatus::SecurityProblem;
    default:
        return BindStatus::DownloadFailure;
    }
}

// Runs the transfer in short turns, so that the progress callback, and with it the event pump, also
// runs while no data arrives.
CURLcode perform(CURL* easy) {
    CURLM* multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, easy);
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        if (running > 0)
            curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    CURLcode code = CURLE_RECV_ERROR;
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE)
            code = message->data.result;
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    return code;
}

} // namespace

qint32 downloadToFile(const QString& url, const QString& target, const DownloadEvents& events,
                      const SpeedFloor& floor) {
    if (events.started)
        events.started();
    // A cancel that came before the transfer (during the start event, say) ends the download before
    // anything is asked of the host.
    if (events.cancelled && events.cancelled())
        return BindStatus::Aborted;

    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty())
        return BindStatus::InvalidUrl;

    // Never written straight into the target: an unfinished file is thrown away when `file` goes.
    QSaveFile file(target);
    CurlHandle curl;
    if (!file.open(QIODevice::WriteOnly) || !curl)
        return BindStatus::DownloadFailure;

    Transfer transfer(curl.get(), file, events, floor);
    const QByteArray encoded = address.toEncoded();
    curl_easy_setopt(curl.get(), CURLOPT_URL, encoded.constData());
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = perform(curl.get());
    long httpStatus = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &httpStatus);
    const qint32 status = endStatus(code, httpStatus, transfer);
    if (status != BindStatus::Ok)
        return status;
    // A final reply that is no success (a redirection with nowhere to go, say) delivered no file.
    if (httpStatus < 200 || httpStatus > 299)
        return BindStatus::DownloadFailure;
    return file.commit() ? BindStatus::Ok : BindStatus::DownloadFailure;
}

} // namespace platform
