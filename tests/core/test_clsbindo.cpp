/*
 * Runs clsBindo downloads against a local fake web service and checks three things together: the
 * returned value, the order of the events and the file left at the target. A call to
 * StartTheStinkinDownLoad returns once the download has ended, so the tests read the event log
 * directly afterwards. It gives true for a finished download, false for a failed or cancelled one
 * and no value when another is still running. Cancelling and deleting the owner are done from
 * event handlers, while that call is still on the stack.
 */
#include "FakeWebService.h"
#include "Files.h"
#include "Sandbox.h"
#include "clsBindo.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using testsupport::FakeWebService;
using Framing = testsupport::FakeWebService::Framing;

namespace {

// The events of one download, in order, as text.
class EventLog {
public:
    explicit EventLog(clsBindo& bindo) {
        QObject::connect(&bindo, &clsBindo::BindoDLStart, [this] { events << "Start"; });
        QObject::connect(&bindo, &clsBindo::BindoDLDone, [this] { events << "Done"; });
        QObject::connect(&bindo, &clsBindo::BindoDLProg, [this](qint32 bytesIn, qint32 total) {
            events << QStringLiteral("Prog %1/%2").arg(bytesIn).arg(total);
        });
        QObject::connect(&bindo, &clsBindo::BindoDLCrash,
                         [this](qint32 code, const QString& text, bool cancelled) {
                             // The code arrives as a signed number and is shown as unsigned hex,
                             // so -2146697211 reads as 800c0005.
                             events << QStringLiteral("Crash %1 %2 %3")
                                           .arg(static_cast<quint32>(code), 0, 16)
                                           .arg(text)
                                           .arg(cancelled ? "cancelled" : "running");
                         });
    }
    QStringList events;
};

class BindoTest : public testsupport::SandboxTest {
protected:
    QString target() const { return sandbox.dataRoot() + "/course.giz"; }
    void writeOldTarget() const { testsupport::writeFile(target(), "old package"); }
    // The substitute text keeps a missing file apart from an empty one.
    QByteArray targetBytes() const { return testsupport::readFile(target()).value_or("<missing>"); }
    // Hidden files are listed too, so a partial download left under a hidden name would also show
    // up.
    QStringList dataRootFiles() const {
        return QDir(sandbox.dataRoot()).entryList(QDir::Files | QDir::Hidden);
    }

    FakeWebService service;
    clsBindo bindo;
    // The log takes bindo in its initialiser and so has to be declared after it.
    EventLog log{bindo};
};

TEST_F(BindoTest, ASizedDownloadStartsReportsProgressToItsTotalAndIsDone) {
    QByteArray body(200000, 'x');
    service.reply("course.giz", body);

    EXPECT_EQ(bindo.StartTheStinkinDownLoad(service.url("course.giz"), target()), std::optional<bool>(true));

    // At least one progress event is needed between Start and Done, as middle.last() below must
    // not be called on an empty list.
    ASSERT_GE(log.events.size(), 3);
    EXPECT_EQ(log.events.first(), "Start");
    EXPECT_EQ(log.events.last(), "Done");
    const QStringList middle = log.events.mid(1, log.events.size() - 2);
    for (const QString& event : middle)
        EXPECT_TRUE(event.startsWith("Prog ") && event.endsWith("/200000")) << event.toStdString();
    EXPECT_EQ(middle.last(), "Prog 200000/200000");
    EXPECT_EQ(targetBytes(), body);
}

TEST_F(BindoTest, ADownloadOfUnknownLengthRaisesNoProgress) {
    // Neither a chunked reply nor one that ends with the connection tells its length beforehand,
    // so there is no total to report progress against.
    for (const Framing framing : {Framing::Chunked, Framing::UntilClose}) {
        log.events.clear();
        service.reply("course.giz", QByteArray(30000, 'c'), 200, framing);
        EXPECT_EQ(bindo.StartTheStinkinDownLoad(service.url("course.giz"), target()),
                  std::optional<bool>(true));
        EXPECT_EQ(log.events, (QStringList{"Start", "Done"}));
        EXPECT_EQ(targetBytes(), QByteArray(30000, 'c'));
    }
}

TEST_F(BindoTest, AFailedDownloadCrashesWithTheStatusTextAndKeepsTheOldFile) {
    service.reply("missing.giz", "no such package", 404);
    service.reply("broken.giz", "server error", 500);
    struct Case {
        QString url;
        QString crash;
    };
    // The cases cover a status from the host, a host that refuses the connection, an unsupported
    // scheme and an address with no scheme. Start is raised in all of them, even when no request
    // can be made.
    const Case cases[] = {
        {service.url("missing.giz"), "Crash 800c0005 Resource Not Found. running"},
        {FakeWebService::refusedUrl() + "course.giz", "Crash 800c0004 Cannot Connect running"},
        {service.url("broken.giz"), "Crash 800c0008 Download Failure. running"},
        {"ftp://127.0.0.1/course.giz", "Crash 800c000d Unknown Protocol. running"},
        {"course.giz", "Crash 800c0002 Invalid URL. running"},
    };
    // The old file is written once for all cases, so each failure has to leave it intact for the
    // next one.
    writeOldTarget();
    for (const Case& c : cases) {
        log.events.clear();
        EXPECT_EQ(bindo.StartTheStinkinDownLoad(c.url, target()), std::optional<bool>(false));
        EXPECT_EQ(log.events, (QStringList{"Start", c.crash})) << log.events.join(" | ").toStdString();
        EXPECT_EQ(targetBytes(), "old package");
        EXPECT_EQ(dataRootFiles(), QStringList{"course.giz"});
    }
}

// The window that owns the download ends it, as releasing the binding early does, at any instant: a
// cancel that comes before the transfer has begun ends the download before the host is asked for
// anything. The cancel is spent on the download it ends: the next one runs.
TEST_F(BindoTest, ACancelledDownloadCrashesAsCancelledAndKeepsTheOldFile) {
    // The reply is trickled so that a progress event comes while part of the body is still
    // outstanding; a cancel from that event then really interrupts the transfer.
    service.trickle("course.giz", QByteArray(40000, 'c'), 4000);
    service.reply("next.giz", "the next one");
    const struct {
        const char* name;
        std::function<void()> arrange; // how the cancel comes
        int asked;                     // requests that reached the host
    } cases[] = {
        {"before the download starts", [this] { bindo.CancelDownload(); }, 0},
        {"in the start event",
         [this] { QObject::connect(&bindo, &clsBindo::BindoDLStart, &bindo, &clsBindo::CancelDownload); }, 0},
        {"during the transfer",
         [this] { QObject::connect(&bindo, &clsBindo::BindoDLProg, &bindo, &clsBindo::CancelDownload); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The successful download at the end of each round overwrites the target, so the old
        // content is put back before the next cancel.
        writeOldTarget();
        log.events.clear();
        const qsizetype askedBefore = service.requests().size();
        c.arrange();

        EXPECT_EQ(bindo.StartTheStinkinDownLoad(service.url("course.giz"), target()),
                  std::optional<bool>(false));

        ASSERT_GE(log.events.size(), 2);
        EXPECT_EQ(log.events.first(), "Start");
        EXPECT_EQ(log.events.last(), "Crash 80004004 Unknown. cancelled");
        EXPECT_EQ(service.requests().size() - askedBefore, c.asked);
        EXPECT_EQ(targetBytes(), "old package");
        EXPECT_EQ(dataRootFiles(), QStringList{"course.giz"});

        // Both connections are removed whichever one the case made, as removing one that does not
        // exist does nothing. Naming the slot leaves the log's own connections in place.
        QObject::disconnect(&bindo, &clsBindo::BindoDLStart, &bindo, &clsBindo::CancelDownload);
        QObject::disconnect(&bindo, &clsBindo::BindoDLProg, &bindo, &clsBindo::CancelDownload);
        log.events.clear();
        EXPECT_EQ(bindo.StartTheStinkinDownLoad(service.url("next.giz"), target()),
                  std::optional<bool>(true));
        EXPECT_EQ(log.events.last(), "Done");
    }
}

// A cancel that comes once the transfer is over (in the end event) is too late for that download and
// ends the next one at its start.
TEST_F(BindoTest, ACancelTooLateForItsDownloadEndsTheNextOne) {
    service.reply("course.giz", "the package");
    // The handle is kept so that this one connection can be removed before the second start;
    // otherwise the handler could cancel again.
    const QMetaObject::Connection cancelling =
        QObject::connect(&bindo, &clsBindo::BindoDLDone, &bindo, &clsBindo::CancelDownload);
    EXPECT_EQ(bindo.StartTheStinkinDownLoad(service.url("course.giz"), target()), std::optional<bool>(true));
    QObject::disconnect(cancelling);
    log.events.clear();

    EXPECT_EQ(bindo.StartTheStinkinDownLoad(service.url("course.giz"), target()), std::optional<bool>(false));
    EXPECT_EQ(log.events, (QStringList{"Start", "Crash 80004004 Unknown. cancelled"}));
    // The count is still one after two starts, so the cancelled second download did not reach the
    // host. The third start succeeds because the cancel was used up.
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(bindo.StartTheStinkinDownLoad(service.url("course.giz"), target()), std::optional<bool>(true));
}

TEST_F(BindoTest, NoSecondDownloadStartsFromAnEventOfTheRunningOne) {
    service.reply("course.giz", QByteArray(100000, 'p'));
    service.reply("other.giz", "other");
    const QString other = sandbox.dataRoot() + "/other.giz";
    QList<std::optional<bool>> nested;
    const auto startAnother = [&] {
        nested << bindo.StartTheStinkinDownLoad(service.url("other.giz"), other);
    };
    QObject::connect(&bindo, &clsBindo::BindoDLProg, startAnother);
    QObject::connect(&bindo, &clsBindo::BindoDLDone, startAnother);

    EXPECT_EQ(bindo.StartTheStinkinDownLoad(service.url("course.giz"), target()), std::optional<bool>(true));

    // At least one progress event and the end event must have tried a nested start. An empty
    // result means refused because one is running, which differs from false for a download that
    // failed.
    ASSERT_GE(nested.size(), 2);
    for (const std::optional<bool>& result : nested)
        EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(service.requests().size(), 1);

    // Once it has ended, the same object downloads again.
    bindo.disconnect();
    EXPECT_EQ(bindo.StartTheStinkinDownLoad(service.url("other.giz"), other), std::optional<bool>(true));
}

TEST_F(BindoTest, AWindowClosedDuringItsDownloadTakesTheObjectAlongSafely) {
    service.reply("course.giz", QByteArray(300000, 'w'));
    const struct {
        const char* name;
        // The window pointer is passed by reference so that a handler can clear the test's own
        // variable. std::exchange sets it to null before the delete, so a repeated event would
        // delete null, which does nothing.
        std::function<void(clsBindo&, QWidget*&)> arrange; // how the window goes during the download
    } cases[] = {
        {"closed by a timer while the download runs",
         [](clsBindo& owned, QWidget*& window) {
             QObject::connect(&owned, &clsBindo::BindoDLStart, [&window] {
                 // The zero timer fires from the event loop, so here the window goes between
                 // events while the download waits, not inside a signal as in the other two cases.
                 QTimer::singleShot(0, [&window] { delete std::exchange(window, nullptr); });
             });
         }},
        {"closed by a progress handler",
         [](clsBindo& owned, QWidget*& window) {
             QObject::connect(&owned, &clsBindo::BindoDLProg,
                              [&window] { delete std::exchange(window, nullptr); });
         }},
        {"closed by the end handler",
         [](clsBindo& owned, QWidget*& window) {
             QObject::connect(&owned, &clsBindo::BindoDLDone,
                              [&window] { delete std::exchange(window, nullptr); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file from the previous case is removed, or it could satisfy the check of the
        // target's bytes below.
        QFile::remove(target());
        QWidget* window = new QWidget;
        // The window is the parent, so deleting it deletes the download object too. After the call
        // below, owned is dangling and only the QPointer, which becomes null on deletion, may be
        // looked at.
        auto* owned = new clsBindo(window);
        const QPointer<clsBindo> watch(owned);
        c.arrange(*owned, window);

        // The object is destroyed before this call returns, yet the call still has to report
        // success and leave the complete file.
        EXPECT_EQ(owned->StartTheStinkinDownLoad(service.url("course.giz"), target()),
                  std::optional<bool>(true));

        EXPECT_TRUE(watch.isNull()) << "the window and its download object are gone";
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(targetBytes(), QByteArray(300000, 'w')) << "the download itself ran to its end";
    }
}

} // namespace
