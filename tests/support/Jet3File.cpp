#include "Jet3File.h"

#include <QFile>
#include <QtEndian>
#include <array>

namespace testsupport {

namespace {

constexpr int kPageSize = 2048;
constexpr int kUsageMapPage = 1;
constexpr int kCatalogDefinitionPage = 2;
constexpr int kCatalogDataPage = 3;
constexpr int kTableDefinitionPage = 4;
constexpr int kTableDataPage = 5;
constexpr int kPageCount = 6;

// Column types as Jet stores them.
constexpr quint8 kInt = 0x03;
constexpr quint8 kLongInt = 0x04;
constexpr quint8 kText = 0x0A;
constexpr quint8 kLongBinary = 0x0B;

using Page = QByteArray;

void put8(Page& page, int at, quint8 value) {
    page[at] = static_cast<char>(value);
}
void put16(Page& page, int at, quint16 value) {
    qToLittleEndian(value, page.data() + at);
}
void put32(Page& page, int at, quint32 value) {
    qToLittleEndian(value, page.data() + at);
}

// A page and row number as Jet points at a row: the page in the upper three bytes.
quint32 rowPointer(int page, int row) {
    return static_cast<quint32>(page) << 8 | static_cast<quint32>(row);
}

// The header page's bytes from 0x18 on are stored RC4-encrypted with a fixed key.
void encryptHeader(Page& page) {
    const std::array<quint8, 4> key = {0xC7, 0xDA, 0x39, 0x6B};
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<quint8>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < 126; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        page[0x18 + n] = static_cast<char>(static_cast<quint8>(page[0x18 + n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
}

Page headerPage() {
    Page page(kPageSize, '\0');
    put8(page, 1, 0x01);
    const QByteArray format("Standard Jet DB");
    page.replace(4, format.size(), format);
    put32(page, 0x14, 0); // Jet 3; the key at 0x3E stays 0: the other pages are not encrypted
    encryptHeader(page);
    return page;
}

struct Column {
    QByteArray name;
    quint8 type;
    bool fixed;
    quint16 size;
};

// A data or map page holding rows, the first at the page's end.
Page rowsPage(quint32 owner, const QList<QByteArray>& rows) {
    Page page(kPageSize, '\0');
    put8(page, 0, 0x01);
    put8(page, 1, 0x01);
    put32(page, 4, owner);
    put16(page, 8, static_cast<quint16>(rows.size()));
    int end = kPageSize;
    for (int i = 0; i < rows.size(); ++i) {
        end -= static_cast<int>(rows[i].size());
        page.replace(end, rows[i].size(), rows[i]);
        put16(page, 10 + 2 * i, static_cast<quint16>(end));
    }
    put16(page, 2, static_cast<quint16>(end - 10 - 2 * rows.size())); // free space
    return page;
}

Page definitionPage(bool system, const QList<Column>& columns, int rowCount, int mapRow) {
    Page page(kPageSize, '\0');
    put8(page, 0, 0x02);
    put8(page, 1, 0x01);
    page[2] = 'V';
    page[3] = 'C';
    put32(page, 12, static_cast<quint32>(rowCount));
    put8(page, 20, system ? 0x53 : 0x4E);
    int varCount = 0;
    for (const Column& c : columns)
        varCount += c.fixed ? 0 : 1;
    put16(page, 21, static_cast<quint16>(columns.size()));
    put16(page, 23, static_cast<quint16>(varCount));
    put16(page, 25, static_cast<quint16>(columns.size()));
    put32(page, 35, rowPointer(kUsageMapPage, mapRow));     // the pages that hold the rows
    put32(page, 39, rowPointer(kUsageMapPage, mapRow + 1)); // the pages with free space

    int at = 43;
    int fixedOffset = 0;
    int varIndex = 0;
    for (int i = 0; i < columns.size(); ++i, at += 18) {
        const Column& c = columns[i];
        put8(page, at, c.type);
        put8(page, at + 1, static_cast<quint8>(i));
        put16(page, at + 3, static_cast<quint16>(c.fixed ? 0 : varIndex++));
        put16(page, at + 5, static_cast<quint16>(i));
        put8(page, at + 13, c.fixed ? 0x03 : 0x02);
        put16(page, at + 14, static_cast<quint16>(c.fixed ? fixedOffset : 0));
        put16(page, at + 16, c.size);
        if (c.fixed)
            fixedOffset += c.size;
    }
    for (const Column& c : columns) {
        put8(page, at++, static_cast<quint8>(c.name.size()));
        page.replace(at, c.name.size(), c.name);
        at += static_cast<int>(c.name.size());
    }
    put32(page, 8, static_cast<quint32>(at - 8));
    return page;
}

// A row: the column count, the fixed columns in their places, the variable ones one after the
// other, their offsets from the last back to the first, their count and the mask of the columns
// that are not Null (a null QByteArray is a Null value).
QByteArray row(const QList<Column>& columns, const QList<QByteArray>& values) {
    QByteArray fixed;
    QByteArray variable;
    QList<quint8> offsets;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].fixed)
            fixed += values[i];
        else
            variable += values[i];
    }
    int offset = 1 + static_cast<int>(fixed.size());
    for (int i = 0; i < columns.size(); ++i)
        if (!columns[i].fixed) {
            offsets << static_cast<quint8>(offset);
            offset += static_cast<int>(values[i].size());
        }
    offsets << static_cast<quint8>(offset);

    QByteArray bytes;
    bytes += static_cast<char>(columns.size());
    bytes += fixed + variable;
    for (qsizetype i = offsets.size() - 1; i >= 0; --i)
        bytes += static_cast<char>(offsets[i]);
    bytes += static_cast<char>(offsets.size() - 1);
    QByteArray mask((columns.size() + 7) / 8, '\0');
    for (int i = 0; i < columns.size(); ++i)
        if (!values[i].isNull())
            mask[i / 8] = static_cast<char>(mask[i / 8] | (1 << (i % 8)));
    return bytes + mask;
}

QByteArray littleEndian(quint32 value, int size) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes.left(size);
}

// A usage map of one page: its type 0, the first page it counts, then one bit per page.
QByteArray pageMap(int page) {
    return QByteArray(1, '\0') + littleEndian(0, 4) + QByteArray(1, static_cast<char>(1 << page));
}

} // namespace

bool writeJet3Database(const QString& path, const Jet3Table& table) {
    const QList<Column> catalogColumns = {{"Id", kLongInt, true, 4},
                                          {"Name", kText, false, 255},
                                          {"Type", kInt, true, 2},
                                          {"Flags", kLongInt, true, 4},
                                          {"LvProp", kLongBinary, false, 0}};
    QList<Column> tableColumns = {{"ID", kLongInt, true, 4}};
    for (const QByteArray& name : table.textColumns)
        tableColumns << Column{name, kText, false, 255};

    QList<QByteArray> tableRows;
    for (const Jet3Table::Row& r : table.rows)
        tableRows << row(tableColumns,
                         QList<QByteArray>{littleEndian(static_cast<quint32>(r.id), 4)} + r.texts);

    const QByteArray emptyMap = QByteArray(1, '\0') + littleEndian(0, 4) + QByteArray(1, '\0');
    QList<Page> pages(kPageCount);
    pages[0] = headerPage();
    pages[kUsageMapPage] =
        rowsPage(0, {pageMap(kCatalogDataPage), emptyMap, pageMap(kTableDataPage), emptyMap});
    pages[kCatalogDefinitionPage] = definitionPage(true, catalogColumns, 1, 0);
    pages[kCatalogDataPage] =
        rowsPage(kCatalogDefinitionPage,
                 {row(catalogColumns, {littleEndian(kTableDefinitionPage, 4), table.name, littleEndian(1, 2),
                                       littleEndian(0, 4), QByteArray()})});
    pages[kTableDefinitionPage] = definitionPage(false, tableColumns, static_cast<int>(tableRows.size()), 2);
    pages[kTableDataPage] = rowsPage(kTableDefinitionPage, tableRows);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const Page& page : pages)
        if (file.write(page) != page.size())
            return false;
    return true;
}

} // namespace testsupport
