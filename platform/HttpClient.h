#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace platform {

using FormFields = QList<QPair<QString, QString>>;

struct HttpReply {
    bool ok = false; // false: no reply at all (refused, unresolved, timed out, cut off)
    long status = 0; // HTTP status of the reply
    QByteArray body; // the reply body, whatever the status
};

// The service's replies are a few lines: a longer one is no reply of the service's.
inline constexpr qsizetype kMaxReplyBytes = 1 << 20;

// Synchronous form post: the body is "name=value&..." in the order given, each name and value
// form-encoded from its CP950 bytes, sent with the one Content-Type
// "application/x-www-form-urlencoded; charset=big5". Redirects are not followed, so the body never
// goes anywhere but to `url`. Either time-out (milliseconds) makes the call fail, and so does a
// reply body longer than kMaxReplyBytes.
HttpReply httpPostForm(const QString& url, const FormFields& fields, int connectTimeoutMs = 10000,
                       int totalTimeoutMs = 30000);

} // namespace platform
