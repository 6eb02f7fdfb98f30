/*
 * Splits the trimmed reply, then cuts the list at its first empty item: "a,b,,c" gives "a" and
 * "b".
 */
#include "ServiceList.h"

QStringList ServiceListItems(const QString& reply, QChar separator) {
    const QString text = reply.trimmed();
    if (text.isEmpty())
        return {};
    QStringList items = text.split(separator);
    const qsizetype firstEmpty = items.indexOf(QString());
    if (firstEmpty >= 0)
        items.resize(firstEmpty);
    return items;
}
