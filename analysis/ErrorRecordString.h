#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The learner's error counts as one text: items of error code, ":" and count, joined by "@"
// ("1101:2@1302:1"). The error upload sends it and the sync brings it back.
class ErrorRecordString {
public:
    struct Item {
        QString code;
        qint32 count = 0;
        bool operator==(const Item&) const = default;
    };

    // Codes without their surrounding blanks, counts in decimal, no "@" at the end; no items give "".
    // Only the items it carries are written.
    static QString build(const QList<Item>& items);

    // Whether the text carries the item: one that could not be read back (a code holding "@", a
    // count below 0) is left out, so that the rest still reads.
    static bool carries(const Item& item);

    // The items of a service reply, so that whatever build wrote reads back. The list ends at its
    // end or at its first empty item; an empty reply is an empty list. An item is a code (any text
    // without surrounding blanks, also empty or holding ":"), ":" and a whole count in digits.
    // Anything else (a service error text, a page) gives nullopt, so that nothing is taken from it.
    static std::optional<QList<Item>> parse(const QString& reply);
};
