#pragma once

#include "Fixtures.h"
#include "mdlCommon.h"

#include <QDir>
#include <QString>
#include <QStringList>

// Courses placed in the product folder as a package leaves them, names spelled as given: the
// schedule file <name>.wox beside the course folder <name> with its two databases.
namespace coursefiles {

inline void writeSchedule(const QString& name, const QString& title) {
    mdlCommon::WriteTextLines(mdlCommon::CourseRoot() + '/' + name + ".wox",
                              {"R", title, "plan", "30", "2024/1/1", "2024/1/31"});
}

// A course of one unit with two exercises below the root, unless rows are given.
inline testsupport::CourseFixture install(const QString& name, const QString& title,
                                          const QList<QVariantList>& rows = {
                                              {"R", "NONE", "Course", "F", "", 0},
                                              {"U1", "R", "Unit one", "F", "", 1},
                                              {"Q1", "U1", "first", "T", "1", 2},
                                              {"Q2", "U1", "second", "T", "3", 3},
                                          }) {
    writeSchedule(name, title);
    testsupport::CourseFixture course(mdlCommon::State.DataRoot, name);
    testsupport::insertRows(course.courseDb, "unittree", rows);
    return course;
}

// Every path under the product folder, relative to it, hidden ones too, sorted.
inline QStringList listing() {
    QStringList paths;
    const QDir root(mdlCommon::CourseRoot());
    for (const QString& entry :
         root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        paths << entry;
        if (QFileInfo(root.filePath(entry)).isDir())
            for (const QString& inner :
                 QDir(root.filePath(entry)).entryList(QDir::Files | QDir::Hidden, QDir::Name))
                paths << entry + '/' + inner;
    }
    return paths;
}

} // namespace coursefiles
