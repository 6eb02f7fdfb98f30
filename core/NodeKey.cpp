/*
 * Tells exercise nodes from unit nodes by the key's prefix, case-sensitively, and converts between
 * keys and unit ids.
 */
#include "NodeKey.h"

namespace NodeKey {

bool isExercise(const QString& key) {
    return key.startsWith(QLatin1String(kExercisePrefix));
}

QString exerciseKeyOf(const QString& unitId) {
    return QLatin1String(kExercisePrefix) + unitId;
}

QString unitIdOf(const QString& key) {
    return QString(key).remove(QLatin1String(kExercisePrefix));
}

} // namespace NodeKey
