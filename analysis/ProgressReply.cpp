/*
 * Converts a course's progress to and from its text form. Reading checks each item from its end,
 * and the first malformed one discards the whole result.
 */
#include "ProgressReply.h"

#include "ServiceList.h"

#include <QStringList>
#include <algorithm>

namespace {

const QChar kItemSeparator = QLatin1Char(',');
const QChar kCodeSeparator = QLatin1Char(':');

bool isUnitId(const QString& id) {
    return !id.isEmpty() &&
           std::none_of(id.begin(), id.end(), [](QChar c) { return c.isSpace() || c == kCodeSeparator; });
}

} // namespace

QString ProgressReply::build(const QList<Item>& items) {
    QStringList parts;
    parts.reserve(items.size());
    for (const Item& item : items)
        parts << item.unitId + kCodeSeparator + item.code;
    return parts.join(kItemSeparator);
}

std::optional<QList<ProgressReply::Item>> ProgressReply::parse(const QString& reply) {
    QList<Item> items;
    for (const QString& part : ServiceListItems(reply, kItemSeparator)) {
        // The code is the last character, with the separator just before it: "B1Q0101:3" has 9
        // characters, so the separator is at index 7 and the id is the 7 characters before it.
        const qsizetype separator = part.size() - 2;
        // The bound is tested first, which keeps at() in range for a one-character item.
        if (separator < 1 || part.at(separator) != kCodeSeparator || part.back().isSpace())
            return std::nullopt;
        const QString unitId = part.left(separator);
        if (!isUnitId(unitId))
            return std::nullopt;
        items << Item{unitId, part.back()};
    }
    return items;
}
