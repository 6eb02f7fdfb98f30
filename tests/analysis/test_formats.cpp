// The record formats the web service and the trainer exchange, and the sync's update statements.
#include "ErrorRecordString.h"
#include "ProgressReply.h"
#include "RecordSync.h"

#include <gtest/gtest.h>

namespace {

using ErrorItems = QList<ErrorRecordString::Item>;
using ProgressItems = QList<ProgressReply::Item>;

} // namespace

TEST(ErrorRecordString, BuildsTrimmedCodesWithCountsJoinedByAt) {
    EXPECT_EQ(ErrorRecordString::build({}), "");
    EXPECT_EQ(ErrorRecordString::build({{" 1101 ", 2}}), "1101:2");
    EXPECT_EQ(ErrorRecordString::build({{"1101", 2}, {"990001", 1}, {"E1", 40000}}),
              "1101:2@990001:1@E1:40000");
}

TEST(ErrorRecordString, ParsesAReplyOrRefusesWhatIsNoList) {
    struct Case {
        const char* reply;
        std::optional<ErrorItems> items;
    };
    const Case cases[] = {
        {"", ErrorItems{}},
        {"\r\n", ErrorItems{}},
        {"1101:2@990001:1", ErrorItems{{"1101", 2}, {"990001", 1}}},
        {"1101:2@990001:1\r\n", ErrorItems{{"1101", 2}, {"990001", 1}}},
        // The list ends at its first empty item.
        {"1101:2@", ErrorItems{{"1101", 2}}},
        {"1101:2@@junk", ErrorItems{{"1101", 2}}},
        {"E1:2147483647", ErrorItems{{"E1", 2147483647}}},
        // A service error text, a page, a damaged item: nothing is taken.
        {"ERROR", std::nullopt},
        {"ERR_NO_ACCOUNT: 12", std::nullopt},
        {"<html><body>Server Error</body></html>", std::nullopt},
        {"1101:2@1102", std::nullopt},
        {"1101:x", std::nullopt},
        {"1101:-1", std::nullopt},
        {"1101 :1", std::nullopt},
        {"1101:2147483648", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorRecordString::parse(c.reply), c.items) << c.reply;
}

TEST(ErrorRecordString, ReadsBackEveryCodeItWrites) {
    // The codes a wrong word or the analysis program can count: the course's and the program's
    // own, a Null or empty one, and codes holding blanks, ":", markup or Chinese.
    const ErrorItems counted{{"", 1},
                             {"990001", 2},
                             {"1101", 3},
                             {"E 1", 4},
                             {"E1:A", 5},
                             {":", 6},
                             {"E1:2", 7},
                             {"E&1<'>", 8},
                             {"e1", 9},
                             {"E\t1", 10},
                             {QString::fromUtf8("錯誤 甲"), 11},
                             {"E1", 0},
                             {"E1", 2147483647}};
    for (const ErrorRecordString::Item& item : counted) {
        const QString text = ErrorRecordString::build({item, {"Z9", 1}});
        EXPECT_EQ(ErrorRecordString::parse(text), (ErrorItems{item, {"Z9", 1}})) << text.toStdString();
        EXPECT_EQ(ErrorRecordString::parse(ErrorRecordString::build({{"Z9", 1}, item})),
                  (ErrorItems{{"Z9", 1}, item}));
    }
    EXPECT_EQ(ErrorRecordString::parse(ErrorRecordString::build(counted)), counted);

    // What no item could carry is left out, so that the rest still reads back.
    EXPECT_EQ(ErrorRecordString::build({{"E1", 1}, {"a@b", 2}, {"@", 3}, {"E2", -1}, {"E3", 3}}),
              "E1:1@E3:3");
}

TEST(ProgressReply, BuildsAndParsesUnitCodes) {
    EXPECT_EQ(ProgressReply::build({{"U1", '3'}, {"U2", '2'}}), "U1:3,U2:2");
    struct Case {
        const char* reply;
        std::optional<ProgressItems> items;
    };
    const Case cases[] = {
        {"", ProgressItems{}},
        {"U1:3,P1.htm:2", ProgressItems{{"U1", '3'}, {"P1.htm", '2'}}},
        {"U1:3,U2:2,\r\n", ProgressItems{{"U1", '3'}, {"U2", '2'}}},
        {"U1:3,,U2:2", ProgressItems{{"U1", '3'}}},
        // Any code is read; the sync takes only 2 and 3.
        {"U1:1,U2:x", ProgressItems{{"U1", '1'}, {"U2", 'x'}}},
        {"ERROR", std::nullopt},
        {"Error: no record", std::nullopt},
        {"<html>500</html>", std::nullopt},
        {"U1:3,U2", std::nullopt},
        {"U1:33", std::nullopt},
        {":3", std::nullopt},
        {"U 1:3", std::nullopt},
        {"a:b:3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressReply::parse(c.reply), c.items) << c.reply;
}

TEST(RecordSync, UpdateBatchesFollowTheMeasureAndEndWithTwoThenThree) {
    // Ids of eight characters: eight stay pending (measure 223), the ninth makes 246.
    ProgressItems items;
    QStringList nine;
    for (int i = 1; i <= 9; ++i) {
        const QString id = QString("UNIT%1").arg(i, 4, 10, QChar('0'));
        items << ProgressReply::Item{id, '3'};
        nine << id;
    }
    EXPECT_EQ(RecordSync::planBatches(items), (QList<RecordSync::Batch>{{'3', nine}}));
    EXPECT_EQ(RecordSync::planBatches(items.mid(0, 8)), (QList<RecordSync::Batch>{{'3', nine.mid(0, 8)}}));

    // Pending batches at the end, "2" first; codes other than "2" and "3" write nothing.
    const ProgressItems mixed{{"A", '3'}, {"B", '2'}, {"A", '2'}, {"C", '1'}, {"D", 'x'}};
    EXPECT_EQ(RecordSync::planBatches(mixed), (QList<RecordSync::Batch>{{'2', {"B", "A"}}, {'3', {"A"}}}));
    EXPECT_TRUE(RecordSync::planBatches({}).isEmpty());
}
