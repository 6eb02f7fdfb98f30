#include "CourseTree.h"

#include "Database.h"
#include "NodeKey.h"
#include "mdlCommon.h"

#include <QHash>
#include <QLocale>
#include <QSet>

namespace {

const QByteArray kRootParent = QByteArrayLiteral("NONE");
// Not constexpr: the view measures the array at run time in a build with the undefined-behaviour
// checks, which GCC then refuses as a constant expression.
const QByteArrayView kQuizPrefix(NodeKey::kExercisePrefix);

// Leading and trailing blanks removed; other white space stays, as SQL's TRIM leaves it.
QByteArrayView withoutBlanks(QByteArrayView text) {
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    return text;
}

qint16 progressOf(QByteArrayView visited) {
    if (visited.size() != 1 || visited[0] < '1' || visited[0] > '3')
        return 0;
    return static_cast<qint16>(visited[0] - '0');
}

bool isOpen(qint16 visited) {
    return visited == CourseTree::kNotDone || visited == CourseTree::kAttempted;
}

} // namespace

// Adds the nodes depth-first. A key already in the tree is skipped with everything below it.
class CourseTree::Builder {
public:
    explicit Builder(CourseTree& tree) : m_tree(tree), m_next(tree.m_rows.size(), -1) {
        const QVector<StoredRow>& rows = tree.m_rows;
        m_ids.reserve(rows.size());
        bool quizIds = false;
        for (int r = 0; r < rows.size(); ++r) {
            const QByteArrayView id = tree.bytes(rows[r].unitId);
            if (id.isEmpty())
                continue;
            Entry& parent = m_ids[tree.bytes(rows[r].parent)];
            if (parent.last < 0)
                parent.first = r;
            else
                m_next[parent.last] = r;
            parent.last = r;
            ++m_ids[id].occurrences;
            quizIds = quizIds || id.startsWith(kQuizPrefix);
        }
        // A unit whose id is "QUIZ_" and an exercise's id shares its key with that exercise.
        if (quizIds)
            for (const StoredRow& row : rows)
                if (const QByteArrayView id = tree.bytes(row.unitId); id.startsWith(kQuizPrefix))
                    m_ids[id.sliced(kQuizPrefix.size())].quizTwin = true;
    }

    bool addRoot() {
        const auto roots = m_ids.constFind(kRootParent);
        if (roots == m_ids.constEnd() || roots->first < 0)
            return false;
        const int root = add(roots->first, -1, kRootPicture, kNoPicture, false);
        for (int r = firstChild(root); r >= 0; r = m_next[r])
            addLevelOne(r);
        return true;
    }

private:
    struct Entry {
        int first = -1; // the first row whose PARENT is this id, then on through m_next
        int last = -1;
        int occurrences = 0;
        bool quizTwin = false;
    };

    const StoredRow& row(int r) const { return m_tree.m_rows[r]; }

    // The first row below a node; none below an exercise, whose key no PARENT names.
    int firstChild(int node) const {
        if (node < 0 || m_tree.m_nodes[node].exercise)
            return -1;
        const auto found = m_ids.constFind(m_tree.bytes(row(m_tree.m_nodes[node].row).unitId));
        return found == m_ids.constEnd() ? -1 : found->first;
    }

    // Every row right below the root is a unit; it shows whether any row below it is still open.
    void addLevelOne(int r) {
        const auto below = m_ids.constFind(m_tree.bytes(row(r).unitId));
        bool open = false;
        for (int c = below == m_ids.constEnd() ? -1 : below->first; c >= 0 && !open; c = m_next[c])
            open = isOpen(row(c).visited);
        const int node = add(r, 0, open ? kUnitPicture : kUnitDonePicture, kNoPicture, false);
        addBelow(node, 2);
    }

    void addBelow(int parent, int level) {
        for (int r = firstChild(parent); r >= 0; r = m_next[r]) {
            const StoredRow& shown = row(r);
            qint16 image = kUnitPicture;
            qint16 selectedImage = kNoPicture;
            if (!shown.unit) {
                switch (shown.visited) {
                case kNotDone:
                    image = kOpenExercisePicture;
                    selectedImage = kOpenExerciseSelectedPicture;
                    break;
                case kAttempted:
                    image = selectedImage = kAttemptedPicture;
                    break;
                case kDone:
                    image = selectedImage = kDonePicture;
                    break;
                default:
                    continue;
                }
            }
            const int node = add(r, parent, image, selectedImage, !shown.unit);
            if (shown.unit && level < kMaxLevel)
                addBelow(node, level + 1);
        }
    }

    // The new node's index; -1 when its key is in the tree already. Only keys that can meet
    // another are looked up.
    int add(int r, int parent, qint16 image, qint16 selectedImage, bool exercise) {
        const QByteArrayView id = m_tree.bytes(row(r).unitId);
        const Entry& entry = *m_ids.constFind(id);
        if (entry.occurrences > 1 || (exercise ? entry.quizTwin : id.startsWith(kQuizPrefix))) {
            const QByteArray key = exercise ? kQuizPrefix.toByteArray().append(id) : id.toByteArray();
            if (m_keys.contains(key))
                return -1;
            m_keys.insert(key);
        }
        m_tree.m_nodes.append({r, parent, image, selectedImage, exercise});
        return static_cast<int>(m_tree.m_nodes.size() - 1);
    }

    CourseTree& m_tree;
    QHash<QByteArrayView, Entry> m_ids; // by unit id, as PARENT names it
    QVector<int> m_next;                // the next row with the same PARENT
    QSet<QByteArray> m_keys;            // the keys added that could meet another
};

CourseTree::Text CourseTree::appendText(QByteArrayView text) {
    text = withoutBlanks(text);
    const Text stored{static_cast<int>(m_texts.size()), static_cast<int>(text.size())};
    m_texts.append(text);
    return stored;
}

void CourseTree::appendRow(QByteArrayView unitId, QByteArrayView parent, QByteArrayView text, bool unit,
                           qint16 visited) {
    m_rows.append({appendText(unitId), appendText(parent), appendText(text), unit, visited});
}

bool CourseTree::assemble() {
    m_nodes.reserve(m_rows.size());
    if (!Builder(*this).addRoot())
        return false;
    // Each node's children, in the order they were added.
    m_childStart.fill(0, m_nodes.size() + 1);
    for (const StoredNode& node : std::as_const(m_nodes))
        if (node.parent >= 0)
            ++m_childStart[node.parent + 1];
    for (int i = 0; i < m_nodes.size(); ++i)
        m_childStart[i + 1] += m_childStart[i];
    m_children.resize(m_nodes.size());
    QVector<int> filled(m_childStart.begin(), m_childStart.end() - 1);
    for (int i = 1; i < m_nodes.size(); ++i)
        m_children[filled[m_nodes[i].parent]++] = i;
    return true;
}

std::optional<CourseTree> CourseTree::build(const QVector<Row>& rows) {
    CourseTree tree;
    for (const Row& row : rows)
        tree.appendRow(row.unitId.toUtf8(), row.parent.toUtf8(), row.text.toUtf8(), row.unit, row.visited);
    if (!tree.assemble())
        return std::nullopt;
    return tree;
}

std::optional<CourseTree> CourseTree::load(const QString& connectionString) {
    // In text order as Access sorts it, without regard to case; the marks are compared exactly.
    platform::Recordset rs(
        connectionString,
        QStringLiteral(
            "SELECT UNITID, PARENT, TEXT, EXERCISE, VISITED FROM unittree ORDER BY UNITID COLLATE NOCASE"));
    CourseTree tree;
    for (; rs.isOpen() && !rs.eof(); rs.moveNext())
        tree.appendRow(rs.text(0), rs.text(1), rs.text(2), withoutBlanks(rs.text(3)) == "F",
                       progressOf(withoutBlanks(rs.text(4))));
    if (!rs.isOpen() || !tree.assemble())
        return std::nullopt;
    return tree;
}

QString CourseTree::key(int index) const {
    const StoredNode& node = m_nodes[index];
    const QString id = string(m_rows[node.row].unitId);
    return node.exercise ? NodeKey::exerciseKeyOf(id) : id;
}

CourseTree::Node CourseTree::node(int index) const {
    const StoredNode& stored = m_nodes[index];
    Node node;
    node.key = key(index);
    node.text = string(m_rows[stored.row].text);
    // The root has no tag; a unit right below it has its id; any other node its key without any
    // "QUIZ_", which is its id unless the id itself holds one.
    if (stored.parent == 0)
        node.tag = string(m_rows[stored.row].unitId);
    else if (stored.parent > 0)
        node.tag = NodeKey::unitIdOf(node.key);
    node.image = stored.image;
    node.selectedImage = stored.selectedImage;
    node.parent = stored.parent;
    return node;
}

int CourseTree::indexOf(const QString& key) const {
    const QByteArray wanted = key.toUtf8();
    const bool quizKey = wanted.startsWith(kQuizPrefix);
    const QByteArrayView exerciseId = QByteArrayView(wanted).sliced(quizKey ? kQuizPrefix.size() : 0);
    for (int i = 0; i < m_nodes.size(); ++i) {
        const StoredNode& node = m_nodes[i];
        const QByteArrayView id = bytes(m_rows[node.row].unitId);
        if (node.exercise ? quizKey && id == exerciseId : id == QByteArrayView(wanted))
            return i;
    }
    return -1;
}

CourseTree::ChildCounts CourseTree::countChildren(const QString& connectionString, const QString& parentKey) {
    // Trimmed values compare exactly, as the tree matches them. A PARENT that trims to the key
    // begins with it (then blanks) or with a blank: two ranges of the column's index (which
    // ignores case), read without a pass over the whole table.
    const QString below =
        QStringLiteral("SELECT COUNT(*) FROM unittree WHERE ((PARENT >= ?1 AND PARENT < ?2) OR "
                       "(PARENT >= ' ' AND PARENT < '!')) AND TRIM(PARENT) = ?1 COLLATE BINARY");
    const QVariantList range{parentKey, parentKey + '!'};
    return {
        mdlCommon::GetSqlCount(below, connectionString, range),
        mdlCommon::GetSqlCount(below + QStringLiteral(" AND TRIM(VISITED) = '3'"), connectionString, range)};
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
