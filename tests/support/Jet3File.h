#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport {

// One table of a Jet 3 (Access 97) file: a long-integer column "ID" and text columns, names and
// text given as the bytes the file holds (the code page of the system that wrote it).
struct Jet3Table {
    QByteArray name;
    QList<QByteArray> textColumns;
    struct Row {
        qint32 id = 0;
        QList<QByteArray> texts; // one per text column
    };
    QList<Row> rows;
};

// Writes a Jet 3 database of this one table, laid out page by page as Access 97 does: the header
// page, the catalog MSysObjects and the table, each a definition page and one data page. Rows must
// be short (under 256 bytes each) and few enough for one page. False when the file cannot be
// written.
bool writeJet3Database(const QString& path, const Jet3Table& table);

} // namespace testsupport
