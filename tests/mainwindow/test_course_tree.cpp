/*
 * Checks how a course tree is built from rows, read from a course database and shown in the main
 * window. Expected trees are written as indented text, and two Outline overloads turn a CourseTree
 * or the window's tree widget into the same form, so both are compared with one notation. The
 * database fixture writes a unittree table in the sandbox and loads it back. The window fixture
 * also writes a schedule file and node.set, then calls GetListTree and looks at the form and the
 * global State. State and the files outlast a single call, so tests that loop over cases set them
 * up again before each build.
 */
#include "CourseTree.h"
#include "Fixtures.h"
#include "MainFormTest.h"
#include "MessageBoxScript.h"
#include "NodeKey.h"
#include "ScheduleFile.h"

#include <QFile>
#include <QIcon>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using mdlCommon::State;
using Row = CourseTree::Row;

namespace {

// One line per node in the order added: indent by level, key, picture / selected picture.
std::string Outline(const CourseTree& tree) {
    QStringList lines;
    for (int i = 0; i < tree.size(); ++i) {
        const CourseTree::Node node = tree.node(i);
        // Counts the steps up to the root, whose parent index is negative. A node directly below
        // the root takes one step, so its line is indented by two spaces.
        int depth = 0;
        for (int p = node.parent; p >= 0; p = tree.node(p).parent)
            ++depth;
        lines << QString(depth * 2, ' ') + node.key + ' ' + QString::number(node.image) + '/' +
                     QString::number(node.selectedImage);
    }
    // The join puts no newline after the last node, so the expected outlines end without one.
    return lines.join('\n').toStdString();
}

// The view's nodes, once every node of the tree built is made.
std::string Outline(frmMain& form) {
    // The view makes its items on demand, and TreeNode counts from 1. Without this loop the
    // branches that are still closed would be missing from the outline.
    for (int i = 1; i <= form.TreeNodeCount(); ++i)
        form.TreeNode(i);
    QStringList lines;
    // The iterator visits a parent before its children, the same order in which the tree numbers
    // its nodes.
    for (QTreeWidgetItemIterator it(form.treMain); *it; ++it) {
        int depth = 0;
        for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        lines << QString(depth * 2, ' ') + (*it)->data(0, frmMain::NodeKeyRole).toString() + ' ' +
                     (*it)->data(0, frmMain::NodeImageRole).toString() + '/' +
                     (*it)->data(0, frmMain::NodeSelectedImageRole).toString();
    }
    return lines.join('\n').toStdString();
}

// A build without a result becomes a text no outline can equal, so failing and succeeding cases
// fit in one table.
std::string Build(const QVector<Row>& rows) {
    const std::optional<CourseTree> tree = CourseTree::build(rows);
    return tree ? Outline(*tree) : "(no tree)";
}

// Marks of a row: a unit, or an exercise with its progress.
constexpr bool Unit = true;
constexpr bool Exercise = false;

// The root shows 7 and units below level 1 show 2. A level-1 unit shows 8, or 2 once a row
// directly below it has progress 1 or 2: U4 with progress 2 and 3 gets 2, U2 with 3 and 3 gets 8.
// Exercises with progress 1, 2 and 3 show 3/4, 6/6 and 5/5. An exercise row directly below the
// root, such as U5, is treated as a unit and keeps its key without the QUIZ_ prefix.
TEST(CourseTree, PicturesByLevelAndProgress) {
    const struct {
        const char* name;
        // A row holds key, parent key, text, unit mark and progress. The parent "NONE" marks a
        // root row. Parents are matched with row keys, not node keys, so X below "QUIZ_E" finds no
        // parent.
        QVector<Row> rows;
        const char* outline;
    } cases[] = {
        {"level-1 units by the progress of the rows below them",
         {{"R", "NONE", "Course", Unit, 0},
          {"U1", "R", "no rows", Unit, 0},
          {"U2", "R", "all done", Unit, 0},
          {"Q21", "U2", "", Exercise, 3},
          {"Q22", "U2", "", Exercise, 3},
          {"U3", "R", "one open", Unit, 0},
          {"Q31", "U3", "", Exercise, 1},
          {"U4", "R", "one attempted", Unit, 0},
          {"Q41", "U4", "", Exercise, 2},
          {"Q42", "U4", "", Exercise, 3},
          {"U5", "R", "an exercise row at level 1", Exercise, 1}},
         "R 7/0\n  U1 8/0\n  U2 8/0\n    QUIZ_Q21 5/5\n    QUIZ_Q22 5/5\n  U3 2/0\n    QUIZ_Q31 3/4\n"
         "  U4 2/0\n    QUIZ_Q41 6/6\n    QUIZ_Q42 5/5\n  U5 8/0"},
        {"below level 1: units, exercises by progress, exercises without progress left out",
         {{"R", "NONE", "Course", Unit, 0},
          {"U", "R", "", Unit, 0},
          {"A", "U", "sub-unit with everything done", Unit, 3},
          {"A1", "A", "", Exercise, 3},
          {"B", "U", "not done", Exercise, 1},
          {"C", "U", "attempted", Exercise, 2},
          {"E", "U", "no progress", Exercise, 0},
          {"E1", "E", "below a left-out row", Exercise, 1}},
         "R 7/0\n  U 2/0\n    A 2/0\n      QUIZ_A1 5/5\n    QUIZ_B 3/4\n    QUIZ_C 6/6"},
        {"five levels below the root at most",
         {{"R", "NONE", "", Unit, 0},
          {"L1", "R", "", Unit, 0},
          {"L2", "L1", "", Unit, 0},
          {"L3", "L2", "", Unit, 0},
          {"L4", "L3", "", Unit, 0},
          {"L5", "L4", "", Unit, 0},
          {"L6", "L5", "", Unit, 0},
          {"Q6", "L5", "", Exercise, 1}},
         "R 7/0\n  L1 8/0\n    L2 2/0\n      L3 2/0\n        L4 2/0\n          L5 2/0"},
        {"the first root row only",
         {{"R1", "NONE", "", Unit, 0},
          {"R2", "NONE", "", Unit, 0},
          {"U", "R1", "", Unit, 0},
          {"X", "R2", "", Unit, 0}},
         "R1 7/0\n  U 8/0"},
        {"exercises have no children",
         {{"R", "NONE", "", Unit, 0},
          {"U", "R", "", Unit, 0},
          {"E", "U", "", Exercise, 1},
          {"X", "QUIZ_E", "", Unit, 0}},
         "R 7/0\n  U 2/0\n    QUIZ_E 3/4"},
        {"a key used twice: the later node is left out with everything below it",
         {{"R", "NONE", "", Unit, 0},
          {"U", "R", "first", Unit, 0},
          {"U", "R", "second", Unit, 0},
          {"E", "U", "", Exercise, 1},
          {"QUIZ_E", "U", "unit with an exercise's key", Unit, 0},
          {"Z", "QUIZ_E", "", Exercise, 1},
          {"R", "U", "the root's key", Unit, 0}},
         "R 7/0\n  U 2/0\n    QUIZ_E 3/4"},
        {"no root row", {{"U", "R", "", Unit, 0}}, "(no tree)"},
        {"no rows", {}, "(no tree)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Build(c.rows), c.outline);
    }
}

// Texts and tags do not appear in an outline, so they are joined here as key|text|tag. The root
// has an empty tag, and a unit's tag is its key. For the exercise xQUIZ_y the key is QUIZ_xQUIZ_y
// and the tag is xy: both occurrences of QUIZ_ are gone, not just the prefix.
TEST(CourseTree, NodesCarryTextsAndTags) {
    const std::optional<CourseTree> tree = CourseTree::build({{"R", "NONE", "課程", Unit, 0},
                                                              {"U", "R", "Unit", Exercise, 1},
                                                              {"E", "U", "", Exercise, 2},
                                                              {"xQUIZ_y", "U", "", Exercise, 3}});
    ASSERT_TRUE(tree);
    QStringList nodes;
    for (int i = 0; i < tree->size(); ++i)
        nodes << tree->node(i).key + '|' + tree->node(i).text + '|' + tree->node(i).tag;
    EXPECT_EQ(nodes.join(';').toStdString(), "R|課程|;U|Unit|U;QUIZ_E||E;QUIZ_xQUIZ_y||xy");
    // Nodes are found by their own key. The row id E gives no match, because its node is called
    // QUIZ_E.
    EXPECT_EQ(tree->indexOf("QUIZ_E"), 2);
    EXPECT_EQ(tree->indexOf("E"), -1);
}

// Unit ids are course data and may hold "QUIZ" anywhere: the key of every node the tree makes reads
// as an exercise's exactly when the tree made an exercise of its row, and gives back the unit id.
TEST(CourseTree, AKeyIsAnExercisesExactlyWhenTheTreeMadeAnExerciseOfItsRow) {
    const std::optional<CourseTree> tree = CourseTree::build({{"R", "NONE", "", Unit, 0},
                                                              {"QUIZ1", "R", "", Unit, 0},
                                                              {"QUIZ", "R", "", Unit, 0},
                                                              {"AQUIZ", "R", "", Unit, 0},
                                                              {"BQUIZ_C", "R", "", Unit, 0},
                                                              {"QUIZA", "QUIZ1", "", Unit, 0},
                                                              {"quiz_d", "QUIZ1", "", Unit, 0},
                                                              {"E", "QUIZ1", "", Exercise, 1},
                                                              {"QUIZ2", "AQUIZ", "", Exercise, 2},
                                                              {"QUIZ3", "QUIZA", "", Exercise, 3}});
    ASSERT_TRUE(tree);
    // Nodes come depth first with siblings in row order, although the rows are given level by
    // level. QUIZ_QUIZ3 therefore follows its parent QUIZA and stands before quiz_d, the next
    // child of QUIZ1.
    const struct {
        const char* key;
        bool exercise;
    } made[] = {
        {"R", false},     {"QUIZ1", false}, {"QUIZA", false}, {"QUIZ_QUIZ3", true}, {"quiz_d", false},
        {"QUIZ_E", true}, {"QUIZ", false},  {"AQUIZ", false}, {"QUIZ_QUIZ2", true}, {"BQUIZ_C", false},
    };
    // An assertion that stops the test, because the loop uses the tree's index on made and a
    // longer tree would read past its end.
    ASSERT_EQ(tree->size(), std::size(made));
    for (int i = 0; i < tree->size(); ++i) {
        const CourseTree::Node node = tree->node(i);
        SCOPED_TRACE(node.key.toStdString());
        EXPECT_EQ(node.key, made[i].key);
        EXPECT_EQ(NodeKey::isExercise(node.key), made[i].exercise);
        // Units carry kNoPicture as their selected picture and exercises a real one, which gives a
        // second sign of the node's kind that does not depend on its key.
        EXPECT_EQ(node.selectedImage != CourseTree::kNoPicture, made[i].exercise) << "the tree's own mark";
        if (made[i].exercise) {
            // The round trip must keep a QUIZ that belongs to the id itself: QUIZ_QUIZ3 has to
            // come back whole, not shortened to QUIZ_3.
            EXPECT_EQ(NodeKey::exerciseKeyOf(NodeKey::unitIdOf(node.key)), node.key);
        }
    }
}

class CourseTreeDatabaseTest : public testsupport::SandboxTest {
protected:
    // The tree of a course database holding these rows (UNITID, PARENT, TEXT, EXERCISE, VISITED).
    std::string Load(const QList<QVariantList>& rows) const {
        // Repeated calls within a test use the same path, so the cases count on createDatabase
        // starting with an empty table.
        const QString db = sandbox.dataRoot() + "/course.mdb";
        testsupport::createDatabase(db, testsupport::Schema::Course);
        QList<QVariantList> withOrder;
        // Each row is copied and gets its position as a last value, starting at 0, so the tables
        // of cases can leave the order column out.
        for (QVariantList row : rows)
            withOrder << (row << static_cast<int>(withOrder.size()));
        testsupport::insertRows(db, "unittree", withOrder);
        const std::optional<CourseTree> tree = CourseTree::load("Data Source=" + db + ";");
        return tree ? Outline(*tree) : "(no tree)";
    }
};

// Ids, parents and progress are trimmed of blanks, but a tab stays and case matters, so neither
// "u" nor "U" with a tab finds U. Any mark other than "F" makes an exercise below level 1,
// including "f" and null. Exercises with progress "0", empty or null are left out, as is a row
// without an id. Siblings are sorted by text and not by the order column: a2, B1, C3.
TEST_F(CourseTreeDatabaseTest, ReadsValuesAsTheTableHoldsThem) {
    const QVariant null;
    const struct {
        const char* name;
        QList<QVariantList> rows;
        const char* outline;
    } cases[] = {
        {"only \"F\" marks a unit; blanks around a value do not count",
         {{" R ", "NONE ", null, "F", null},
          {"U", " R", "", null, null},
          {"A", "U", "", "F", "0"},
          {"B", "U", "", "f", "1"},
          {"C", "U", "", "T", " 2"},
          {"D", "U", "", null, " 3 "},
          {"E", "U", "", "T", "0"},
          {"G", "U", "", "T", ""},
          {"H", "U", "", "T", null},
          {null, "U", "no id", "T", "1"}},
         "R 7/0\n  U 2/0\n    A 2/0\n    QUIZ_B 3/4\n    QUIZ_C 6/6\n    QUIZ_D 5/5"},
        {"text order without regard to case",
         {{"R", "NONE", "", "F", null},
          {"C3", "R", "", "F", null},
          {"B1", "R", "", "F", null},
          {"a2", "R", "", "F", null}},
         "R 7/0\n  a2 8/0\n  B1 8/0\n  C3 8/0"},
        {"the lowest root row, whatever the table's order",
         {{"R2", "NONE", "", "F", null}, {"R1", "NONE", "", "F", null}, {"U", "R1", "", "F", null}},
         "R1 7/0\n  U 8/0"},
        {"parents match exactly; only blanks are taken off",
         {{"R", "NONE", "", "F", null},
          {"U", "R", "", "F", null},
          {"x", "u", "", "T", "1"},
          {"y", "r", "", "F", null},
          {"z", "U\t", "", "T", "1"}},
         "R 7/0\n  U 8/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load(c.rows), c.outline);
    }
}

TEST_F(CourseTreeDatabaseTest, TextsAndUnreadableTables) {
    // Called for the database it leaves behind. The returned outline shows no texts, so the same
    // file is loaded again below to read them.
    Load({{"R", "NONE", QVariant(), "F", QVariant()}, {"U", "R", " Unit ", "F", QVariant()}});
    const QString conn = "Data Source=" + sandbox.dataRoot() + "/course.mdb;";
    const std::optional<CourseTree> tree = CourseTree::load(conn);
    ASSERT_TRUE(tree);
    // A null text is read as an empty one, and blanks around a text are removed.
    EXPECT_EQ(tree->node(0).text, "");
    EXPECT_EQ(tree->node(1).text, "Unit");

    const QString userDb = sandbox.dataRoot() + "/user.mdb";
    // A database with the user schema opens but has no unittree table. Like the absent file below,
    // it must give no tree.
    testsupport::createDatabase(userDb, testsupport::Schema::User);
    EXPECT_FALSE(CourseTree::load("Data Source=" + userDb + ";"));
    EXPECT_FALSE(CourseTree::load("Data Source=" + sandbox.dataRoot() + "/missing.mdb;"));
}

TEST_F(CourseTreeDatabaseTest, StatusLineCountsTheRowsBelowAKey) {
    const QString db = sandbox.dataRoot() + "/course.mdb";
    testsupport::createDatabase(db, testsupport::Schema::Course);
    QList<QVariantList> rows;
    // Twelve rows below U1, five of them done: three hold "3" and two hold " 3 ", since blanks
    // around the progress do not count either.
    for (int i = 0; i < 12; ++i)
        rows << QVariantList{QString("E%1").arg(i), "U1", "", "T", i < 3 ? "3" : i < 5 ? " 3 " : "1", i};
    // Blanks around the parent's key count; another case, another text or other white space do not.
    rows << QVariantList{"P1", " U1", "", "T", "3", 12} << QVariantList{"P2", "U1  ", "", "T", "1", 13}
         << QVariantList{"P3", "  U1 ", "", "T", "3", 14};
    // These five rows are marked as done, so one wrongly matched parent would raise both the total
    // and the done count.
    for (const char* other : {"u1", "U1x", "U1\t", "U", " U1!"})
        rows << QVariantList{"X", other, "", "T", "3", 99};
    testsupport::insertRows(db, "unittree", rows);
    const QString conn = "Data Source=" + db + ";";

    const CourseTree::ChildCounts counts = CourseTree::countChildren(conn, "U1");
    // The twelve rows plus P1, P2 and P3 make 15. Done are the five from the loop plus P1 and P3,
    // which makes 7.
    EXPECT_EQ(counts.total, 15);
    EXPECT_EQ(counts.done, 7);
    const CourseTree::ChildCounts none = CourseTree::countChildren(conn, "NOPE");
    EXPECT_EQ(none.total, 0);
    EXPECT_EQ(none.done, 0);
    // A database that cannot be opened counts as having no rows, so a caller gets zeros and no
    // error.
    const CourseTree::ChildCounts broken = CourseTree::countChildren("Data Source=/nonexistent/x.mdb;", "U1");
    EXPECT_EQ(broken.total, 0);

    // The first argument tells whether an exercise is selected. For a unit the line starts with a
    // blank and its own key, and the third argument is unused. For an exercise that argument is
    // the unit named at the front, and the exercise itself comes at the end.
    EXPECT_EQ(CourseTree::statusLine(false, "U1", "ignored", {12, 3}), " U1，題數共 12 題，已完成 3 題。");
    EXPECT_EQ(CourseTree::statusLine(true, "E1", "U1", {12, 3}),
              "U1，題數共 12 題，已完成 3 題，本題目《E1》");
}

// Only the first line matters. Blanks outside the quotes are dropped, a comma ends an unquoted
// value but belongs to a quoted one, and a missing closing quote lets the value run to the end of
// the line. An empty line and an empty list both give an empty key.
TEST(CourseTree, RememberedKeyIsTheFirstValueOfNodeSet) {
    const struct {
        QStringList lines;
        const char* key;
    } cases[] = {
        {{"\"QUIZ_A0101\""}, "QUIZ_A0101"},
        {{"  \"A01\"  ", "\"B\""}, "A01"},
        {{"\"with, comma\""}, "with, comma"},
        {{"A01, B"}, "A01"},
        {{"\"unclosed"}, "unclosed"},
        {{""}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join('|').toStdString());
        EXPECT_EQ(CourseTree::rememberedKey(c.lines), c.key);
    }
    // The key is written in quotes, the form in which a comma inside it would survive being read
    // back.
    EXPECT_EQ(CourseTree::nodeSetLine("QUIZ_A"), "\"QUIZ_A\"");
}

// The window's build of a course "C1" in the sandbox's product folder.
class GetListTreeTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        State.CourseCode = "C1";
        // The course's own folder, where node.set and the course database lie. The schedule file
        // lies beside it, in the course root.
        folder = mdlCommon::CourseRoot() + "/C1";
    }

    // Rows need six values here, the last being the order number that Load in the database fixture
    // adds by itself. The schedule's root id and title differ from those in the rows, which lets a
    // test see which source a value in State came from.
    void writeCourse(const QList<QVariantList>& rows) {
        const testsupport::CourseFixture course(sandbox.dataRoot(), "C1");
        testsupport::insertRows(course.courseDb, "unittree", rows);
        ScheduleFile::CourseSchedule schedule;
        schedule.rootId = "FROM_FILE";
        schedule.title = "檔案標題";
        schedule.label = "三十天計畫";
        schedule.days = 30;
        schedule.start = QDateTime(QDate(2012, 3, 5), QTime(0, 0));
        schedule.end = QDateTime(QDate(2012, 4, 4), QTime(23, 59, 59));
        // A failure here leaves this helper but not the calling test, which runs on with the
        // course half written.
        ASSERT_TRUE(ScheduleFile::write(mdlCommon::CourseRoot() + "/C1.wox", schedule));
    }

    // Gives six nodes that tests address by number: R is 1, U1 is 2, S1 is 3, QUIZ_Q1 is 4, U2 is
    // 5 and QUIZ_Q2 is 6. Q0 has progress 0 and gets no node, so a new row that becomes a node
    // shifts the numbers after it.
    void writeStandardCourse() {
        writeCourse({{"R", "NONE", "英文課程", "F", QVariant(), 1},
                     {"U1", "R", "Unit one", "F", QVariant(), 2},
                     {"S1", "U1", "Sub", "F", QVariant(), 3},
                     {"Q1", "S1", "Ex 1", "T", "1", 4},
                     {"Q0", "S1", "left out", "T", "0", 5},
                     {"U2", "R", "Unit two", "F", QVariant(), 6},
                     {"Q2", "U2", "Ex 2", "T", "3", 7}});
    }

    // No content means no file, while an empty array writes an empty file. The old file goes
    // first, so that a case without one does not meet the file of the case before.
    void writeNodeSet(const std::optional<QByteArray>& content) const {
        QFile::remove(folder + "/node.set");
        if (!content)
            return;
        QFile file(folder + "/node.set");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*content);
    }

    // What a build leaves however it ends: a usable window and no progress box.
    void expectWindowUsable() const {
        EXPECT_FALSE(frmMessage::exists());
        EXPECT_TRUE(form->isEnabled());
        // Asks whether the tree would be seen if the form were shown, so the check also holds
        // while the form itself is hidden.
        EXPECT_TRUE(form->treMain->isVisibleTo(form));
        EXPECT_FALSE(form->TreeLoading);
        EXPECT_TRUE(form->tmrFormMoveControl->isActive());
    }

    // Keeps the numbers of the message boxes and progress boxes that came up, which tests compare
    // as text.
    testsupport::MessageBoxScript script;
    QString folder;
};

TEST_F(GetListTreeTest, BuildsTheTreeAndReadsTheSchedule) {
    writeStandardCourse();
    form->GetListTree();

    // U1 keeps picture 8 although QUIZ_Q1 is not done, because only rows directly below a level-1
    // unit decide its picture, and S1 is a unit without progress.
    EXPECT_EQ(Outline(*form), "R 7/0\n  U1 8/0\n    S1 2/0\n      QUIZ_Q1 3/4\n  U2 8/0\n    QUIZ_Q2 5/5");
    // Root id and title come from the root row of the database, not from the FROM_FILE values in
    // the schedule. Label, days and dates come from the schedule file.
    EXPECT_EQ(State.CourseRootId, "R");
    EXPECT_EQ(State.CourseTitle, "英文課程");
    EXPECT_EQ(State.ScheduleLabel, "三十天計畫");
    EXPECT_EQ(State.ScheduleDays, 30);
    EXPECT_EQ(State.ScheduleStart, QDateTime(QDate(2012, 3, 5), QTime(0, 0)));
    EXPECT_EQ(State.ScheduleEnd, QDateTime(QDate(2012, 4, 4), QTime(23, 59, 59)));
    EXPECT_EQ(script.progressShown(), QStringList{"4001"});
    expectWindowUsable();

    const QTreeWidgetItem* exercise = form->TreeNode(4);
    ASSERT_TRUE(exercise);
    EXPECT_EQ(exercise->text(0), "Ex 1");
    EXPECT_EQ(exercise->data(0, frmMain::NodeTagRole).toString(), "Q1");
    EXPECT_EQ(form->TreeNodeIndex(exercise), 4);
    EXPECT_EQ(form->TreeNode(1), form->treMain->topLevelItem(0));
    // One past the six nodes gives null.
    EXPECT_EQ(form->TreeNode(7), nullptr);
    const QIcon icon = exercise->icon(0);
    // The numbers 3/4 in the outline are the pictures for progress 1: the first for the normal
    // state, the second for the selected one.
    EXPECT_TRUE(samePicture(icon.pixmap(24, QIcon::Normal), frmMain::istTree(3)));
    EXPECT_TRUE(samePicture(icon.pixmap(24, QIcon::Selected), frmMain::istTree(4)));
    // A node without a selected picture of its own keeps its picture when selected.
    EXPECT_TRUE(samePicture(form->TreeNode(1)->icon(0).pixmap(24, QIcon::Selected), frmMain::istTree(7)));
}

// Without a remembered key the first unit is chosen. A remembered key that has no node, or that is
// the root's, selects nothing and leaves the root closed. Otherwise the node is selected, clicked
// and made visible by opening everything above it.
TEST_F(GetListTreeTest, SelectsAndClicksTheNodeChosenLast) {
    writeStandardCourse();
    const struct {
        const char* name;
        std::optional<QByteArray> nodeSet;
        const char* selected; // "" for none
        bool quiz;
        bool expanded;
    } cases[] = {
        {"no node.set: the first unit", std::nullopt, "U1", false, true},
        {"an empty node.set: the first unit", QByteArray(""), "U1", false, true},
        {"an exercise three levels below the root", QByteArray("\"QUIZ_Q1\"\r\n"), "QUIZ_Q1", true, true},
        {"a unit below level 1", QByteArray("\"S1\"\r\n"), "S1", false, true},
        {"a key that is not in the tree", QByteArray("\"NOPE\"\r\n"), "", false, false},
        {"the key of a left-out exercise", QByteArray("\"QUIZ_Q0\"\r\n"), "", false, false},
        {"the root's key", QByteArray("\"R\"\r\n"), "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeNodeSet(c.nodeSet);
        // The key is cleared and the flag set to the opposite of what is expected, so neither
        // check can pass on a value left from before the build.
        State.CurrentUnitId.clear();
        State.CurrentNodeKey.clear();
        State.QuizNodeSelected = !c.quiz;
        form->GetListTree();

        EXPECT_EQ(form->SelectedNodeKey(), c.selected);
        // The click handled the node (or none).
        EXPECT_EQ(State.CurrentNodeKey, c.selected);
        EXPECT_EQ(form->treMain->topLevelItem(0)->isExpanded(), c.expanded);
        // Without a selection there may be no current item, and the loop below would follow a null
        // pointer.
        if (*c.selected) {
            EXPECT_EQ(State.QuizNodeSelected, c.quiz);
            for (const QTreeWidgetItem* above = form->treMain->currentItem()->parent(); above;
                 above = above->parent())
                EXPECT_TRUE(above->isExpanded());
        }
        // During the build the click leaves the exercise buttons greyed.
        for (int i = 4; i <= 8; ++i)
            EXPECT_FALSE(form->picMenus[i]->isEnabledTo(form->picMenu)) << i;
        expectWindowUsable();
    }
}

// When either file is absent, message 2997 appears, the course code changes to A0 and the call
// ends before it touches the schedule values or the tree already shown.
TEST_F(GetListTreeTest, MissingCourseFilesFallBackToTheManualCourse) {
    const struct {
        const char* name;
        bool schedule;
        bool database;
    } cases[] = {
        {"no schedule file", false, true},
        {"no course database", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, since the case before removed one of the files.
        writeStandardCourse();
        if (!c.schedule)
            QFile::remove(mdlCommon::CourseRoot() + "/C1.wox");
        if (!c.database)
            QFile::remove(folder + "/frasewell.mdb");
        // The previous case left the code at A0.
        State.CourseCode = "C1";
        State.ScheduleLabel = "kept";
        form->treMain->clear();
        auto* kept = new QTreeWidgetItem(form->treMain, QStringList("kept"));
        kept->setData(0, frmMain::NodeKeyRole, "KEPT");
        // The script collects messages for the whole test, so only those added after this count
        // belong to the current case.
        const int shownBefore = static_cast<int>(script.shown().size());

        form->GetListTree();

        EXPECT_EQ(script.shown().mid(shownBefore), QStringList{"2997"});
        EXPECT_EQ(State.CourseCode, "A0");
        EXPECT_EQ(State.ScheduleLabel, "kept");
        // The item made by hand has no picture numbers, so nothing stands on either side of the
        // slash.
        EXPECT_EQ(Outline(*form), "KEPT /");
        EXPECT_FALSE(form->TreeLoading);
    }
}

// Here both files exist but no tree can be made from the database. Unlike with an absent file, the
// course code stays at C1 and the tree ends up empty.
TEST_F(GetListTreeTest, AFailedBuildLeavesTheWindowUsable) {
    const struct {
        const char* name;
        // A plain function pointer takes only lambdas that capture nothing, so the database path
        // is passed in.
        void (*spoil)(const QString& db);
    } cases[] = {
        {"no root row",
         [](const QString& db) {
             // The single row names a parent other than NONE, and writeCourse was given no rows,
             // so the table has no root.
             testsupport::insertRows(db, "unittree", {{"U", "R", "", "F", "", 1}});
         }},
        {"no unittree table",
         [](const QString& db) { testsupport::createDatabase(db, testsupport::Schema::User); }},
        {"not a database",
         [](const QString& db) {
             QFile file(db);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(QByteArray(4096, 'x'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeCourse({});
        c.spoil(folder + "/frasewell.mdb");
        State.CourseCode = "C1";
        form->GetListTree();

        EXPECT_EQ(form->treMain->topLevelItemCount(), 0);
        EXPECT_EQ(form->TreeNode(1), nullptr);
        EXPECT_EQ(State.CourseCode, "C1");
        expectWindowUsable();
    }
}

TEST_F(GetListTreeTest, AnUnreadableScheduleKeepsNothingOfThePreviousCourse) {
    writeStandardCourse();
    QFile schedule(mdlCommon::CourseRoot() + "/C1.wox");
    ASSERT_TRUE(schedule.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The fourth line should be the number of days, and "many" is not one. That rejects the whole
    // schedule: the label "plan" is readable but is not taken over either.
    schedule.write("R\r\ntitle\r\nplan\r\nmany\r\n2012/3/5\r\n2012/4/4\r\n");
    schedule.close();
    State.ScheduleLabel = "previous";
    State.ScheduleDays = 7;

    form->GetListTree();

    EXPECT_EQ(State.ScheduleLabel, "");
    EXPECT_EQ(State.ScheduleDays, 0);
    EXPECT_FALSE(State.ScheduleStart.isValid());
    // The tree and the title come from the database and do not suffer from the rejected schedule.
    EXPECT_EQ(State.CourseTitle, "英文課程");
    EXPECT_EQ(form->treMain->topLevelItem(0)->childCount(), 2);
}

TEST_F(GetListTreeTest, TheViewMakesTheNodesItShowsAndTheRestWhenOpenedOrAskedFor) {
    writeStandardCourse();
    writeNodeSet(QByteArray("\"U2\"\r\n"));
    form->GetListTree();
    // Reads the items that exist without calling TreeNode, which would make more of them and
    // change the result.
    const auto made = [this] {
        QStringList keys;
        for (QTreeWidgetItemIterator it(form->treMain); *it; ++it)
            keys << (*it)->data(0, frmMain::NodeKeyRole).toString();
        return keys.join(' ');
    };
    // The root and its units; the closed units show that they have more.
    EXPECT_EQ(made(), "R U1 U2");
    // The count covers the nodes of the tree that was built, not the three items made so far.
    EXPECT_EQ(form->TreeNodeCount(), 6);
    // A closed unit has no child items yet, so the indicator must be forced for the user to be
    // able to open it.
    EXPECT_EQ(form->TreeNode(2)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    form->TreeNode(2)->setExpanded(true);
    // Opening makes one level: S1 appears, while QUIZ_Q1 below it is not made yet.
    EXPECT_EQ(made(), "R U1 S1 U2");
    EXPECT_EQ(form->TreeNode(3)->data(0, frmMain::NodeKeyRole).toString(), "S1");

    // Asked for by its number, a node is made with the nodes around it, in its place.
    QTreeWidgetItem* exercise = form->TreeNode(4);
    EXPECT_EQ(made(), "R U1 S1 QUIZ_Q1 U2");
    EXPECT_EQ(exercise->parent(), form->TreeNode(3));
    EXPECT_EQ(form->TreeNodeIndex(exercise), 4);
    // U2 was never opened. Asking for number 6 makes its child, as the list of items below shows.
    EXPECT_EQ(form->TreeNode(6)->data(0, frmMain::NodeKeyRole).toString(), "QUIZ_Q2");
    EXPECT_EQ(made(), "R U1 S1 QUIZ_Q1 U2 QUIZ_Q2");
}

TEST_F(GetListTreeTest, SetTreeIconChangesBothPicturesOfANode) {
    writeStandardCourse();
    form->GetListTree();
    QTreeWidgetItem* exercise = form->TreeNode(4);
    ASSERT_TRUE(exercise);

    form->SetTreeIcon(4, 5, 5);
    EXPECT_EQ(exercise->data(0, frmMain::NodeImageRole).toInt(), 5);
    EXPECT_EQ(exercise->data(0, frmMain::NodeSelectedImageRole).toInt(), 5);
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected})
        EXPECT_TRUE(samePicture(exercise->icon(0).pixmap(24, mode), frmMain::istTree(5)));

    // Numbers outside the tree change nothing.
    form->SetTreeIcon(0, 6, 6);
    form->SetTreeIcon(8, 6, 6);
    // Nodes run from 1 to 6, so 0 and 8 are ignored, and the 5/5 set on QUIZ_Q1 is the one
    // difference from the tree as built.
    EXPECT_EQ(Outline(*form), "R 7/0\n  U1 8/0\n    S1 2/0\n      QUIZ_Q1 5/5\n  U2 8/0\n    QUIZ_Q2 5/5");

    // Clearing the tree forgets the numbers with the nodes.
    form->treMain->clear();
    // Clearing deletes the items, so the exercise pointer must not be used from here on. The icon
    // call that follows must cope with a number that no longer leads to an item.
    EXPECT_EQ(form->TreeNode(1), nullptr);
    form->SetTreeIcon(4, 6, 6);
}

} // namespace
