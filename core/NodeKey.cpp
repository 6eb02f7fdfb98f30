#include "NodeKey.h"

namespace NodeKey {

QString unitIdOf(const QString& key) {
    return QString(key).remove(QStringLiteral("QUIZ_"));
}

} // namespace NodeKey
