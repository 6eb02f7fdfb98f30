#pragma once

#include <QString>

// The key of a course tree's node: the unit id for a unit, "QUIZ_" and the unit id for an exercise.
namespace NodeKey {

// What an exercise's key begins with, before its unit id.
inline constexpr char kExercisePrefix[] = "QUIZ_";

// Whether the key is an exercise's: it begins with the whole prefix. A unit id is course data and may
// hold "QUIZ" anywhere ("QUIZ1", "AQUIZ"); such a unit's key is still a unit's.
bool isExercise(const QString& key);

// The key of the exercise whose unit id is given.
QString exerciseKeyOf(const QString& unitId);

// The unit id of a node's key: the key with every "QUIZ_" taken out.
QString unitIdOf(const QString& key);

} // namespace NodeKey
