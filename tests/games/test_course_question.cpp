// An exercise read from a real course database file.
#include "CourseQuestion.h"
#include "Fixtures.h"
#include "Sandbox.h"
#include "mdlMdbEncrypt.h"

#include <gtest/gtest.h>

namespace {

// Each test fills a new course database through its path and reads it back through the connection
// string, the form in which CourseQuestion takes it.
class CourseQuestionTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        path = sandbox.dataRoot() + "/course/frasewell.mdb";
        testsupport::createDatabase(path, testsupport::Schema::Course);
        connection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";";
    }

    QString path;
    QString connection;
};

TEST_F(CourseQuestionTest, TheSentenceItsDistractorsAndItsHintRows) {
    testsupport::insertRows(path, "recompos",
                            {{"Q1", "  I am here .  ", QVariant(), "", ""},
                             {"Q1", "a later row", "x", "", ""},
                             {"Q2", "We go .", " went  ", "", ""},
                             {"Q3", QVariant(), "x", "", ""}});
    // Rows in no order: the upper row comes by priority, the lower by step number, a Null step
    // first and equal steps in priority order.
    testsupport::insertRows(path, "recostru",
                            {{"Q1", " 在這裡 ", "here", "地點", 3, 3},
                             {"Q1", "我", " I ", "主詞", 1, 1},
                             {"Q1", "是", QVariant(), QVariant(), 2, 2},
                             {"Q1", "。", ".", "句點", QVariant(), 5},
                             {"Q1", "也是", "am", "動詞", 2, 4},
                             {"Q2", "我們", "We", "主詞", 1, 1}});

    // The id is asked for in lower case and still finds the rows of "Q1".
    const std::optional<QuestionRecord> q1 = CourseQuestion::Read(connection, "q1");
    ASSERT_TRUE(q1);
    // The first row of the unit gives the sentence, trimmed at both ends; "a later row" is passed
    // over.
    EXPECT_EQ(q1->sentence, "I am here .");
    EXPECT_EQ(q1->bombs, "");
    ASSERT_EQ(q1->hints.size(), 5);
    // The hints stand in priority order, the last column: 1 to 5 gives 我, 是, 在這裡, 也是, 。.
    const QStringList groups = {q1->hints[0].group, q1->hints[1].group, q1->hints[2].group,
                                q1->hints[3].group, q1->hints[4].group};
    EXPECT_EQ(groups, QStringList({"我", "是", "在這裡", "也是", "。"}));
    EXPECT_EQ(q1->hints[0].last, "I");
    EXPECT_EQ(q1->hints[0].part, QString("主詞"));
    EXPECT_EQ(q1->hints[0].order, "1");
    // A Null hint word becomes an empty string, but a Null part stays without a value, so the two
    // remain distinguishable.
    EXPECT_EQ(q1->hints[1].last, "");
    EXPECT_FALSE(q1->hints[1].part.has_value());
    EXPECT_EQ(q1->hints[4].order, "");
    // Indices into hints, sorted by step. The steps of hints 0 to 4 are 1, 2, 3, 2 and Null: the
    // Null puts 4 first, then comes 0, then 1 and 3 share step 2 in priority order, and 2 with
    // step 3 is last.
    EXPECT_EQ(q1->showOrder, QVector<int>({4, 0, 1, 3, 2}));

    const std::optional<QuestionRecord> q2 = CourseQuestion::Read(connection, "Q2");
    ASSERT_TRUE(q2);
    EXPECT_EQ(q2->bombs, "went");
    EXPECT_EQ(q2->hints.size(), 1);

    // A Null sentence or no row at all: nothing to build.
    EXPECT_FALSE(CourseQuestion::Read(connection, "Q3"));
    EXPECT_FALSE(CourseQuestion::Read(connection, "Q9"));
    // A database file that does not exist gives no question either.
    EXPECT_FALSE(CourseQuestion::Read("Data Source=" + sandbox.dataRoot() + "/none.mdb;", "Q1"));
}

TEST_F(CourseQuestionTest, UnitIdsAreValuesNotSql) {
    testsupport::insertRows(path, "recompos", {{"Q1", "I am .", "", "", ""}});
    // Pasted into the SQL text, this id would match every row; as a value it matches none.
    EXPECT_FALSE(CourseQuestion::Read(connection, "Q1' OR '1'='1"));
    testsupport::insertRows(path, "unittree",
                            {{"Q1", "R", "one", "T", "1", 1}, {"Q2", "R", "two", "T", "1", 2}});
    // Matching no row still counts as success, so the result does not tell whether a unit was
    // marked.
    EXPECT_TRUE(CourseQuestion::SetVisited(connection, "x' OR '1'='1", "3"));
    EXPECT_TRUE(CourseQuestion::SetVisited(connection, "Q2", "3"));
    // Joins the marks of both units: Q1 keeps its 1 and only Q2 has become 3.
    EXPECT_EQ(
        testsupport::queryValue(path, "SELECT group_concat(VISITED, '') FROM unittree ORDER BY treeOrder"),
        "13");
}

TEST_F(CourseQuestionTest, TheQuestionTextIsDecodedLineByLine) {
    testsupport::insertRows(path, "bswqcont",
                            {{"Q1", 2, mdlMdbEncrypt::EncodeMdbText("我每天早上七點起床。")},
                             {"Q1", 1, mdlMdbEncrypt::EncodeMdbText("請排出句子：")},
                             {"Q1", 3, "plain text"},
                             {"Q2", 1, mdlMdbEncrypt::EncodeMdbText("other")}});
    // The lines come by number, not in the order of insertion, and each ends with <br>, the last
    // one too. Text that was never encoded passes through unchanged.
    EXPECT_EQ(CourseQuestion::QuizText(connection, "Q1"),
              QString::fromUtf8("請排出句子：<br>我每天早上七點起床。<br>plain text<br>"));
    EXPECT_EQ(CourseQuestion::QuizText(connection, "Q9"), "");
}

} // namespace
