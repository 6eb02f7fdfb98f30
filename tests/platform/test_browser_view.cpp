#include "BrowserView.h"
#include "PageScript.h"
#include "PumpUntil.h"
#include "Sandbox.h"
#include "TimeAllowance.h"
#include "ViewWindows.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <memory>
#include <optional>
#include <sys/resource.h>

using platform::BrowserView;
using platform::pumpUntil;

namespace {

const int WaitMs = testsupport::allowMs(10000);

// A web service on 127.0.0.1 that answers every request with a short page and keeps what reached
// it: every connection, with what came through it.
class LoopbackServer {
public:
    explicit LoopbackServer(const QByteArray& page = "ok") {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, page] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            const qsizetype index = m_received.size();
            m_received << QByteArray();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, page, index] {
                const bool answered = hasWholeBody(m_received[index]);
                m_received[index] += socket->readAll();
                if (!answered && hasWholeBody(m_received[index])) {
                    m_complete = true;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                                  "Content-Length: " +
                                  QByteArray::number(page.size()) + "\r\n\r\n" + page);
                    socket->disconnectFromHost();
                }
            });
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path) const { return QString("http://127.0.0.1:%1/%2").arg(port()).arg(path); }
    // A whole request came and was answered.
    bool complete() const { return m_complete; }
    // The first request that came.
    QByteArray request() const {
        for (const QByteArray& bytes : m_received)
            if (!bytes.isEmpty())
                return bytes;
        return {};
    }
    // What reached the service: the first line of each connection, "(connected)" for one that sent
    // nothing yet.
    QStringList received() const {
        QStringList lines;
        for (const QByteArray& bytes : m_received)
            lines << (bytes.isEmpty() ? QString("(connected)")
                                      : QString::fromLatin1(bytes.left(bytes.indexOf('\r'))));
        return lines;
    }

private:
    static bool hasWholeBody(const QByteArray& request) {
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const QByteArray head = request.left(headEnd).toLower();
        const qsizetype field = head.indexOf("content-length:");
        const qsizetype length =
            field < 0 ? 0
                      : head.mid(field + 15, head.indexOf('\r', field) - field - 15).trimmed().toLongLong();
        return request.size() - headEnd - 4 >= length;
    }

    QTcpServer m_server;
    QList<QByteArray> m_received;
    bool m_complete = false;
};

// A field of what the system tells of a process ("VmHWM: 1234 kB"), in kB; -1 once it is gone.
qint64 statusKb(qint64 pid, const QByteArray& field) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The process is there and has not ended.
bool processRuns(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

class BrowserViewTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        view.resize(400, 300);
        view.show();
        QObject::connect(&view, &BrowserView::BeforeNavigate2, [this](const QUrl& url, bool& cancel) {
            offered << url.toString();
            cancel = refused.contains(url.toString());
        });
        QObject::connect(&view, &BrowserView::DocumentComplete, [this](bool ok) {
            ++completed;
            lastLoadOk = ok;
        });
    }

    bool waitForLoad(int before) {
        return pumpUntil([&] { return completed > before; }, WaitMs) && lastLoadOk;
    }

    bool write(const QString& html, const QUrl& baseUrl) {
        const int before = completed;
        view.WriteDocument(html, baseUrl);
        return waitForLoad(before);
    }

    bool showForeign(const QString& html, const QStringList& allowedFolders = {}) {
        const int before = completed;
        view.ShowForeignPage(html, allowedFolders);
        return waitForLoad(before);
    }

    bool waitForOffer(const QString& url) {
        return pumpUntil([&] { return offered.contains(url); }, WaitMs);
    }

    // The answer has a place of its own: the engine answers a script it never ran when its page
    // goes, after this call may have given up waiting.
    QVariant js(const QString& script) {
        const auto answer = std::make_shared<std::optional<QVariant>>();
        view.page()->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
        pumpUntil([answer] { return answer->has_value(); }, WaitMs);
        return answer->value_or(QVariant());
    }

    // Right after a refused navigation the engine may run the first script of the next page on a
    // blank document; a test that needs the page looks until it is there.
    bool waitForElement(const QString& id) {
        return pumpUntil([&] { return js("document.getElementById('" + id + "') !== null").toBool(); },
                         WaitMs);
    }

    void click(const QString& id) {
        ASSERT_TRUE(waitForElement(id));
        js("document.getElementById('" + id + "').click()");
    }

    QUrl base() const { return QUrl::fromLocalFile(sandbox.dataRoot() + "/"); }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString path = sandbox.dataRoot() + "/" + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return QUrl::fromLocalFile(path).toString();
    }

    // Two folders with a picture of 7 × 5 pixels each, in.png and out.png, and in the first a link
    // link.png to the second's.
    static bool makePictureFolders(const QString& first, const QString& second) {
        QImage picture(7, 5, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        return QDir().mkpath(first) && QDir().mkpath(second) && picture.save(first + "/in.png") &&
               picture.save(second + "/out.png") && QFile::link(second + "/out.png", first + "/link.png");
    }

    BrowserView view;
    QStringList offered;
    QStringList refused;
    int completed = 0;
    bool lastLoadOk = false;
};

TEST_F(BrowserViewTest, WrittenDocumentIsShownAtItsBaseWithoutANavigation) {
    ASSERT_TRUE(write(QString::fromUtf8("<html><body><p id='t'>載入已安裝的課程</p></body></html>"), base()));

    EXPECT_EQ(js("document.getElementById('t').textContent").toString(),
              QString::fromUtf8("載入已安裝的課程"));
    EXPECT_EQ(view.LocationURL(), base().toString());
    EXPECT_TRUE(offered.isEmpty());
}

TEST_F(BrowserViewTest, OwnSchemeLinksReachBeforeNavigate2AndNeverLoad) {
    // Each page is written right after the previous one refused its link, which the engine may
    // answer by dropping the new page: the view asks for it again.
    int page = 0;
    for (const bool cancel : {true, false}) {
        for (const QString link : {"cmd:errcode:E01", "rem:clear", "rem:errcode:E02"}) {
            SCOPED_TRACE((link + (cancel ? " cancelled" : " let through")).toStdString());
            offered.clear();
            refused = cancel ? QStringList{link} : QStringList{};
            const QString stay = QString("stay%1").arg(++page);
            ASSERT_TRUE(write("<p id='" + stay + "'>page</p><a id='go' href='" + link + "'>go</a>", base()));
            ASSERT_TRUE(waitForElement(stay));

            click("go");

            EXPECT_TRUE(waitForOffer(link));
            EXPECT_EQ(offered, QStringList{link});
            EXPECT_TRUE(js("document.getElementById('" + stay + "') !== null").toBool());
            EXPECT_EQ(view.LocationURL(), base().toString());
        }
    }
}

TEST_F(BrowserViewTest, OwnSchemeLinksOfAWebPageReachBeforeNavigate2) {
    LoopbackServer server("<a id='go' href='cmd:re:A1'>download</a>");
    const QString address = QString("http://127.0.0.1:%1/download.asp").arg(server.port());
    const int before = completed;
    view.Navigate(address);
    ASSERT_TRUE(waitForLoad(before));

    click("go");

    EXPECT_TRUE(waitForOffer("cmd:re:A1"));
    EXPECT_EQ(view.LocationURL(), address);
}

// The engine reports every scheme in small letters; a link is one of the program's own only as the
// page wrote it.
TEST_F(BrowserViewTest, OwnSchemeLinksCountOnlyAsThePageWroteThem) {
    const struct {
        const char* written;
        const char* offered; // nullptr: no navigation at all
    } links[] = {{"CMD:errcode:E1", nullptr}, {"Cmd:A1", nullptr},   {"REM:clear", nullptr},
                 {" \tcMd:re:A1", nullptr},   {" cmd:A1", "cmd:A1"}, {"rem:errcode:E2", "rem:errcode:E2"}};
    int page = 0;
    for (const auto& link : links) {
        SCOPED_TRACE(link.written);
        offered.clear();
        const QString stay = QString("stay%1").arg(++page);
        ASSERT_TRUE(write("<p id='" + stay + "'>page</p><a id='go' href='" + link.written +
                              "'>go</a><a id='next' href='rem:next'>next</a>",
                          base()));
        ASSERT_TRUE(waitForElement(stay));

        click("go");
        click("next"); // a link offered after it shows that the first one had its turn

        ASSERT_TRUE(waitForOffer("rem:next"));
        EXPECT_EQ(offered, link.offered ? QStringList({link.offered, "rem:next"}) : QStringList{"rem:next"});
        EXPECT_TRUE(js("document.getElementById('" + stay + "') !== null").toBool());
    }
}

// A page of another program may use the program's own links, but it opens no window and takes the
// view nowhere else.
TEST_F(BrowserViewTest, APageOfAnotherProgramStaysInItsView) {
    LoopbackServer server;
    const QString web = server.url("away.htm");
    const QString local = writeFile("away.htm", "<title>away</title>");
    ASSERT_TRUE(showForeign("<p id='stay'>verdict</p><a id='web' href='" + web +
                            "'>web</a>"
                            "<a id='blank' href='" +
                            web +
                            "' target='_blank'>new window</a>"
                            "<a id='own' href='cmd:errcode:E1'>list</a>"
                            "<form action='" +
                            web + "' method='post'><input name='a' value='1'></form>"));
    ASSERT_TRUE(waitForElement("stay"));

    EXPECT_EQ(js("window.open('" + web + "') === null").toBool(), true);
    for (const QString& attempt :
         QStringList{"location.href = '" + local + "'", "location.href = '" + web + "'",
                     "location.replace('" + web + "')", "document.forms[0].submit()",
                     QString("document.getElementById('web').click()"),
                     QString("document.getElementById('blank').click()")})
        js(attempt);
    ASSERT_TRUE(testsupport::clickElement(&view, "own"));

    ASSERT_TRUE(waitForOffer("cmd:errcode:E1"));
    pumpUntil([] { return false; }, 500);
    EXPECT_TRUE(server.received().isEmpty()) << server.received().join(", ").toStdString();
    EXPECT_EQ(offered, QStringList{"cmd:errcode:E1"});
    EXPECT_TRUE(js("document.getElementById('stay') !== null").toBool());
    EXPECT_EQ(view.LocationURL(), "about:blank");

    // The program itself still takes the view elsewhere.
    const int before = completed;
    view.Navigate(local);
    ASSERT_TRUE(waitForLoad(before));
    EXPECT_EQ(js("document.title").toString(), "away");
}

// Whatever a page of another program tries, by its markup or its scripts, in its main frame or in a
// frame of its own, nothing reaches any host, the page stays, and the program hears of nothing.
TEST_F(BrowserViewTest, APageOfAnotherProgramReachesNothingAndGoesNowhere) {
    LoopbackServer server;
    const auto web = [&server](const char* path) { return "'" + server.url(path) + "'"; };
    const QString socket = QString("'ws://127.0.0.1:%1/socket'").arg(server.port());
    const struct {
        const char* name;
        QString page;
    } cases[] = {
        {"inline location.replace", "<script>location.replace(" + web("replace") + ")</script>"},
        {"a timer while a picture loads",
         "<img src=" + web("slow-picture") +
             "><script>setTimeout(function () { location.href = " + web("timer") + "; }, 0)</script>"},
        {"meta refresh", "<meta http-equiv='refresh' content='0;url=" + server.url("refresh") + "'>"},
        {"a local file", "<script>location = 'file:///etc/passwd'</script>"},
        {"a local file later",
         "<script>setTimeout(function () { location = 'file:///etc/passwd'; }, 0)</script>"},
        {"a web frame", "<iframe src=" + web("frame") + "></iframe>"},
        {"a form into a frame",
         "<iframe name='x'></iframe><form target='x' method='post' action=" + web("form-into-frame") +
             "><input name='learner' "
             "value='secret-sentence'></form><script>document.forms[0].submit()</script>"},
        {"a link into a frame",
         "<iframe name='x'></iframe><a id='l' target='x' href=" + web("link-into-frame") +
             ">x</a><script>document.getElementById('l').click()</script>"},
        {"a frame's location",
         "<iframe></iframe><script>frames[0].location = " + web("frame-location") + "</script>"},
        {"a picture", "<img src=" + web("picture") + ">"},
        {"a style sheet", "<link rel='stylesheet' href=" + web("style") + ">"},
        {"fetch", "<script>fetch(" + web("fetch") + ")</script>"},
        {"XMLHttpRequest",
         "<script>var x = new XMLHttpRequest(); x.open('GET', " + web("xhr") + "); x.send();</script>"},
        {"sendBeacon", "<script>navigator.sendBeacon(" + web("beacon") + ", 'learner=secret')</script>"},
        {"WebSocket", "<script>new WebSocket(" + socket + ")</script>"},
        {"a worker's fetch",
         "<script>new Worker(URL.createObjectURL(new Blob([\"fetch(" + web("worker") + ")\"])))</script>"},
        {"window.open", "<script>window.open(" + web("window") + ")</script>"},
        {"a scripted loop of the program's links",
         "<script>setInterval(function () { location = 'cmd:errcode:1101'; }, 20)</script>"},
        {"a scripted click on the program's link",
         "<a id='c' href='cmd:errcode:1101'>c</a><script>document.getElementById('c').click()</script>"},
        {"the program's link in a frame",
         "<iframe></iframe><script>frames[0].location = 'rem:clear'</script>"},
        {"a javascript: address later",
         "<script>setTimeout(function () { location = 'javascript:\"<h1>replaced</h1>\"'; }, 100)</script>"},
        {"a javascript: address replacing it",
         "<script>setTimeout(function () { location.replace('javascript:\"<h1>replaced</h1>\"'); }, 100)"
         "</script>"},
        {"a javascript: address opened into itself",
         "<script>setTimeout(function () { window.open('javascript:\"<h1>replaced</h1>\"', '_self'); }, 100)"
         "</script>"},
        {"a scripted click on a javascript: link",
         "<a id='j' href='javascript:\"<h1>replaced</h1>\"'>j</a>"
         "<script>setTimeout(function () { document.getElementById('j').click(); }, 100)</script>"},
        {"a javascript: address from a frame of its own",
         "<iframe srcdoc=\"<script>top.location = 'javascript:&quot;<h1>replaced</h1>&quot;'</script>\">"
         "</iframe>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offered.clear();
        const qsizetype before = server.received().size();
        ASSERT_TRUE(showForeign("<p id='stay'>verdict</p>" + c.page));
        pumpUntil([] { return false; }, 400);

        EXPECT_EQ(server.received().mid(before), QStringList());
        EXPECT_TRUE(offered.isEmpty()) << offered.join(", ").toStdString();
        EXPECT_TRUE(js("document.getElementById('stay') !== null").toBool());
        EXPECT_EQ(view.LocationURL(), "about:blank");
    }
}

// The learner's click on a link to the program's schemes reaches the program, unless the page
// cancels it, as a browser follows no link whose click was cancelled; a link within the page still
// takes the learner there.
TEST_F(BrowserViewTest, OnAPageOfAnotherProgramTheLearnersClicksOnItsLinksReachTheProgram) {
    ASSERT_TRUE(showForeign(
        "<p><a id='list' href='cmd:errcode:1302'>list</a></p>"
        "<p><a id='cancelled' href='cmd:errcode:9' onclick='return false'>no</a></p>"
        "<p><a id='caps' href='CMD:errcode:8'>no</a></p>"
        "<p><a id='rem' href='rem:clear'>clear</a></p>"
        "<p><a id='down' href='#far'>down</a></p><p id='far' style='margin-top: 3000px'>far</p>"));

    for (const char* id : {"cancelled", "caps", "list", "rem"})
        ASSERT_TRUE(testsupport::clickElement(&view, id)) << id;

    ASSERT_TRUE(waitForOffer("rem:clear"));
    EXPECT_EQ(offered, QStringList({"cmd:errcode:1302", "rem:clear"}));
    EXPECT_EQ(view.LocationURL(), "about:blank");

    ASSERT_TRUE(testsupport::clickElement(&view, "down"));
    EXPECT_TRUE(pumpUntil([&] { return js("window.scrollY > 2000").toBool(); }, WaitMs));
    EXPECT_EQ(js("location.hash").toString(), "#far");
}

// A page of another program may show the local files of the folders it was given, and only those;
// the form the program submits still goes.
TEST_F(BrowserViewTest, APageOfAnotherProgramLoadsOnlyTheLocalFilesItWasAllowed) {
    const QString allowed = sandbox.dataRoot() + "/engine";
    const QString other = sandbox.dataRoot() + "/private";
    ASSERT_TRUE(makePictureFolders(allowed, other));
    const auto image = [](const QString& id, const QString& path) {
        return "<img id='" + id + "' src='" + QUrl::fromLocalFile(path).toString() + "'>";
    };
    const QString target = writeFile("target.htm", "<title>target</title>");
    ASSERT_TRUE(showForeign(image("in", allowed + "/in.png") + image("out", other + "/out.png") +
                                image("link", allowed + "/link.png") + "<form action='" + target +
                                "'><input name='id' value='A1'></form>",
                            {allowed}));

    const struct {
        const char* id;
        int width;
    } pictures[] = {{"in", 7}, {"out", 0}, {"link", 0}};
    for (const auto& p : pictures)
        EXPECT_EQ(js(QString("document.getElementById('%1').naturalWidth").arg(p.id)).toInt(), p.width)
            << p.id;

    const int before = completed;
    view.SubmitFirstForm();
    ASSERT_TRUE(waitForLoad(before));
    EXPECT_EQ(view.LocationURL(), target + "?id=A1");
    EXPECT_EQ(js("document.title").toString(), "target");
}

// The page is shown whole up to the bound of the pages read from disk, in any script: a page of
// another program is not written into the view, which takes no more than 2 MB that way.
TEST_F(BrowserViewTest, APageOfAnotherProgramIsShownWholeAtAnyLength) {
    const struct {
        const char* name;
        QString filler;
        qsizetype count;
    } cases[] = {
        {"ASCII, 3.9 MB", "a", 3900 * 1024},
        {"Chinese, 3.9 MB in Big5", QString::fromUtf8("字"), 3900 * 1024 / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = completed;
        view.ShowForeignPage("<p id='text'>" + c.filler.repeated(c.count) + "</p><p id='end'>end</p>", {});
        // Millions of characters take the engine a while to lay out on a busy machine.
        ASSERT_TRUE(pumpUntil([&] { return completed > before; }, 6 * WaitMs) && lastLoadOk);
        EXPECT_EQ(js("document.getElementById('text').textContent.length").toLongLong(), c.count);
        EXPECT_EQ(js("document.getElementById('end').textContent").toString(), "end");
    }
}

TEST_F(BrowserViewTest, HandlerMayWriteTheViewWhileRefusingALink) {
    QObject::connect(&view, &BrowserView::BeforeNavigate2, [this](const QUrl& url, bool& cancel) {
        if (url.toString() == "rem:clear") {
            cancel = true;
            view.WriteDocument("<p id='cleared'>cleared</p>", base());
        }
    });
    ASSERT_TRUE(write("<a id='go' href='rem:clear'>clear</a>", base()));

    const int before = completed;
    click("go");

    EXPECT_TRUE(waitForLoad(before));
    EXPECT_TRUE(waitForElement("cleared"));
    EXPECT_EQ(offered, QStringList{"rem:clear"});
}

TEST_F(BrowserViewTest, LocalPagesAreOfferedAndLoadUnlessCancelled) {
    const QString first =
        writeFile("first.htm", "<title>first</title><a id='next' href='second.htm'>next</a>");
    const QString second = writeFile("second.htm", "<title>second</title>");
    const QString third = writeFile("third.htm", "<title>third</title>");

    int before = completed;
    view.Navigate(first);
    ASSERT_TRUE(waitForLoad(before));
    EXPECT_EQ(offered, QStringList{first});
    EXPECT_EQ(view.LocationURL(), first);

    before = completed;
    click("next");
    ASSERT_TRUE(waitForLoad(before));
    EXPECT_EQ(offered.last(), second);
    EXPECT_EQ(view.LocationURL(), second);
    EXPECT_EQ(js("document.title").toString(), "second");

    refused = QStringList{third};
    view.Navigate(third);
    ASSERT_TRUE(waitForOffer(third));
    EXPECT_EQ(js("document.title").toString(), "second");
    EXPECT_EQ(view.LocationURL(), second);
}

TEST_F(BrowserViewTest, WebLinksOfALocalPageOpen) {
    LoopbackServer server;
    const QString address = QString("http://127.0.0.1:%1/news.htm").arg(server.port());
    ASSERT_TRUE(write("<a id='go' href='" + address + "'>go</a>", base()));

    click("go");

    ASSERT_TRUE(pumpUntil([&] { return server.complete(); }, WaitMs));
    EXPECT_TRUE(server.request().startsWith("GET /news.htm "));
    EXPECT_EQ(offered, QStringList{address});
}

TEST_F(BrowserViewTest, SubmitFirstFormSendsTheFirstFormToItsAction) {
    const QString target = writeFile("target.htm", "<title>target</title>");
    ASSERT_TRUE(
        write("<form action='target.htm' method='get'><input type='hidden' name='q' value='E01'></form>"
              "<form action='other.htm'><input type='hidden' name='x' value='1'></form>",
              base()));

    const int before = completed;
    view.SubmitFirstForm();
    ASSERT_TRUE(waitForLoad(before));

    EXPECT_EQ(offered, QStringList{target + "?q=E01"});
    EXPECT_EQ(view.LocationURL(), target + "?q=E01");
}

TEST_F(BrowserViewTest, SubmitFirstFormPostsItsFieldsToAWebService) {
    LoopbackServer server;
    const QString action = QString("http://127.0.0.1:%1/upload.asp").arg(server.port());
    ASSERT_TRUE(
        write("<form method='post' action='" + action +
                  "'><input type='hidden' name='id' value='A1'><input type='hidden' name='n' value='3 4'>"
                  "</form>",
              QUrl("about:blank")));

    view.SubmitFirstForm();

    ASSERT_TRUE(pumpUntil([&] { return server.complete(); }, WaitMs));
    EXPECT_TRUE(server.request().startsWith("POST /upload.asp "));
    EXPECT_TRUE(server.request().endsWith("\r\n\r\nid=A1&n=3+4"));
    EXPECT_EQ(offered, QStringList{action});
}

TEST_F(BrowserViewTest, WrittenDocumentLoadsTheLocalPicturesItNames) {
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(sandbox.dataRoot() + "/pic.png"));
    ASSERT_TRUE(write("<img id='p' src='pic.png'>", base()));

    // The load event of the page waits for its pictures.
    EXPECT_EQ(js("document.getElementById('p').naturalWidth").toInt(), 7);
}

TEST_F(BrowserViewTest, RestrictedViewLoadsOnlyTheLocalFilesOfItsFolders) {
    const QString inside = sandbox.dataRoot() + "/course";
    const QString outside = sandbox.dataRoot() + "/private";
    ASSERT_TRUE(makePictureFolders(inside, outside));
    const QString outsidePage = writeFile("private/page.htm", "<p id='secret'>secret</p>");
    view.RestrictLocalFiles([inside] { return QStringList{inside}; });

    ASSERT_TRUE(write("<img id='in' src='in.png'><img id='out' src='" +
                          QUrl::fromLocalFile(outside + "/out.png").toString() +
                          "'><img id='link' src='link.png'><img id='up' src='../private/out.png'>",
                      QUrl::fromLocalFile(inside + "/")));
    const struct {
        const char* id;
        int width;
    } pictures[] = {{"in", 7}, {"out", 0}, {"link", 0}, {"up", 0}};
    for (const auto& p : pictures)
        EXPECT_EQ(js(QString("document.getElementById('%1').naturalWidth").arg(p.id)).toInt(), p.width)
            << p.id;

    // Neither a frame of the page nor the view itself shows a page from elsewhere.
    ASSERT_TRUE(
        write("<iframe id='f' src='" + outsidePage + "'></iframe>", QUrl::fromLocalFile(inside + "/")));
    EXPECT_FALSE(js("(function() { try { return document.getElementById('f').contentDocument"
                    ".getElementById('secret') !== null; } catch (e) { return false; } })()")
                     .toBool());
    const int before = completed;
    view.Navigate(outsidePage);
    EXPECT_FALSE(waitForLoad(before));
    EXPECT_FALSE(js("document.getElementById('secret') !== null").toBool());
}

TEST_F(BrowserViewTest, AViewMakesItsPageOnlyWhenItShowsSomething) {
    BrowserView fresh;
    fresh.show();
    int done = 0;
    QObject::connect(&fresh, &BrowserView::DocumentComplete, [&done](bool ok) { done += ok; });
    QStringList seen;
    QObject::connect(&fresh, &BrowserView::BeforeNavigate2,
                     [&seen](const QUrl& url, bool&) { seen << url.toString(); });

    // A blank page is what a view without a page shows: it is offered and done at once.
    fresh.Navigate("about:blank");
    ASSERT_TRUE(pumpUntil([&] { return done == 1; }, WaitMs));
    EXPECT_EQ(seen, QStringList{"about:blank"});
    EXPECT_EQ(fresh.LocationURL(), "about:blank");
    EXPECT_FALSE(fresh.HasPage());

    fresh.WriteDocument("<p>shown</p>", base());
    EXPECT_TRUE(fresh.HasPage());
    ASSERT_TRUE(pumpUntil([&] { return done == 2; }, WaitMs));
    EXPECT_EQ(fresh.LocationURL(), base().toString());
}

TEST_F(BrowserViewTest, AHiddenViewShowsWhatItWasAskedForOnceShown) {
    QWidget window;
    auto* hidden = new BrowserView(&window);
    hidden->hide();
    window.show();
    bool loaded = false;
    QObject::connect(hidden, &BrowserView::DocumentComplete, [&loaded](bool ok) { loaded = ok; });
    const QString page = writeFile("unit.htm", "<title>unit</title>");

    hidden->Navigate(page);
    EXPECT_FALSE(hidden->HasPage());
    EXPECT_FALSE(hidden->Busy());
    EXPECT_EQ(hidden->LocationURL(), page);

    hidden->show();
    ASSERT_TRUE(pumpUntil([&] { return loaded; }, WaitMs));
    EXPECT_EQ(hidden->LocationURL(), page);
    EXPECT_EQ(hidden->page()->title(), "unit");
}

TEST_F(BrowserViewTest, AViewThatIsNeverShownSubmitsTheFormWrittenIntoIt) {
    LoopbackServer server;
    const QString action = QString("http://127.0.0.1:%1/upload.asp").arg(server.port());
    QWidget window;
    auto* hidden = new BrowserView(&window);
    hidden->hide();
    window.show();

    hidden->Navigate("about:blank");
    hidden->WriteDocument("<form method='post' action='" + action +
                          "'><input type='hidden' name='flag' value='3'></form>");
    hidden->SubmitFirstForm();

    ASSERT_TRUE(pumpUntil([&] { return server.complete(); }, WaitMs));
    EXPECT_TRUE(server.request().endsWith("\r\n\r\nflag=3"));
}

TEST_F(BrowserViewTest, SaveAsWritesThePageToTheGivenFile) {
    ASSERT_TRUE(write("<html><body><p>saved text 123</p></body></html>", base()));
    const QString path = sandbox.dataRoot() + "/saved.htm";

    view.SaveAs(path);

    EXPECT_TRUE(pumpUntil(
        [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("saved text 123");
        },
        WaitMs));
}

// A page that keeps trying to leave, to the web or to the program's links, costs the program next
// to nothing: its attempts end before they reach the view.
TEST_F(BrowserViewTest, APageOfAnotherProgramThatKeepsTryingToLeaveCostsNothing) {
    const auto cpuSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    for (const char* address : {"cmd:errcode:1101", "http://127.0.0.1:9/away"}) {
        SCOPED_TRACE(address);
        offered.clear();
        ASSERT_TRUE(showForeign(QString("<p id='stay'>verdict</p><script>setInterval(function () { "
                                        "location = '%1'; }, 20)</script>")
                                    .arg(address)));
        const double before = cpuSeconds();

        pumpUntil([] { return false; }, 2000);

        EXPECT_LT(cpuSeconds() - before, 0.4);
        EXPECT_TRUE(offered.isEmpty());
        EXPECT_TRUE(js("document.getElementById('stay') !== null").toBool());
    }
}

// A page whose script never ends is stopped within seconds, and whatever the program shows next
// appears: the next verdict, asked for while the script runs, a page it writes, a page it opens.
TEST_F(BrowserViewTest, APageOfAnotherProgramWhoseScriptNeverEndsIsStopped) {
    const QString manual = writeFile("manual.htm", "<p id='manual'>manual</p>");
    const struct {
        const char* name;
        const char* page;
        bool nextAtOnce; // the next verdict is asked for while the script runs
    } cases[] = {
        {"while it loads", "<p>verdict</p><script>while (true) {}</script>", false},
        {"while it loads, the next verdict asked for at once",
         "<p>verdict</p><script>while (true) {}</script>", true},
        {"after it loaded", "<p>verdict</p><script>setTimeout(function () { while (true) {} }, 200)</script>",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.ShowForeignPage(c.page, {});
        pumpUntil([] { return false; }, 1000);
        const qint64 renderer = view.page()->renderProcessPid();
        ASSERT_GT(renderer, 0);
        ASSERT_TRUE(processRuns(renderer));

        if (!c.nextAtOnce) {
            // Seconds of the processor, which a busy machine hands out slowly.
            EXPECT_TRUE(pumpUntil([&] { return !processRuns(renderer); }, 6 * WaitMs));
            EXPECT_TRUE(pumpUntil([&] { return !view.Busy(); }, WaitMs));
        }
        const int before = completed;
        view.ShowForeignPage("<p id='next'>next verdict</p>", {});
        ASSERT_TRUE(pumpUntil([&] { return completed > before; }, 6 * WaitMs) && lastLoadOk);
        EXPECT_FALSE(processRuns(renderer));
        EXPECT_TRUE(waitForElement("next"));
        ASSERT_TRUE(write("<p id='progress'>progress</p>", base()));
        EXPECT_TRUE(waitForElement("progress"));
        const int opened = completed;
        view.Navigate(manual);
        ASSERT_TRUE(waitForLoad(opened));
        EXPECT_TRUE(waitForElement("manual"));
    }
}

// What a page of another program does to open a window, and what the program shows after it.
struct WindowOpener {
    enum class Next { Verdict, WrittenPage, OpenedPage };

    const char* name;
    QString page;
    const char* learnerClicks; // the id of what the learner clicks first, if anything
    const char* answers;       // what the page took for the learner's answers
    bool endless;              // its script never ends: it is stopped
    Next next;
};

void PrintTo(const WindowOpener& opener, std::ostream* out) {
    *out << opener.name;
}

class APageOfAnotherProgram : public BrowserViewTest, public ::testing::WithParamInterface<WindowOpener> {};

// A page of another program opens no window of any kind. What it would ask the learner in one is
// answered at once, as by a learner who dismisses it: an alert is closed, a confirm answered no, a
// prompt answered with nothing, the question whether to leave it answered leave; its choosers choose
// nothing. A loop of questions is stopped as any script that never ends, and whatever the program
// shows next appears.
TEST_P(APageOfAnotherProgram, OpensNoWindow) {
    const WindowOpener& c = GetParam();
    const testsupport::ViewWindows windows(&view);
    ASSERT_TRUE(showForeign("<p id='stay'>verdict</p><p id='answers'></p>" + c.page));
    const qint64 renderer = view.page()->renderProcessPid();
    if (c.learnerClicks) {
        ASSERT_TRUE(testsupport::clickElement(&view, c.learnerClicks));
    }
    if (c.answers) {
        EXPECT_EQ(js("document.getElementById('answers').textContent").toString(), c.answers);
    }
    // Seconds of the processor, which a busy machine hands out slowly.
    if (c.endless) {
        EXPECT_TRUE(pumpUntil([&] { return !processRuns(renderer); }, 6 * WaitMs));
    } else {
        pumpUntil([] { return false; }, 300);
    }

    const int before = completed;
    switch (c.next) {
    case WindowOpener::Next::Verdict:
        view.ShowForeignPage("<p id='next'>next verdict</p>", {});
        break;
    case WindowOpener::Next::WrittenPage:
        view.WriteDocument("<p id='next'>progress</p>", base());
        break;
    case WindowOpener::Next::OpenedPage:
        view.Navigate(writeFile("manual.htm", "<p id='next'>manual</p>"));
        break;
    }
    EXPECT_TRUE(pumpUntil([&] { return completed > before; }, 6 * WaitMs) && lastLoadOk);
    EXPECT_TRUE(waitForElement("next"));
    EXPECT_TRUE(windows.opened().isEmpty()) << windows.opened().join(", ").toStdString();
}

// Asks on leaving once the learner has touched it, as the engine asks only then.
const QString kKeepsTheLearner =
    "<script>addEventListener('beforeunload', function (e) { e.preventDefault(); "
    "e.returnValue = 'stay'; });</script>";

// clang-format off
INSTANTIATE_TEST_SUITE_P(WindowOpeners, APageOfAnotherProgram, ::testing::Values(
    WindowOpener{"AnAlertLoop",
                 "<script>addEventListener('load', function () { setTimeout(function () { for (;;) "
                 "alert('again'); }, 50); });</script>",
                 nullptr, nullptr, true, WindowOpener::Next::Verdict},
    WindowOpener{"AlertConfirmAndPrompt",
                 "<script>document.getElementById('answers').textContent = [alert('verdict'), "
                 "confirm('Keep it?'), prompt('Your name?', 'learner')].map(String).join(' ');</script>",
                 nullptr, "undefined false null", false, WindowOpener::Next::Verdict},
    WindowOpener{"AConfirmLoop",
                 "<script>addEventListener('load', function () { setTimeout(function () { while "
                 "(!confirm('Leave?')) {} }, 50); });</script>",
                 nullptr, nullptr, true, WindowOpener::Next::WrittenPage},
    WindowOpener{"AQuestionOnLeavingForTheNextVerdict", kKeepsTheLearner, "stay", nullptr, false,
                 WindowOpener::Next::Verdict},
    WindowOpener{"AQuestionOnLeavingForAWrittenPage", kKeepsTheLearner, "stay", nullptr, false,
                 WindowOpener::Next::WrittenPage},
    WindowOpener{"AQuestionOnLeavingForAnOpenedPage",
                 "<script>onbeforeunload = function () { return 'stay'; };</script>", "stay", nullptr, false,
                 WindowOpener::Next::OpenedPage},
    WindowOpener{"AFileChooser", "<input id='file' type='file'>", "file", nullptr, false,
                 WindowOpener::Next::Verdict},
    WindowOpener{"AColourChooser", "<input id='colour' type='color'>", "colour", nullptr, false,
                 WindowOpener::Next::Verdict}),
    [](const ::testing::TestParamInfo<WindowOpener>& info) { return std::string(info.param.name); });
// clang-format on

// A page that keeps taking memory ends before its renderer holds more than the most that a long
// page of words needs, some 500 MB, and a margin; the next verdict shows.
TEST_F(BrowserViewTest, APageOfAnotherProgramThatFillsMemoryEndsUnderTheBound) {
    constexpr qint64 BoundKb = 1024 * 1024;
    const struct {
        const char* name;
        const char* filler;
    } cases[] = {
        {"arrays", "keep.push(new Array(1000000).fill(keep.length))"},
        {"text in the page",
         "document.body.appendChild(document.createTextNode('x'.repeat(10000000) + keep.push(0)))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.ShowForeignPage(
            QString("<p>verdict</p><script>var keep = []; setInterval(function () { for (var i = 0; "
                    "i < 10; ++i) %1; }, 0)</script>")
                .arg(c.filler),
            {});
        qint64 renderer = 0;
        ASSERT_TRUE(pumpUntil([&] { return (renderer = view.page()->renderProcessPid()) > 0; }, WaitMs));

        qint64 peak = 0;
        const bool ended = pumpUntil(
            [&] {
                peak = std::max(peak, statusKb(renderer, "VmHWM"));
                return !processRuns(renderer) || peak > BoundKb;
            },
            6 * WaitMs);
        EXPECT_TRUE(ended);
        EXPECT_LE(peak, BoundKb);

        ASSERT_TRUE(showForeign("<p id='next'>next verdict</p>"));
        EXPECT_TRUE(waitForElement("next"));
    }
}

// A javascript: link the learner clicks runs its script in the page, which the page's own parts
// may need, but what it gives back never takes the verdict's place.
TEST_F(BrowserViewTest, OnAPageOfAnotherProgramJavascriptLinksRunButLeaveTheVerdict) {
    ASSERT_TRUE(showForeign("<p id='stay'>verdict</p><div id='part' style='display: none'>part</div>"
                            "<p><a id='show' href=\"javascript:document.getElementById('part').style.display "
                            "= 'block'\">show</a></p>"
                            "<p><a id='replace' href='javascript:\"<h1>replaced</h1>\"'>replace</a></p>"));

    ASSERT_TRUE(testsupport::clickElement(&view, "show"));
    EXPECT_TRUE(pumpUntil(
        [&] { return js("getComputedStyle(document.getElementById('part')).display").toString() == "block"; },
        WaitMs));

    ASSERT_TRUE(testsupport::clickElement(&view, "replace"));
    pumpUntil([] { return false; }, 500);
    EXPECT_TRUE(js("document.getElementById('stay') !== null").toBool());
    EXPECT_TRUE(offered.isEmpty());
}

} // namespace
