#include "CourseTree.h"

#include "Database.h"
#include "mdlCommon.h"

#include <QLocale>
#include <algorithm>

namespace {

const QString kRootParent = QStringLiteral("NONE");
const QString kQuizPrefix = QStringLiteral("QUIZ_");

// Leading and trailing blanks removed; other white space stays, as SQL's TRIM leaves it.
QString withoutBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return first == 0 && last == text.size() ? text : text.mid(first, last - first);
}

bool isOpen(qint16 visited) {
    return visited == CourseTree::kNotDone || visited == CourseTree::kAttempted;
}

} // namespace

// Adds the nodes depth-first. A key already in the tree is skipped with everything below it.
class CourseTree::Builder {
public:
    Builder(CourseTree& tree, const QVector<Row>& rows) : m_tree(tree), m_rows(rows) {
        for (int i = 0; i < rows.size(); ++i)
            if (!rows[i].unitId.isEmpty())
                m_children[rows[i].parent].append(i);
    }

    bool addRoot() {
        const QVector<int> roots = m_children.value(kRootParent);
        if (roots.isEmpty())
            return false;
        const Row& root = m_rows[roots.first()];
        add({root.unitId, root.text, QString(), kRootPicture, kNoPicture, -1});
        for (int i : m_children.value(root.unitId))
            addLevelOne(m_rows[i]);
        return true;
    }

private:
    // Every row right below the root is a unit; it shows whether any row below it is still open.
    void addLevelOne(const Row& row) {
        const QVector<int> children = m_children.value(row.unitId);
        const bool open = std::any_of(children.begin(), children.end(),
                                      [this](int i) { return isOpen(m_rows[i].visited); });
        const int index =
            add({row.unitId, row.text, row.unitId, open ? kUnitPicture : kUnitDonePicture, kNoPicture, 0});
        if (index >= 0)
            addBelow(index, 2);
    }

    void addBelow(int parentIndex, int level) {
        for (int i : m_children.value(m_tree.m_nodes[parentIndex].key)) {
            const Row& row = m_rows[i];
            Node node;
            node.text = row.text;
            node.parent = parentIndex;
            if (row.unit) {
                node.key = row.unitId;
                node.image = kUnitPicture;
            } else {
                node.key = kQuizPrefix + row.unitId;
                switch (row.visited) {
                case kNotDone:
                    node.image = kOpenExercisePicture;
                    node.selectedImage = kOpenExerciseSelectedPicture;
                    break;
                case kAttempted:
                    node.image = node.selectedImage = kAttemptedPicture;
                    break;
                case kDone:
                    node.image = node.selectedImage = kDonePicture;
                    break;
                default:
                    continue;
                }
            }
            // The key without any "QUIZ_": the unit id, unless the id itself holds one.
            node.tag = row.unitId.contains(kQuizPrefix) ? QString(node.key).remove(kQuizPrefix) : row.unitId;
            const int index = add(std::move(node));
            if (index >= 0 && row.unit && level < kMaxLevel)
                addBelow(index, level + 1);
        }
    }

    int add(Node node) {
        if (m_tree.m_index.contains(node.key))
            return -1;
        const int index = static_cast<int>(m_tree.m_nodes.size());
        m_tree.m_index.insert(node.key, index);
        m_tree.m_nodes.append(std::move(node));
        return index;
    }

    CourseTree& m_tree;
    const QVector<Row>& m_rows;
    QHash<QString, QVector<int>> m_children; // row indexes by parent, in text order
};

std::optional<QVector<CourseTree::Row>> CourseTree::readRows(const QString& connectionString) {
    // In text order as Access sorts it, without regard to case. The marks are compared exactly and
    // come as one number, the unit mark times 4 plus the progress, to keep the fields read few.
    platform::Recordset rs(connectionString,
                           QStringLiteral("SELECT UNITID, PARENT, TEXT, "
                                          "CASE WHEN TRIM(EXERCISE) = 'F' COLLATE BINARY THEN 4 ELSE 0 END + "
                                          "CASE TRIM(VISITED) COLLATE BINARY WHEN '1' THEN 1 WHEN '2' THEN 2 "
                                          "WHEN '3' THEN 3 ELSE 0 END "
                                          "FROM unittree ORDER BY UNITID COLLATE NOCASE"));
    QVector<Row> rows;
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
        const int marks = rs.value(3).toInt();
        rows.append({withoutBlanks(rs.field(0)), withoutBlanks(rs.field(1)), withoutBlanks(rs.field(2)),
                     marks >= 4, static_cast<qint16>(marks % 4)});
    }
    if (!rs.isOpen())
        return std::nullopt;
    return rows;
}

std::optional<CourseTree> CourseTree::build(const QVector<Row>& rows) {
    CourseTree tree;
    tree.m_nodes.reserve(rows.size());
    tree.m_index.reserve(rows.size());
    if (!Builder(tree, rows).addRoot())
        return std::nullopt;
    return tree;
}

std::optional<CourseTree> CourseTree::load(const QString& connectionString) {
    const std::optional<QVector<Row>> rows = readRows(connectionString);
    return rows ? build(*rows) : std::nullopt;
}

CourseTree::ChildCounts CourseTree::countChildren(const QString& connectionString, const QString& parentKey) {
    // Trimmed values compare exactly, as the tree matches them.
    const QString below = QStringLiteral("SELECT COUNT(*) FROM unittree WHERE TRIM(PARENT) = ?");
    return {mdlCommon::GetSqlCount(below, connectionString, {parentKey}),
            mdlCommon::GetSqlCount(below + QStringLiteral(" AND TRIM(VISITED) = '3'"), connectionString,
                                   {parentKey})};
}

QString CourseTree::statusLine(bool quizNode, const QString& nodeText, const QString& parentText,
                               const ChildCounts& counts) {
    const QLocale locale = QLocale::system();
    const QString tally = QStringLiteral("，題數共 ") + locale.toString(counts.total) +
                          QStringLiteral(" 題，已完成 ") + locale.toString(counts.done);
    if (quizNode)
        return parentText + tally + QStringLiteral(" 題，本題目《") + nodeText + QStringLiteral("》");
    return QStringLiteral(" ") + nodeText + tally + QStringLiteral(" 題。");
}

QString CourseTree::nodeSetLine(const QString& key) {
    return '"' + key + '"';
}

QString CourseTree::rememberedKey(const QStringList& nodeSetLines) {
    if (nodeSetLines.isEmpty())
        return {};
    const QString line = nodeSetLines.first().trimmed();
    if (line.startsWith('"')) {
        const qsizetype close = line.indexOf('"', 1);
        return close < 0 ? line.mid(1) : line.mid(1, close - 1);
    }
    return line.section(',', 0, 0).trimmed();
}
