#include "ErrorRecordString.h"

#include "ServiceList.h"

#include <QStringList>
#include <algorithm>

namespace {

const QChar kItemSeparator = QLatin1Char('@');
const QChar kCountSeparator = QLatin1Char(':');

// A count as the service writes it: decimal digits only, within 32 bits.
std::optional<qint32> countOf(const QString& text) {
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint32 count = text.toInt(&ok);
    return ok ? std::optional<qint32>(count) : std::nullopt;
}

// A code as the service gives it back: what the upload sent, without blanks.
bool isCode(const QString& code) {
    return !code.isEmpty() && std::none_of(code.begin(), code.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace

QString ErrorRecordString::build(const QList<Item>& items) {
    QStringList parts;
    parts.reserve(items.size());
    for (const Item& item : items)
        parts << item.code.trimmed() + kCountSeparator + QString::number(item.count);
    return parts.join(kItemSeparator);
}

std::optional<QList<ErrorRecordString::Item>> ErrorRecordString::parse(const QString& reply) {
    QList<Item> items;
    for (const QString& part : ServiceListItems(reply, kItemSeparator)) {
        const QStringList pieces = part.split(kCountSeparator);
        if (pieces.size() != 2)
            return std::nullopt;
        const std::optional<qint32> count = countOf(pieces[1]);
        if (!isCode(pieces[0]) || !count)
            return std::nullopt;
        items << Item{pieces[0], *count};
    }
    return items;
}
