#pragma once

#include <QList>
#include <QString>

// The courses installed in the product folder. A course with code C is the schedule file C.wox
// and, beside it, the course folder C holding frasewell.mdb and userData.mdb. Packages may spell
// these names in any case ("a1.wox", "a1/"); the course is still course "A1".
namespace InstalledCourses {

struct Course {
    QString code;  // the schedule file's name upper-cased, without ".wox"
    QString title; // the schedule file's second line, "" when it has none
};

// The courses the chooser lists, by schedule file name (case ignored): those whose course folder
// exists and holds the course database. A code met twice is listed once.
QList<Course> list(const QString& root);

// The name of the entry of folder that equals name regardless of case: name itself when it is
// there, else the first such entry by name; "" when there is none.
QString findEntry(const QString& folder, const QString& name);

// Gives the course's schedule file, course folder and databases the names by which the program
// opens them (code.wox, code/, frasewell.mdb, userData.mdb), whatever case they were unpacked
// in. An entry in another case replaces the one of that name (a package unpacked again over a
// course is newer than it). False when a name could not be changed or code is no plain name.
bool normalizeNames(const QString& root, const QString& code);

// normalizeNames for every schedule file of the product folder.
void normalizeAll(const QString& root);

// Whether the course's two databases open whole and hold the tables the program reads: a file that
// was cut short, zeroed or overwritten does not.
bool databasesUsable(const QString& root, const QString& code);
// The same for one user database file.
bool userDatabaseUsable(const QString& path);

} // namespace InstalledCourses
