/*
 * Downloads from a fake web service and checks the returned BindStatus, the bytes at the target
 * and what else lies in its folder. Most tests first put an old package at the target: success
 * must replace it whole, while failure, time-out or cancelling must leave it untouched with no
 * temporary file beside it. Recorder collects the events of a download, and timed tests combine a
 * fixed lower bound with an upper one stretched by allowMs.
 */
#include "Downloader.h"
#include "FakeWebService.h"
#include "Files.h"
#include "Sandbox.h"
#include "TimeAllowance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using platform::downloadToFile;
using testsupport::FakeWebService;
using Framing = testsupport::FakeWebService::Framing;
namespace BindStatus = platform::BindStatus;

namespace {

// The bytes depend on their position, so a lost, repeated or shifted block shows up. i * 7 alone
// would repeat every 256 bytes; i / 251 breaks that: byte 0 is 0, but byte 256 is (1792 + 1) &
// 0xFF = 1.
QByteArray packageBytes(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// The handlers made by events() hold a pointer to this object, so it has to outlive the download
// they are passed to.
struct Recorder {
    int started = 0;
    QList<QPair<qint64, qint64>> progress; // (bytes so far, total)
    // Once false, it stays false. It survives only if started comes while the progress list is
    // empty and each progress report finds the count at exactly 1.
    bool startedFirst = true;

    platform::DownloadEvents events() {
        platform::DownloadEvents e;
        e.started = [this] {
            ++started;
            startedFirst = startedFirst && progress.isEmpty();
        };
        e.progress = [this](qint64 bytes, qint64 total) {
            startedFirst = startedFirst && started == 1;
            progress.append({bytes, total});
        };
        return e;
    }
};

class DownloaderTest : public testsupport::SandboxTest {
protected:
    // The folder has to be there beforehand, because downloadToFile does not create a missing one.
    DownloaderTest() { QDir().mkpath(folder()); }

    QString folder() const { return sandbox.dataRoot() + "/downloads"; }
    QString target() const { return folder() + "/course.giz"; }
    void writeOldTarget() const { testsupport::writeFile(target(), "old package"); }
    // An absent file reads as "<missing>", so it cannot pass for an empty one.
    QByteArray targetBytes() const { return testsupport::readFile(target()).value_or("<missing>"); }
    // Everything in the target's folder: a temporary file left behind shows up here.
    QStringList folderEntries() const {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    FakeWebService service;
};

TEST_F(DownloaderTest, ASizedReplyReplacesTheTargetAndReportsProgressUpToItsTotal) {
    writeOldTarget();
    const QByteArray body = packageBytes(300000);
    service.reply("pkg/course.giz", body);
    Recorder recorder;

    EXPECT_EQ(downloadToFile(service.url("pkg/course.giz"), target(), recorder.events()), BindStatus::Ok);

    EXPECT_EQ(targetBytes(), body);
    EXPECT_EQ(folderEntries(), QStringList{"course.giz"});
    EXPECT_EQ(recorder.started, 1);
    EXPECT_TRUE(recorder.startedFirst);
    ASSERT_FALSE(recorder.progress.isEmpty());
    // The last report carries both numbers at the full size, here 300000 of 300000. The outer
    // parentheses keep the macro from splitting its argument at the commas.
    EXPECT_EQ(recorder.progress.last(), (QPair<qint64, qint64>{body.size(), body.size()}));
    // Starts at 1 to compare each report with the one before. The byte count may stand still but
    // not fall, and the pair as a whole has to change.
    for (qsizetype i = 1; i < recorder.progress.size(); ++i) {
        EXPECT_GE(recorder.progress[i].first, recorder.progress[i - 1].first);
        EXPECT_NE(recorder.progress[i], recorder.progress[i - 1]) << "reported only when the counts change";
    }
    EXPECT_EQ(service.requests().at(0).method, "GET");
}

TEST_F(DownloaderTest, AReplyWithoutLengthHasAnUnknownTotal) {
    // Neither framing announces a length: a chunked body ends with its last chunk, the other when
    // the connection closes. The total is then reported as 0 throughout, even in the last report.
    for (const Framing framing : {Framing::Chunked, Framing::UntilClose}) {
        const QByteArray body = packageBytes(50000);
        service.reply("stream", body, 200, framing);
        Recorder recorder;
        EXPECT_EQ(downloadToFile(service.url("stream"), target(), recorder.events()), BindStatus::Ok);
        EXPECT_EQ(targetBytes(), body);
        ASSERT_FALSE(recorder.progress.isEmpty());
        EXPECT_EQ(recorder.progress.last().first, body.size());
        for (const auto& [bytes, total] : recorder.progress)
            EXPECT_EQ(total, 0);
    }
}

TEST_F(DownloaderTest, FailuresMapToTheirStatusAndLeaveTheOldFileAlone) {
    service.reply("missing.giz", "no such page", 404);
    service.reply("broken.giz", "internal error", 500);
    service.reply("forbidden.giz", "forbidden", 403);
    // A 300 that names no place gives the client nothing to follow, so it counts as a failure
    // although it is not an error code.
    service.reply("choices.giz", "several places, none named", 300);
    struct Case {
        QString url;
        qint32 status;
    };
    // Of the HTTP errors here only 404 has a status of its own. Addresses are sorted by what is
    // wrong with them: a scheme that is not supported gives UnknownProtocol, while a missing
    // scheme, an empty string or a blank in the host gives InvalidUrl.
    const Case cases[] = {
        {service.url("missing.giz"), BindStatus::ResourceNotFound},
        {service.url("broken.giz"), BindStatus::DownloadFailure},
        {service.url("forbidden.giz"), BindStatus::DownloadFailure},
        {service.url("choices.giz"), BindStatus::DownloadFailure},
        {FakeWebService::refusedUrl() + "course.giz", BindStatus::CannotConnect},
        {"ftp://127.0.0.1/course.giz", BindStatus::UnknownProtocol},
        {"file:///etc/hostname", BindStatus::UnknownProtocol},
        {"course.giz", BindStatus::InvalidUrl},
        {"", BindStatus::InvalidUrl},
        {"http://bad host/course.giz", BindStatus::InvalidUrl},
    };
    writeOldTarget();
    for (const Case& c : cases) {
        Recorder recorder;
        EXPECT_EQ(downloadToFile(c.url, target(), recorder.events()), c.status) << c.url.toStdString();
        // started comes once even for an address that cannot be requested at all.
        EXPECT_EQ(recorder.started, 1);
        EXPECT_TRUE(recorder.progress.isEmpty()) << "an error page is no progress";
        EXPECT_EQ(targetBytes(), "old package") << c.url.toStdString();
        EXPECT_EQ(folderEntries(), QStringList{"course.giz"}) << c.url.toStdString();
    }
}

TEST_F(DownloaderTest, AStalledDownloadTimesOutWhileEventsKeepRunning) {
    writeOldTarget();
    service.hang("slow.giz");
    // Ticks grow only while the event loop runs. A 50 ms timer can fire about 20 times in the
    // second that the download waits, and asking for 5 leaves room for a busy machine.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);
    QElapsedTimer clock;
    clock.start();

    // The limit {1, 1000} asks for at least 1 byte a second, measured over 1000 ms, so complete
    // silence fails after one second. The temporary Recorder lives until the full expression ends,
    // which covers the download.
    EXPECT_EQ(downloadToFile(service.url("slow.giz"), target(), Recorder().events(), {1, 1000}),
              BindStatus::ConnectionTimeout);

    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_LT(clock.elapsed(), 1000 + testsupport::allowMs(4000));
    EXPECT_GE(ticks, 5) << "window events run during the download";
    EXPECT_EQ(targetBytes(), "old package");
    EXPECT_EQ(folderEntries(), QStringList{"course.giz"});
}

TEST_F(DownloaderTest, TimeSpentInEventHandlersIsNoStall) {
    const QByteArray body = packageBytes(20000);
    service.reply("pkg.giz", body);
    platform::DownloadEvents events;
    bool slept = false;
    // The first report sleeps for 1500 ms, longer than the 1000 ms window. If that time were
    // charged to the server, the result would be ConnectionTimeout.
    events.progress = [&slept](qint64, qint64) {
        if (!slept)
            QThread::msleep(1500);
        slept = true;
    };
    EXPECT_EQ(downloadToFile(service.url("pkg.giz"), target(), events, {1, 1000}), BindStatus::Ok);
    EXPECT_EQ(targetBytes(), body);
}

// A floor of 1 KB/s over a second: a server that trickles below it fails the download once a second
// has passed; one that keeps above it may take as long as it needs.
TEST_F(DownloaderTest, ADownloadSlowerThanTheFloorFailsOneAboveItRunsToItsEnd) {
    // At 300 bytes a second the 20000 bytes would take over a minute, but the first second brings
    // far fewer than 1024, so the download ends soon after 1000 ms. The 8000 bytes at 4000 a
    // second take two windows and pass, because each brings enough.
    const struct {
        const char* name;
        int bytesPerSecond;
        int size;
        qint32 status;
        int shortestMs;
        int longestMs;
    } cases[] = {
        {"trickling at 300 bytes a second", 300, 20000, BindStatus::ConnectionTimeout, 1000, 3000},
        {"at 4 KB a second for two seconds", 4000, 8000, BindStatus::Ok, 1500, 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeOldTarget();
        const QByteArray body = packageBytes(c.size);
        service.trickle("pkg.giz", body, c.bytesPerSecond);
        QElapsedTimer clock;
        clock.start();

        EXPECT_EQ(downloadToFile(service.url("pkg.giz"), target(), {}, {1024, 1000}), c.status);

        EXPECT_GE(clock.elapsed(), c.shortestMs);
        // Only the margin above the shortest time is stretched: 2000 ms in the first row, 2500 ms
        // in the second.
        EXPECT_LT(clock.elapsed(), c.shortestMs + testsupport::allowMs(c.longestMs - c.shortestMs));
        EXPECT_EQ(targetBytes(), c.status == BindStatus::Ok ? body : QByteArray("old package"));
        EXPECT_EQ(folderEntries(), QStringList{"course.giz"});
    }
}

TEST_F(DownloaderTest, ACancelledOrCutDownloadEndsAndLeavesTheOldFile) {
    const QByteArray body = packageBytes(40000);
    // The whole body would take 20 seconds at this rate, so an end within the time checked below
    // comes from the cancel and not from the data running out.
    service.trickle("slow.giz", body, 2000);
    service.cutShort("cut.giz", body, 10000);
    enum class Cancel { Never, FromTheStart, AtTheFirstProgress };
    const struct {
        const char* name;
        QString url;
        Cancel cancel;
        qint32 status;
        int asked; // requests that reached the host
    } cases[] = {
        {"cancelled before it begins", service.url("slow.giz"), Cancel::FromTheStart, BindStatus::Aborted, 0},
        // The cancel wins over whatever would have gone wrong.
        {"cancelled before it begins, at a malformed address", "course.giz", Cancel::FromTheStart,
         BindStatus::Aborted, 0},
        {"cancelled at its first progress", service.url("slow.giz"), Cancel::AtTheFirstProgress,
         BindStatus::Aborted, 1},
        {"the connection drops midway", service.url("cut.giz"), Cancel::Never, BindStatus::DownloadFailure,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeOldTarget();
        const qsizetype askedBefore = service.requests().size();
        platform::DownloadEvents events;
        bool progressed = false;
        events.progress = [&progressed](qint64 bytes, qint64) { progressed = progressed || bytes > 0; };
        // The answer may change during a download. FromTheStart says yes at the first question;
        // AtTheFirstProgress says yes only after a report of more than 0 bytes.
        events.cancelled = [&] {
            return c.cancel == Cancel::FromTheStart || (c.cancel == Cancel::AtTheFirstProgress && progressed);
        };
        QElapsedTimer clock;
        clock.start();

        EXPECT_EQ(downloadToFile(c.url, target(), events), c.status);

        EXPECT_LT(clock.elapsed(), testsupport::allowMs(3000));
        // The service keeps its request list across the rows, so only the growth since askedBefore
        // belongs to this one.
        EXPECT_EQ(service.requests().size() - askedBefore, c.asked);
        EXPECT_EQ(targetBytes(), "old package");
        EXPECT_EQ(folderEntries(), QStringList{"course.giz"});
    }
}

TEST_F(DownloaderTest, AMissingTargetFolderFailsWithoutCreatingIt) {
    service.reply("pkg.giz", "data");
    const QString missing = folder() + "/missing";
    // The service has a good reply ready, so the missing folder alone causes the failure.
    EXPECT_EQ(downloadToFile(service.url("pkg.giz"), missing + "/course.giz", {}),
              BindStatus::DownloadFailure);
    EXPECT_FALSE(QDir(missing).exists());
}

} // namespace
