/*
 * Posts forms to a fake web service and checks both ends: the exact bytes and headers that were
 * sent, and the HttpReply that came back. A reply has two separate results, ok for whether a
 * usable reply arrived and status for what the server answered. The remaining tests cover what
 * makes ok false: a reply over the size cap, a time-out, and an address that yields no reply.
 */
#include "FakeWebService.h"
#include "HttpClient.h"
#include "TimeAllowance.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using platform::httpPostForm;
using testsupport::FakeWebService;

namespace {

const QString kFormType = "application/x-www-form-urlencoded; charset=big5";

TEST(HttpClient, PostsTheFieldsInOrderAsOneBig5FormWithOneContentType) {
    FakeWebService service;
    service.reply("p_test.asp", "OK_REPLY");
    const platform::HttpReply reply = httpPostForm(
        service.url("p_test.asp"),
        {{"key", "k1"}, {"type", "qev"}, {QString::fromUtf8("名 字"), QString::fromUtf8("中文 a&b=c+d")}});

    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "OK_REPLY");
    const QList<testsupport::RecordedRequest> requests = service.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/p_test.asp");
    // Comparing the whole list also catches a second Content-Type header beside the right one.
    EXPECT_EQ(requests[0].header("Content-Type"), QStringList{kFormType});
    // An Expect header would ask the server for a go-ahead before the body is sent.
    EXPECT_TRUE(requests[0].header("Expect").isEmpty());
    // 名 A6 57, 字 A6 72, 中 A4 A4, 文 A4 E5: trail bytes in the ASCII range stay as letters.
    EXPECT_EQ(requests[0].body, "key=k1&type=qev&%A6W+%A6r=%A4%A4%A4%E5+a%26b%3Dc%2Bd");
    EXPECT_EQ(requests[0].field(QString::fromUtf8("名 字")), QString::fromUtf8("中文 a&b=c+d"));
}

TEST(HttpClient, FormEncodesEveryByteThatIsNotUnreserved) {
    struct Case {
        QString value;
        QByteArray wire;
    };
    // Escaping works on the encoded bytes, not on characters. 一 is A4 40, and its trail byte is
    // "@", which is not unreserved, so it goes out as %40. A blank becomes "+" and not %20.
    const Case cases[] = {
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a b", "a+b"},
        {"*'()!/?#%", "%2A%27%28%29%21%2F%3F%23%25"},
        {"\r\n\t", "%0D%0A%09"},
        {QString::fromUtf8("一"), "%A4%40"},
        {"", ""},
    };
    FakeWebService service;
    for (const Case& c : cases)
        ASSERT_TRUE(httpPostForm(service.url("echo"), {{"v", c.value}}).ok);
    const QList<testsupport::RecordedRequest> requests = service.requests();
    // Stops the test on a mismatch, because the loop below uses the case number as an index into
    // requests.
    ASSERT_EQ(requests.size(), static_cast<qsizetype>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(requests[i].body, "v=" + cases[i].wire) << cases[i].value.toStdString();
}

TEST(HttpClient, ReturnsTheBodyWhateverTheStatus) {
    FakeWebService service;
    service.reply("err.asp", "server says no", 500);
    const platform::HttpReply reply = httpPostForm(service.url("err.asp"), {});
    // A 500 is still a reply, so ok stays true and the caller has to look at status.
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, "server says no");
    EXPECT_EQ(service.requests().at(0).body, "");
}

TEST(HttpClient, AReplyLongerThanTheCapIsNoReply) {
    using Framing = FakeWebService::Framing;
    // The cap itself is allowed; one byte more is not. An announced length can be judged before
    // the body comes, while the other framings can only be counted as data arrives, so each way
    // has its row.
    const struct {
        const char* name;
        qsizetype size;
        Framing framing;
        bool ok;
    } cases[] = {
        {"at the cap", platform::kMaxReplyBytes, Framing::ContentLength, true},
        {"one byte over, length announced", platform::kMaxReplyBytes + 1, Framing::ContentLength, false},
        {"one byte over, chunked", platform::kMaxReplyBytes + 1, Framing::Chunked, false},
        {"far over, no length", 8 * platform::kMaxReplyBytes, Framing::UntilClose, false},
    };
    FakeWebService service;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.reply("big.asp", QByteArray(c.size, 'x'), 200, c.framing);
        const platform::HttpReply reply = httpPostForm(service.url("big.asp"), {{"key", "k"}});
        EXPECT_EQ(reply.ok, c.ok);
        // An overlong reply leaves an empty body, not its first part, so a cut reply cannot be
        // taken for a whole one.
        EXPECT_EQ(reply.body.size(), c.ok ? c.size : 0);
    }
}

TEST(HttpClient, AHungServiceFailsWithinTheTimeOutAndStopsPromptly) {
    FakeWebService service;
    service.hang("slow.asp");
    QElapsedTimer clock;
    clock.start();
    // The request does reach the service, as the count of 1 shows, so the 800 ms limit ends the
    // call and not the 500 ms one. The lower bound of 700 leaves some room for timer accuracy.
    const platform::HttpReply reply = httpPostForm(service.url("slow.asp"), {{"key", "k"}}, 500, 800);
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(reply.body.isEmpty());
    EXPECT_GE(clock.elapsed(), 700);
    EXPECT_LT(clock.elapsed(), 800 + testsupport::allowMs(4200));
    EXPECT_EQ(service.requests().size(), 1);

    clock.restart();
    // Stopping is timed after a hung request, which must not hold up the service's end.
    service.stop();
    EXPECT_LT(clock.elapsed(), testsupport::allowMs(2000));
}

TEST(HttpClient, AddressesThatGiveNoReplyFail) {
    const QString addresses[] = {FakeWebService::refusedUrl() + "p_getconn.asp", "", "p_getconn.asp",
                                 "ftp://127.0.0.1/p_getconn.asp"};
    for (const QString& address : addresses)
        EXPECT_FALSE(httpPostForm(address, {{"key", "k"}}, 1000, 2000).ok) << address.toStdString();
}

} // namespace
