#include "ErrorRecordString.h"

#include "ServiceList.h"

#include <QStringList>

namespace {

const QChar kItemSeparator = QLatin1Char('@');
const QChar kCountSeparator = QLatin1Char(':');

// A count as the service writes it: decimal digits only, within 32 bits.
std::optional<qint32> countOf(QStringView text) {
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint32 count = text.toInt(&ok);
    return ok ? std::optional<qint32>(count) : std::nullopt;
}

} // namespace

// An "@" in a code would split its item in two, and a count below 0 has no digits-only form: such
// an item could never be read back, and one unreadable item makes the whole reply unreadable.
bool ErrorRecordString::carries(const Item& item) {
    return item.count >= 0 && !item.code.contains(kItemSeparator);
}

QString ErrorRecordString::build(const QList<Item>& items) {
    QStringList parts;
    parts.reserve(items.size());
    for (const Item& item : items)
        if (carries(item))
            parts << item.code.trimmed() + kCountSeparator + QString::number(item.count);
    return parts.join(kItemSeparator);
}

std::optional<QList<ErrorRecordString::Item>> ErrorRecordString::parse(const QString& reply) {
    QList<Item> items;
    for (const QString& part : ServiceListItems(reply, kItemSeparator)) {
        // The count follows the last ":", since a code may hold one itself.
        const qsizetype separator = part.lastIndexOf(kCountSeparator);
        if (separator < 0)
            return std::nullopt;
        const QString code = part.left(separator);
        const std::optional<qint32> count = countOf(QStringView(part).mid(separator + 1));
        if (!count || code != code.trimmed())
            return std::nullopt;
        items << Item{code, *count};
    }
    return items;
}
