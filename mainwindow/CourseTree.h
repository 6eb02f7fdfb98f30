#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The unit tree of a course as the tree view shows it, made from table unittree of the course
// database: the course root, up to five levels of units and exercises below it, and the picture
// of each node that shows the learner's progress. The whole table is read in one query and the
// tree is put together in memory. It keeps the texts as the table gives them and makes a node's
// strings only when the node is asked for, so that a large course costs little more than its read.
class CourseTree {
public:
    // Numbers of the tree's pictures; 0 is "no picture of its own".
    static constexpr qint16 kNoPicture = 0;
    static constexpr qint16 kUnitPicture = 2;
    static constexpr qint16 kOpenExercisePicture = 3;
    static constexpr qint16 kOpenExerciseSelectedPicture = 4;
    static constexpr qint16 kDonePicture = 5;
    static constexpr qint16 kAttemptedPicture = 6;
    static constexpr qint16 kRootPicture = 7;
    static constexpr qint16 kUnitDonePicture = 8;

    // The deepest level shown below the root.
    static constexpr int kMaxLevel = 5;

    // Progress of an exercise (VISITED): not done, a wrong word was chosen, completed; 0 for any
    // other value.
    static constexpr qint16 kNotDone = 1;
    static constexpr qint16 kAttempted = 2;
    static constexpr qint16 kDone = 3;

    // One row of unittree, each text without leading and trailing blanks, Null read as "".
    struct Row {
        QString unitId;
        QString parent;
        QString text;
        bool unit = false; // EXERCISE "F"; any other value, Null too, marks an exercise
        qint16 visited = 0;
    };

    struct Node {
        QString key; // the unit id; "QUIZ_" + unit id for an exercise
        QString text;
        QString tag;
        qint16 image = kNoPicture;
        qint16 selectedImage = kNoPicture; // kNoPicture: the node shows its image when selected
        int parent = -1;                   // index of the parent node; -1 for the root
    };

    // From rows in the order that siblings are added. nullopt when no row has PARENT "NONE".
    static std::optional<CourseTree> build(const QVector<Row>& rows);
    // The whole table in text order of UNITID; nullopt when it cannot be read or has no root.
    static std::optional<CourseTree> load(const QString& connectionString);

    // Nodes are numbered from 0 in the order the tree adds them: the root first, each node's
    // children right after it.
    int size() const { return static_cast<int>(m_nodes.size()); }
    Node node(int index) const;
    QString key(int index) const;
    int childCount(int index) const { return m_childStart[index + 1] - m_childStart[index]; }
    int child(int index, int n) const { return m_children[m_childStart[index] + n]; }
    // -1 when no node has this key.
    int indexOf(const QString& key) const;

    // The status line's counts: the unittree rows below parentKey, and those of them completed.
    struct ChildCounts {
        qint32 total = 0;
        qint32 done = 0;
    };
    static ChildCounts countChildren(const QString& connectionString, const QString& parentKey);
    // The status line for a unit (its own text) or for an exercise (its unit's text and its own).
    static QString statusLine(bool quizNode, const QString& nodeText, const QString& parentText,
                              const ChildCounts& counts);

    // node.set, in the course folder, remembers the key of the node chosen last: one quoted value.
    static QString nodeSetLine(const QString& key);
    static QString rememberedKey(const QStringList& nodeSetLines);

private:
    class Builder;
    // A row as read: where its texts lie in m_texts (UTF-8, blanks taken off), and its marks.
    struct Text {
        int at = 0;
        int size = 0;
    };
    struct StoredRow {
        Text unitId;
        Text parent;
        Text text;
        bool unit = false;
        qint16 visited = 0;
    };
    struct StoredNode {
        int row = 0;
        int parent = -1;
        qint16 image = kNoPicture;
        qint16 selectedImage = kNoPicture;
        bool exercise = false; // the key is "QUIZ_" + unit id
    };

    QByteArrayView bytes(Text text) const { return QByteArrayView(m_texts).sliced(text.at, text.size); }
    QString string(Text text) const { return QString::fromUtf8(bytes(text)); }
    void appendRow(QByteArrayView unitId, QByteArrayView parent, QByteArrayView text, bool unit,
                   qint16 visited);
    Text appendText(QByteArrayView text);
    // Puts the nodes together from the rows read; false when no row has PARENT "NONE".
    bool assemble();

    QByteArray m_texts;
    QVector<StoredRow> m_rows;
    QVector<StoredNode> m_nodes;
    // The children of node i are m_children[m_childStart[i]] up to m_children[m_childStart[i + 1]].
    QVector<int> m_childStart;
    QVector<int> m_children;
};

Q_DECLARE_TYPEINFO(CourseTree::Row, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(CourseTree::Node, Q_RELOCATABLE_TYPE);
