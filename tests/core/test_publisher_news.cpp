/*
 * Checks how the publisher's news is fetched, shown and dismissed, and the key=value file that
 * remembers the dismissal. CheckPublisherNews posts to the service and, for a reply of "OK_" plus
 * a web address, opens a window unless that address is already stored. Ticking the box before OK
 * stores the address through ReadWriteSetFile, and the next call compares against it. The file
 * tests come first because the news tests rely on its reading and writing.
 */
#include "BrowserView.h"
#include "Cp950.h"
#include "FakeWebService.h"
#include "Files.h"
#include "PumpUntil.h"
#include "Sandbox.h"
#include "frmPublisher.h"
#include "mdlCommon.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

using mdlCommon::ReadWriteSetFile;
using mdlCommon::State;
using testsupport::FakeWebService;
using testsupport::SandboxTest;

namespace {

// A file that does not exist reads as "<missing>", so a failed comparison tells it apart from an
// empty file.
QByteArray fileBytes(const QString& path) {
    return testsupport::readFile(path).value_or("<missing>");
}

class KeyValueFileTest : public SandboxTest {
protected:
    QString path() const { return sandbox.dataRoot() + "/publisher.set"; }
};

// A write rebuilds the file: blank lines go, a line without "=" gains one, a new key is added at
// the end, and a known key keeps its place.
TEST_F(KeyValueFileTest, WritingKeepsOtherEntriesAndDropsBlankLines) {
    testsupport::writeFile(path(), "a=1\r\n\r\n  \r\nbare line\r\n");
    EXPECT_EQ(ReadWriteSetFile(path(), "W", "publisher", "http://x/n.htm?a=b"), "");
    EXPECT_EQ(fileBytes(path()), "a=1\r\nbare line=\r\npublisher=http://x/n.htm?a=b\r\n");
    // Only the first "=" separates key and value, so an address with a query comes back whole.
    EXPECT_EQ(ReadWriteSetFile(path(), "R", "publisher", ""), "http://x/n.htm?a=b"); // "=" in a value
    EXPECT_EQ(ReadWriteSetFile(path(), "W", "a", QString::fromUtf8("二")), "");
    // Text is stored in code page 950, not UTF-8, so the expected bytes are encoded the same way.
    EXPECT_EQ(fileBytes(path()), "a=" + platform::cp950Encode(QString::fromUtf8("二")) +
                                     "\r\nbare line=\r\npublisher=http://x/n.htm?a=b\r\n");
}

TEST_F(KeyValueFileTest, ReadingTrimsAroundTheEqualsSignAndMatchesKeysExactly) {
    testsupport::writeFile(path(), "publisher = http://news/1.htm  \r\nPublisher=other\r\n");
    EXPECT_EQ(ReadWriteSetFile(path(), "R", "publisher", ""), "http://news/1.htm");
    // Keys are case-sensitive: this spelling matches neither of the two entries in the file.
    EXPECT_EQ(ReadWriteSetFile(path(), "R", "PUBLISHER", ""), "");
    // A mode other than "R" or "W" gives an empty string, as does reading a file that is not
    // there.
    EXPECT_EQ(ReadWriteSetFile(path(), "X", "publisher", "v"), "");
    EXPECT_EQ(ReadWriteSetFile(sandbox.dataRoot() + "/none.set", "R", "publisher", ""), "");
}

// The file has 105 keys and a bare line, 106 lines in all. The bare line keeps its form here,
// whereas one near the top would gain a "=", which shows that lines past the store's table are
// carried over as they are.
TEST_F(KeyValueFileTest, AFileBeyondTheStoresCapacityLosesNoLineAndKeepsEveryKeyOnce) {
    QByteArray many;
    for (int i = 1; i <= 105; ++i)
        many += "k" + QByteArray::number(i) + "=v\r\n";
    many += "bare past the table\r\n";
    const struct {
        const char* key;
        int line; // where the key stands after the writes: its old place, or last when it is new
    } cases[] = {{"k1", 1}, {"k100", 100}, {"k101", 101}, {"k105", 105}, {"publisher", 107}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        testsupport::writeFile(path(), many);
        // Two writes, because a key past the table could be appended each time; the second must
        // replace the first.
        for (const char* value : {"first", "second"})
            ReadWriteSetFile(path(), "W", c.key, value);

        EXPECT_EQ(ReadWriteSetFile(path(), "R", c.key, ""), "second");
        const QList<QByteArray> lines = fileBytes(path()).split('\n');
        // Splitting at the last line end yields one empty piece more: 106 lines give 107 pieces,
        // and the added "publisher" line makes 108.
        EXPECT_EQ(lines.size(), c.line == 107 ? 108 : 107) << "one line per key, the last line end too";
        // The split removes "\n" only, so each piece still ends in "\r".
        EXPECT_EQ(lines.value(c.line - 1), QByteArray(c.key) + "=second\r");
        EXPECT_EQ(lines.count(QByteArray(c.key) + "=second\r"), 1);
        EXPECT_TRUE(lines.contains("bare past the table\r")) << "a line past the table stays as it is";
    }
}

class PublisherNewsTest : public SandboxTest {
protected:
    void SetUp() override {
        // The settings have to be on disk before InitGlobals, which loads the service address and
        // key from them.
        sandbox.writeSettings({{"ServerBaseUrl", service.baseUrl()}, {"AccessKey", "secret-key"}});
        mdlCommon::InitGlobals();
        QDir().mkpath(mdlCommon::CourseRoot());
        service.reply("news.htm", "<html><body>news</body></html>");
    }

    // Runs the news call; when the window shows, ticks the box (or not) and presses OK.
    QString runNews(bool tick, bool* windowShown) {
        *windowShown = false;
        // CheckPublisherNews does not return while its window is open, so a timer running inside
        // that wait has to do the clicking.
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            // exists() is asked first, so that looking for the window does not create one through
            // instance().
            if (!frmPublisher::exists() || !frmPublisher::instance().isVisible())
                return;
            *windowShown = true;
            frmPublisher& news = frmPublisher::instance();
            // OK is pressed only after the page has arrived. If it takes longer than 5 seconds,
            // this tick gives up and a later one tries again.
            if (!platform::pumpUntil([&] { return news.webMain->LocationURL().endsWith("news.htm"); }, 5000))
                return;
            if (tick)
                news.chkNoShow->setChecked(true);
            news.cmdOK->click();
        });
        watcher.start(20);
        return mdlCommon::CheckPublisherNews();
    }

    // Built with the fixture, before SetUp runs, so its address is known when the settings are
    // written.
    FakeWebService service;
};

// Three visits in order: two without the tick, one with it, then a call that must stay silent. The
// order matters, as each step depends on what the previous one stored.
TEST_F(PublisherNewsTest, NewsIsShownUntilDismissedForGood) {
    const QByteArray reply = "OK_" + service.url("news.htm").toUtf8();
    service.reply("p_publisher_news.asp", reply);
    bool shown = false;

    EXPECT_EQ(runNews(false, &shown), QString(reply));
    EXPECT_TRUE(shown);
    const auto requests = service.requests();
    // Stops the test before first() would be called on an empty list.
    ASSERT_GE(requests.size(), 1);
    EXPECT_EQ(requests.first().path, "/p_publisher_news.asp");
    EXPECT_EQ(requests.first().body, "key=secret-key&softcode=qev");

    runNews(false, &shown); // closed without the tick: shown again
    EXPECT_TRUE(shown);

    runNews(true, &shown);
    EXPECT_TRUE(shown);
    // What is stored is the address alone, without the "OK_" in front, so news at a new address
    // would be shown again.
    EXPECT_EQ(ReadWriteSetFile(State.SetupFilePath, "R", "publisher", ""), service.url("news.htm"));

    EXPECT_EQ(runNews(false, &shown), QString(reply)); // dismissed: the reply, no window
    EXPECT_FALSE(shown);
}

// Two outcomes without a window: a reply starting with "OK_" is still returned as it came, while
// any other gives an empty string.
TEST_F(PublisherNewsTest, RepliesThatAnnounceNothingShowable) {
    const std::pair<QByteArray, QString> cases[] = {
        {"OK_", "OK_"},                                     // empty address equals the empty stored one
        {"ok_http://x/news.htm", ""},                       // lower case: no news
        {"NO_NEWS", ""},                                    //
        {"OK_file:///etc/passwd", "OK_file:///etc/passwd"}, // not a web page: never opened
        {"OK_javascript:alert(1)", "OK_javascript:alert(1)"},
    };
    for (const auto& [reply, result] : cases) {
        service.reply("p_publisher_news.asp", reply);
        bool shown = true;
        EXPECT_EQ(runNews(false, &shown), result) << reply.constData();
        EXPECT_FALSE(shown) << reply.constData();
    }
}

TEST_F(PublisherNewsTest, NoServiceNoNewsAndStartUpGoesOn) {
    // Changed after SetUp, so everything but the service address is as in the other tests. The
    // failure must end in an empty reply, not a window.
    State.ServerBaseUrl = FakeWebService::refusedUrl();
    bool shown = true;
    EXPECT_EQ(runNews(false, &shown), "");
    EXPECT_FALSE(shown);
}

} // namespace
