/*
 * Serves scripted HTTP answers on the loopback interface and records what clients send. Tests
 * register a script for a path or for a form field's value; receive() records each request and
 * picks its script, which the handler set up in the constructor then plays out with the wanted
 * framing, pace or cut. m_lock guards scripts and recorded requests, because handlers run on the
 * server's threads while the test uses its own. m_stopLock and its signal let stop() wake handlers
 * that are hanging or trickling, so that joining the server thread does not have to wait them out.
 */
#include "FakeWebService.h"

#include "FormBody.h"

#include <QMutexLocker>
#include <arpa/inet.h>
#include <chrono>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Pseudo headers that the server library adds to every request; the client never sent them.
bool isAddedByServer(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

RecordedRequest recorded(const httplib::Request& req) {
    RecordedRequest r;
    r.method = QString::fromStdString(req.method);
    r.path = QString::fromStdString(req.path);
    // The target still has the query string, which the path lacks; receive() looks up both.
    r.target = QString::fromStdString(req.target);
    for (const auto& [name, value] : req.headers)
        if (!isAddedByServer(name))
            r.headers.append({QString::fromStdString(name), QString::fromStdString(value)});
    r.body = QByteArray::fromStdString(req.body);
    r.fields = platform::decodeFormBody(r.body);
    return r;
}

// Hands the body out in small pieces, so that a client sees it arrive in several parts.
httplib::ContentProviderWithoutLength piecewise(const QByteArray& body) {
    // The body is captured by value, since the server calls the provider after the handler and its
    // script are gone.
    return [body](size_t offset, httplib::DataSink& sink) {
        const auto size = static_cast<size_t>(body.size());
        // A body of 10000 bytes goes out as 4096, 4096 and 1808. An empty one has no piece to
        // write and goes straight to done().
        const size_t piece = std::min<size_t>(4096, size - offset);
        if (piece > 0 && !sink.write(body.constData() + offset, piece))
            return false;
        // The server was told no length, so only done() tells it that the body is complete.
        if (offset + piece == size)
            sink.done();
        return true;
    };
}

} // namespace

QStringList RecordedRequest::header(const QString& name) const {
    QStringList values;
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values << value;
    return values;
}

// The first field of that name wins; a missing one gives a null string.
QString RecordedRequest::field(const QString& name) const {
    for (const auto& [key, value] : fields)
        if (key == name)
            return value;
    return {};
}

FakeWebService::FakeWebService() : m_server(std::make_unique<httplib::Server>()) {
    // The body of a trickling or cut-short script, its length announced: a tenth of a second's
    // worth every tenth of a second, and nothing after the bytes to send.
    const auto slowly = [this](const Script& script) -> httplib::ContentProvider {
        return [this, script](size_t offset, size_t length, httplib::DataSink& sink) {
            // A negative sent means the whole body, while 0 is a real cut before the first byte.
            const qint64 end = script.sent >= 0 ? script.sent : script.body.size();
            // Returning false ends the connection although more was announced: with a body of 1000
            // bytes and sent at 300, the client is promised 1000 and gets 300.
            if (static_cast<qint64>(offset) >= end)
                return false;
            size_t piece = std::min<size_t>(length, static_cast<size_t>(end) - offset);
            if (script.bytesPerSecond > 0) {
                // At 5000 bytes per second each step sends 500. Rates below 10 would divide to 0,
                // so at least one byte goes out per step.
                piece = std::min<size_t>(piece, std::max(1, script.bytesPerSecond / 10));
                if (!waitUnlessStopped(100))
                    return false;
            }
            return sink.write(script.body.constData() + offset, piece);
        };
    };
    const auto serve = [this, slowly](const httplib::Request& req, httplib::Response& res) {
        // The script is a copy, so m_lock is free again while this handler hangs or trickles, and
        // the test can go on registering and reading.
        const Script script = receive(recorded(req));
        if (script.hang) {
            waitForStop();
            res.status = 503;
            return;
        }
        res.status = script.status;
        const std::string type = "text/plain";
        // Pace and cut need an announced length, so they are handled before the framing, which
        // then plays no part.
        if (script.bytesPerSecond > 0 || script.sent >= 0) {
            res.set_content_provider(static_cast<size_t>(script.body.size()), type, slowly(script));
            return;
        }
        switch (script.framing) {
        case Framing::ContentLength:
            res.set_content(script.body.toStdString(), type);
            break;
        case Framing::Chunked:
            res.set_chunked_content_provider(type, piecewise(script.body));
            break;
        case Framing::UntilClose:
            res.set_content_provider(type, piecewise(script.body));
            break;
        }
    };
    m_server->Get(".*", serve);
    m_server->Post(".*", serve);
    // One request per connection: no idle connection can hold up stop().
    m_server->set_keep_alive_max_count(1);
    // Binding here, before the thread starts, makes the port known to baseUrl() as soon as the
    // object exists.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        return; // every request of the test then fails to connect
    // The socket already listens: connections made before the thread runs wait in its backlog.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only takes effect once the server runs.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeWebService::~FakeWebService() {
    stop();
}

// May be called more than once: after the first join the thread is no longer joinable, so the
// destructor can follow an explicit stop().
void FakeWebService::stop() {
    {
        const std::lock_guard<std::mutex> guard(m_stopLock);
        // Set before the join below, because the server waits for its running handlers, and a
        // hanging one only returns early when it sees this flag.
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

void FakeWebService::waitForStop() {
    std::unique_lock<std::mutex> lock(m_stopLock);
    // The condition also covers a stop that came before this wait began. The minute bounds the
    // hang if nobody stops the service.
    m_stopSignal.wait_for(lock, std::chrono::minutes(1), [this] { return m_stopping; });
}

bool FakeWebService::waitUnlessStopped(int ms) {
    std::unique_lock<std::mutex> lock(m_stopLock);
    // wait_for gives the state of the condition at the end, so true here means that the full time
    // passed without a stop.
    return !m_stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

QString FakeWebService::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

QString FakeWebService::url(const QString& path) const {
    // baseUrl() ends with a slash, so the leading one is dropped: "a.htm" and "/a.htm" both give
    // ".../a.htm".
    return baseUrl() + normalized(path).mid(1);
}

QString FakeWebService::normalized(const QString& path) {
    return path.startsWith('/') ? path : '/' + path;
}

void FakeWebService::reply(const QString& path, const QByteArray& body, int status, Framing framing) {
    const QMutexLocker guard(&m_lock);
    // A later script for the same path replaces the earlier one, so a test can change the answer
    // between requests.
    m_scripts[normalized(path)] = Script{body, status, framing, false};
}

void FakeWebService::hang(const QString& path) {
    const QMutexLocker guard(&m_lock);
    m_scripts[normalized(path)] = Script{{}, 200, Framing::ContentLength, true};
}

void FakeWebService::trickle(const QString& path, const QByteArray& body, int bytesPerSecond) {
    const QMutexLocker guard(&m_lock);
    m_scripts[normalized(path)] = Script{body, 200, Framing::ContentLength, false, bytesPerSecond};
}

void FakeWebService::cutShort(const QString& path, const QByteArray& body, qint64 sent) {
    const QMutexLocker guard(&m_lock);
    // The 0 is the pace: the bytes up to sent go out without delay.
    m_scripts[normalized(path)] = Script{body, 200, Framing::ContentLength, false, 0, sent};
}

QList<RecordedRequest> FakeWebService::requests() const {
    const QMutexLocker guard(&m_lock);
    return m_requests;
}

QString FakeWebService::fieldKey(const QString& path, const QString& field, const QString& value) {
    // Path, field and value share one key, such as "/login\nuser=ann".
    return path + '\n' + field + '=' + value;
}

void FakeWebService::replyWhen(const QString& path, const QString& field, const QString& value,
                               const QByteArray& body, int status) {
    const QMutexLocker guard(&m_lock);
    m_fieldScripts[fieldKey(normalized(path), field, value)] =
        Script{body, status, Framing::ContentLength, false};
}

// A script for a form field goes before one for the full target, which goes before one for the
// bare path; with none of them the answer is 404. For "/a?x=1" a script under that very target is
// therefore preferred to one under "/a".
FakeWebService::Script FakeWebService::receive(RecordedRequest request) {
    const QMutexLocker guard(&m_lock);
    // A copy, because request is moved into the record before the path is looked up.
    const QString path = request.path;
    std::optional<Script> script = m_scripts.contains(request.target)
                                       ? std::optional<Script>(m_scripts.value(request.target))
                                       : std::nullopt;
    // There is no early exit, so if several fields have a script, the last of them in the body
    // decides.
    for (const auto& [name, value] : request.fields) {
        const auto found = m_fieldScripts.constFind(fieldKey(path, name, value));
        if (found != m_fieldScripts.constEnd())
            script = *found;
    }
    m_requests.append(std::move(request));
    return script.value_or(
        m_scripts.value(path, Script{QByteArray("not found"), 404, Framing::ContentLength, false}));
}

QString FakeWebService::refusedUrl() {
    // A port the system handed out and that nothing listens on any more.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind lets the system choose a free one, which getsockname then
    // reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(sock);
    return QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(address.sin_port));
}

} // namespace testsupport
