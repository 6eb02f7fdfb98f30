#include "HttpClient.h"

#include "Cp950.h"
#include "CurlHandle.h"
#include "FormBody.h"

#include <QUrl>

namespace platform {

namespace {

// A reply that grows past the cap ends the transfer: curl takes a short count as a write error.
size_t appendToBody(char* data, size_t size, size_t count, void* body) {
    auto* bytes = static_cast<QByteArray*>(body);
    const size_t length = size * count;
    if (static_cast<size_t>(bytes->size()) + length > static_cast<size_t>(kMaxReplyBytes))
        return 0;
    bytes->append(data, static_cast<qsizetype>(length));
    return length;
}

} // namespace

HttpReply httpPostForm(const QString& url, const FormFields& fields, int connectTimeoutMs,
                       int totalTimeoutMs) {
    HttpReply reply;
    // Only a whole http or https address: a bare name must not be sent to a host it happens to name.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme();
    if (!address.isValid() || address.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return reply;
    // Without the converter the form would carry empty fields, the access key included.
    if (!cp950Available())
        return reply;
    CurlHandle curl;
    if (!curl)
        return reply;

    const QByteArray encoded = address.toEncoded();
    const QByteArray body = encodeFormBody(fields);
    CurlHeaders headers;
    headers.append("Content-Type: application/x-www-form-urlencoded; charset=big5");
    headers.append("Expect:"); // the whole body at once, no wait for "100 Continue"

    curl_easy_setopt(curl.get(), CURLOPT_URL, encoded.constData());
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs));
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(totalTimeoutMs));
    curl_easy_setopt(curl.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, appendToBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);

    if (curl_easy_perform(curl.get()) != CURLE_OK) {
        reply.body.clear();
        return reply;
    }
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
    reply.ok = true;
    return reply;
}

} // namespace platform
