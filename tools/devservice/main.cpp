// devservice: a local stand-in of the course service, for development and tests. It is not the
// vendor's service: it answers the pages the program asks, on 127.0.0.1 only.
//   devservice [--port N] [--port-file FILE] [--records FILE] [--key-file FILE] [--version V]
//              [--major-version V] [--rate BYTES] [--course PACKAGE.giz]...
// --port 0 (the default) takes a free port; --port-file receives the port once the service listens.
// The access key comes from a file, so that it shows in no list of processes. --rate sends packages
// at that many bytes a second, so that a download's progress can be watched.
#include "CourseService.h"
#include "FormBody.h"
#include "RecordStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <memory>
#include <thread>

namespace {

// Returns the exit code, so that main can report and leave in one statement.
int Fail(const QString& message) {
    std::fprintf(stderr, "devservice: %s\n", qPrintable(message));
    return 1;
}

// Takes the query undecoded, since decodeFormBody does the decoding: "/p?a=1" gives "a=1", and a
// target without "?" gives an empty array.
QByteArray QueryOf(const std::string& target) {
    const size_t mark = target.find('?');
    return mark == std::string::npos ? QByteArray() : QByteArray::fromStdString(target.substr(mark + 1));
}

// QSaveFile puts the file in place only at commit, so a script waiting for it does not read a
// half-written port. A failed step leaves an earlier file as it was.
bool WritePortFile(const QString& path, int port) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(port) + '\n') > 0 &&
           file.commit();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("A local stand-in of the course service, for development.");
    parser.addHelpOption();
    const QCommandLineOption port("port", "Port on 127.0.0.1 (0: any free one).", "N", "0");
    const QCommandLineOption portFile("port-file", "File that receives the port once listening.", "FILE");
    const QCommandLineOption records("records", "SQLite file of the uploaded records.", "FILE",
                                     "devservice-records.sqlite");
    const QCommandLineOption keyFile("key-file",
                                     "File whose first line is the access key every form post must "
                                     "carry (none: an empty key).",
                                     "FILE");
    const QCommandLineOption version("version", "Program version reported.", "V", FRASEWELL_VERSION);
    const QCommandLineOption major("major-version", "Major version reported.", "V", FRASEWELL_VERSION_MAJOR);
    const QCommandLineOption course("course", "A course package to offer (its .sig beside it).", "PACKAGE");
    const QCommandLineOption rate("rate", "Bytes a second at which packages are sent (0: at once).", "BYTES",
                                  "0");
    parser.addOptions({port, portFile, records, keyFile, version, major, rate, course});
    // Ends the process itself on --help or an unknown option, so the code below sees only options
    // that parsed.
    parser.process(app);

    QString key;
    if (parser.isSet(keyFile)) {
        QFile file(parser.value(keyFile));
        if (!file.open(QIODevice::ReadOnly))
            return Fail("cannot read " + parser.value(keyFile));
        // Trimming takes off the line end, which would otherwise become part of the key and match
        // no request.
        key = QString::fromUtf8(file.readLine()).trimmed();
    }

    QList<CourseService::Course> courses;
    // One unusable package stops the start, rather than leaving a service that silently lacks a
    // course.
    for (const QString& package : parser.values(course)) {
        QString error;
        const std::optional<CourseService::Course> held = CourseService::ReadCourse(package, &error);
        if (!held)
            return Fail(error);
        courses << *held;
    }
    QString error;
    const std::unique_ptr<RecordStore> store = RecordStore::open(parser.value(records), &error);
    if (!store)
        return Fail("cannot open " + parser.value(records) + ": " + error);
    // The service refers to the store and the handler below refers to the service, so they are
    // declared in this order and destroyed in the reverse one.
    const CourseService service({key, parser.value(version), parser.value(major)}, courses, *store);
    const qint64 bytesPerSecond = parser.value(rate).toLongLong();

    httplib::Server server;
    // Runs on the server's worker threads, several at a time. It shares only the const service and
    // a number; the store behind the service does its own locking.
    const auto serve = [&service, bytesPerSecond](const httplib::Request& req, httplib::Response& res) {
        const CourseService::Reply reply =
            service.Answer(QString::fromStdString(req.path), platform::decodeFormBody(QueryOf(req.target)),
                           platform::decodeFormBody(QByteArray::fromStdString(req.body)));
        res.status = reply.status;
        if (reply.file.isEmpty()) {
            res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
            return;
        }
        QFile file(reply.file);
        // The package was there at the start but may have been moved since, so the 200 set above
        // is replaced.
        if (!file.open(QIODevice::ReadOnly)) {
            res.status = 404;
            return;
        }
        if (bytesPerSecond <= 0) {
            res.set_content(file.readAll().toStdString(), reply.contentType.toStdString());
            return;
        }
        // The provider runs after this handler has returned, so the bytes need an owner that lives
        // on in the lambda. The shared pointer also lets copies of the lambda use one array.
        const auto bytes = std::make_shared<QByteArray>(file.readAll());
        res.set_content_provider(
            static_cast<size_t>(bytes->size()), reply.contentType.toStdString(),
            [bytes, bytesPerSecond](size_t offset, size_t length, httplib::DataSink& sink) {
                // The server calls again with a higher offset until the whole size is sent, so
                // each call may send just a part. Small pieces keep the flow even.
                const size_t piece = std::min<size_t>(length, 4096);
                // The wait is the time the piece should take: at 8192 bytes a second, 4096 bytes
                // wait 500000 microseconds, half a second. The product passes four thousand
                // million, so it is worked out in 64 bits.
                std::this_thread::sleep_for(
                    std::chrono::microseconds(static_cast<qint64>(piece) * 1000000 / bytesPerSecond));
                return sink.write(bytes->constData() + offset, piece);
            });
    };
    // The pattern matches every path, which leaves the choice of page, and the 404 for an unknown
    // one, to Answer.
    server.Get(".*", serve);
    server.Post(".*", serve);

    const int wanted = parser.value(port).toInt();
    // The two calls report differently, one by a bool and the other by the port or a negative
    // number; both are brought to a port or -1 here.
    const int bound = wanted > 0 ? (server.bind_to_port("127.0.0.1", wanted) ? wanted : -1)
                                 : server.bind_to_any_port("127.0.0.1");
    if (bound <= 0)
        return Fail("cannot listen on 127.0.0.1");
    // A free port is known only once bound, so the file is written between binding and the
    // blocking listen call.
    if (parser.isSet(portFile) && !WritePortFile(parser.value(portFile), bound))
        return Fail("cannot write " + parser.value(portFile));
    std::printf("devservice: listening on http://127.0.0.1:%d/ with %lld course(s)\n", bound,
                static_cast<long long>(courses.size()));
    // Output to a pipe is buffered, and the next call does not return while the service runs, so
    // without the flush a reader would wait for this line.
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
