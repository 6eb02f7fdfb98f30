#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The unit tree of a course as the tree view shows it, made from table unittree of the course
// database: the course root, up to five levels of units and exercises below it, and the picture
// of each node that shows the learner's progress. The whole table is read in one query and the
// tree is put together in memory.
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
        int parent = -1;                   // index in nodes(); -1 for the root
    };

    // The whole table in text order of UNITID; nullopt when it cannot be read.
    static std::optional<QVector<Row>> readRows(const QString& connectionString);
    // From rows in the order that siblings are added. nullopt when no row has PARENT "NONE".
    static std::optional<CourseTree> build(const QVector<Row>& rows);
    static std::optional<CourseTree> load(const QString& connectionString);

    // In the order the tree adds them: the root first, each node's children right after it.
    const QVector<Node>& nodes() const { return m_nodes; }
    // -1 when no node has this key.
    int indexOf(const QString& key) const { return m_index.value(key, -1); }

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
    QVector<Node> m_nodes;
    QHash<QString, int> m_index;
};

// Moved by their bytes when the lists grow.
Q_DECLARE_TYPEINFO(CourseTree::Row, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(CourseTree::Node, Q_RELOCATABLE_TYPE);
