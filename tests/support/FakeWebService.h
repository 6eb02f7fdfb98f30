#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

namespace testsupport {

// One request as the fake service received it.
struct RecordedRequest {
    QString method;
    QString path;                           // as on the wire, with its leading "/"
    QString target;                         // the path and its query, as on the wire
    QList<QPair<QString, QString>> headers; // every header line, names as sent
    QByteArray body;                        // the raw body
    QList<QPair<QString, QString>> fields;  // the body read as a CP950 form, in order

    // Values of a header, its name compared without case.
    QStringList header(const QString& name) const;
    // Value of the first form field of that name, "" when there is none.
    QString field(const QString& name) const;
};

// A web service on 127.0.0.1 at a port the system chose, served from its own thread for the life of
// the object. Each path answers as the test scripted it; an unscripted path answers 404.
class FakeWebService {
public:
    enum class Framing {
        ContentLength, // a Content-Length header
        Chunked,       // Transfer-Encoding: chunked
        UntilClose,    // no length at all: the body ends when the connection closes
    };

    FakeWebService();
    ~FakeWebService();
    FakeWebService(const FakeWebService&) = delete;
    FakeWebService& operator=(const FakeWebService&) = delete;

    // "http://127.0.0.1:<port>/"
    QString baseUrl() const;
    // baseUrl() followed by `path` (with or without its leading "/").
    QString url(const QString& path) const;

    // Scripts the answer of a path (with or without its leading "/") for every later request. A path
    // with a query ("page.asp?a=1") answers only the requests of exactly that path and query, before
    // the path's own script.
    void reply(const QString& path, const QByteArray& body, int status = 200,
               Framing framing = Framing::ContentLength);
    // Scripts the answer of a path for the requests whose form field `field` holds `value` (a page
    // asked twice with different fields); it wins over the path's own script.
    void replyWhen(const QString& path, const QString& field, const QString& value, const QByteArray& body,
                   int status = 200);
    // The path answers nothing until the service stops (or a minute passes), longer than any client
    // time-out a test uses.
    void hang(const QString& path);
    // The path's body, its length announced, arrives at about bytesPerSecond (until the service stops).
    void trickle(const QString& path, const QByteArray& body, int bytesPerSecond);
    // The path announces the body's length, sends its first `sent` bytes and drops the connection.
    void cutShort(const QString& path, const QByteArray& body, qint64 sent);

    // Every request so far, in the order they arrived.
    QList<RecordedRequest> requests() const;

    // Stops serving; requests that hang are released. Called by the destructor.
    void stop();

    // An address on 127.0.0.1 whose port refuses connections.
    static QString refusedUrl();

private:
    struct Script {
        QByteArray body;
        int status = 200;
        Framing framing = Framing::ContentLength;
        bool hang = false;
        int bytesPerSecond = 0; // 0: at once
        qint64 sent = -1;       // < 0: the whole body
    };
    static QString normalized(const QString& path);
    static QString fieldKey(const QString& path, const QString& field, const QString& value);
    // Records the request and hands back the script of its path.
    Script receive(RecordedRequest request);
    void waitForStop();
    // Waits up to ms, false once the service stops.
    bool waitUnlessStopped(int ms);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable QMutex m_lock;
    QMap<QString, Script> m_scripts;
    QMap<QString, Script> m_fieldScripts; // by path, field and value
    QList<RecordedRequest> m_requests;

    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;
};

} // namespace testsupport
