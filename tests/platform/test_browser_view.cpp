#include "BrowserView.h"
#include "PumpUntil.h"
#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <memory>
#include <optional>

using platform::BrowserView;
using platform::pumpUntil;

namespace {

constexpr int WaitMs = 10000;

// A web service on 127.0.0.1 that keeps the first request it gets and answers it with a short page.
class OneRequestServer {
public:
    explicit OneRequestServer(const QByteArray& page = "ok") {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, page] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, page] {
                m_request += socket->readAll();
                if (!m_complete && hasWholeBody()) {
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
    bool complete() const { return m_complete; }
    QByteArray request() const { return m_request; }

private:
    bool hasWholeBody() const {
        const qsizetype headEnd = m_request.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const QByteArray head = m_request.left(headEnd).toLower();
        const qsizetype field = head.indexOf("content-length:");
        const qsizetype length =
            field < 0 ? 0
                      : head.mid(field + 15, head.indexOf('\r', field) - field - 15).trimmed().toLongLong();
        return m_request.size() - headEnd - 4 >= length;
    }

    QTcpServer m_server;
    QByteArray m_request;
    bool m_complete = false;
};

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
    OneRequestServer server("<a id='go' href='cmd:re:A1'>download</a>");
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

// A document written with an about:blank base comes from another program: it may use the program's
// own links, but it opens no window and takes the view nowhere else.
TEST_F(BrowserViewTest, APageOfAnotherProgramStaysInItsView) {
    OneRequestServer server;
    const QString web = QString("http://127.0.0.1:%1/away.htm").arg(server.port());
    const QString local = writeFile("away.htm", "<title>away</title>");
    ASSERT_TRUE(write("<p id='stay'>verdict</p><a id='web' href='" + web +
                          "'>web</a>"
                          "<a id='blank' href='" +
                          web +
                          "' target='_blank'>new window</a>"
                          "<a id='own' href='cmd:errcode:E1'>list</a>"
                          "<form action='" +
                          web + "' method='post'><input name='a' value='1'></form>",
                      QUrl("about:blank")));
    ASSERT_TRUE(waitForElement("stay"));

    EXPECT_EQ(js("window.open('" + web + "') === null").toBool(), true);
    for (const QString& attempt :
         QStringList{"location.href = '" + local + "'", "location.href = '" + web + "'",
                     "location.replace('" + web + "')", "document.forms[0].submit()",
                     QString("document.getElementById('web').click()"),
                     QString("document.getElementById('blank').click()")})
        js(attempt);
    click("own");

    ASSERT_TRUE(waitForOffer("cmd:errcode:E1"));
    pumpUntil([] { return false; }, 500);
    EXPECT_FALSE(server.complete());
    EXPECT_TRUE(server.request().isEmpty());
    EXPECT_EQ(offered, QStringList{"cmd:errcode:E1"});
    EXPECT_TRUE(js("document.getElementById('stay') !== null").toBool());
    EXPECT_EQ(view.LocationURL(), "about:blank");

    // The program itself still takes the view elsewhere.
    const int before = completed;
    view.Navigate(local);
    ASSERT_TRUE(waitForLoad(before));
    EXPECT_EQ(js("document.title").toString(), "away");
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
    OneRequestServer server;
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
    OneRequestServer server;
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
    QDir().mkpath(inside);
    QDir().mkpath(outside);
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(inside + "/in.png"));
    ASSERT_TRUE(picture.save(outside + "/out.png"));
    ASSERT_TRUE(QFile::link(outside + "/out.png", inside + "/link.png"));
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
    OneRequestServer server;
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

} // namespace
