#pragma once

#include <QString>

// A course package installed over a course that is already there keeps the learner's records: the
// package's files are changed in their staging folder, before they are put in place, so that the
// records are kept or lost together with the installation.
namespace ReinstalledCourse {

// For each course of the staged package (its schedule file and course folder, names in any case)
// that the product folder root already holds: the installed userData.mdb stays when it opens whole
// (the package's is left out; a damaged one is replaced by the package's), and the installed
// course's progress marks (VISITED "2" and "3") are written into the package's frasewell.mdb for
// every exercise it still has (same UNITID). The package's schedule file keeps its root id and
// title and takes the learner's plan from the installed one (plan name, days, first and last day)
// when that reads whole. False when the package's course database cannot take the marks or its
// schedule file cannot be rewritten.
bool KeepLearnerRecords(const QString& staged, const QString& root);

} // namespace ReinstalledCourse
