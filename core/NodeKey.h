#pragma once

#include <QString>

// The key of a course tree's node: the unit id for a unit, "QUIZ_" and the unit id for an exercise.
namespace NodeKey {

// The unit id of a node's key: the key with every "QUIZ_" taken out.
QString unitIdOf(const QString& key);

} // namespace NodeKey
