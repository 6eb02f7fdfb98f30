#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <optional>

// The progress of a course's exercises as one text: items of unit id, ":" and unit progress code,
// joined by "," ("B1Q0101:3,B1Q0102:2"), as the sync brings it from the web service.
class ProgressReply {
public:
    struct Item {
        QString unitId;
        QChar code; // '1', '2' or '3'; the sync takes only '2' and '3'
        bool operator==(const Item&) const = default;
    };

    static QString build(const QList<Item>& items);

    // The items of a service reply. The list ends at its end or at its first empty item; an empty
    // reply is an empty list. An item is a unit id without blanks or ":", then ":" and one
    // character. Anything else (a service error text, a page) gives nullopt, so that nothing is
    // taken from it.
    static std::optional<QList<Item>> parse(const QString& reply);
};
