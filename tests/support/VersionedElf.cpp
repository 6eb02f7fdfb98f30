/*
 * Builds small ELF files in memory, for either word size and byte order, and can save one as an
 * executable. The contents of the sections are gathered first, with the table of their names as
 * the last one. They are then laid out behind the file header, and the section table follows them.
 * The header's fields about that table are filled in last, once its offset is known.
 */
#include "VersionedElf.h"

#include <QFile>
#include <QList>
#include <QStringList>

namespace testsupport {

namespace {

// A growing buffer that takes numbers at any offset in the layout's byte order, so fields can be
// filled in whatever order their values become known.
class ElfWriter {
public:
    explicit ElfWriter(ElfLayout layout) : m_layout(layout) {}

    void put(qsizetype offset, quint64 value, int width) {
        // Writing past the end fills the gap with zeros; writing inside the buffer overwrites in
        // place and leaves the size alone.
        if (m_bytes.size() < offset + width)
            m_bytes.resize(offset + width, '\0');
        for (int i = 0; i < width; ++i) {
            // The value 0x1234 in two bytes becomes 34 12 in little-endian order and 12 34 in
            // big-endian order.
            const int shift = 8 * (m_layout.bigEndian ? width - 1 - i : i);
            m_bytes[offset + i] = char((value >> shift) & 0xff);
        }
    }
    void putAddress(qsizetype offset, quint64 value) { put(offset, value, m_layout.is64 ? 8 : 4); }
    qsizetype append(const QByteArray& bytes) {
        // Rounds up to a multiple of 8, so a size of 52 puts the block at 56. The returned offset
        // is where the bytes themselves start, after the padding.
        const qsizetype at = (m_bytes.size() + 7) & ~qsizetype(7);
        m_bytes.resize(at, '\0');
        m_bytes.append(bytes);
        return at;
    }
    qsizetype size() const { return m_bytes.size(); }
    QByteArray bytes() const { return m_bytes; }

private:
    ElfLayout m_layout;
    QByteArray m_bytes;
};

struct SectionData {
    QByteArray name;
    quint32 type;
    QByteArray bytes;
};

// Lays out one note: three 4-byte numbers, the owner's name, then the words. The owner's size
// counts its closing zero but not the padding: "GNU" counts as 4 and its words start at 16.
// Neither that zero nor the padding is written here; they appear when the first word is put beyond
// them.
QByteArray note(ElfLayout layout, const QByteArray& owner, quint32 type, const QList<quint32>& words) {
    ElfWriter w(layout);
    const qsizetype ownerSize = owner.size() + 1;
    const qsizetype desc = 12 + ((ownerSize + 3) & ~qsizetype(3));
    w.put(0, ownerSize, 4);
    w.put(4, words.size() * 4, 4);
    w.put(8, type, 4);
    for (qsizetype i = 0; i < owner.size(); ++i)
        w.put(12 + i, uchar(owner[i]), 1);
    for (qsizetype i = 0; i < words.size(); ++i)
        w.put(desc + 4 * i, words[i], 4);
    return w.bytes();
}

} // namespace

QByteArray makeElf(const std::optional<platform::FileVersion>& version, ElfLayout layout) {
    constexpr quint32 kProgBits = 1;
    constexpr quint32 kStringTable = 3;
    constexpr quint32 kNote = 7;
    QList<SectionData> sections = {
        {".note.gnu.build-id", kNote, note(layout, "GNU", 3, {0x12345678, 0x9abcdef0})},
        {".text", kProgBits, QByteArray(16, '\x90')},
    };
    if (version)
        sections.append({platform::kVersionSectionName, kNote,
                         note(layout, platform::kVersionNoteOwner, platform::kVersionNoteType,
                              {(*version)[0], (*version)[1], (*version)[2], (*version)[3]})});
    // The leading zero byte makes offset 0 the empty name, which the unused first table entry
    // refers to.
    QByteArray names(1, '\0');
    QList<qsizetype> nameOffsets;
    for (const SectionData& s : sections) {
        nameOffsets.append(names.size());
        names += s.name + '\0';
    }
    // The table's own name has to be in it before its bytes are copied into the section list.
    nameOffsets.append(names.size());
    names += QByteArray(".shstrtab") + '\0';
    sections.append({".shstrtab", kStringTable, names});

    const bool is64 = layout.is64;
    const int headerSize = is64 ? 64 : 52;
    const int entrySize = is64 ? 64 : 40;
    ElfWriter w(layout);
    w.put(0, 0x7f, 1);
    w.put(1, 'E', 1);
    w.put(2, 'L', 1);
    w.put(3, 'F', 1);
    w.put(4, is64 ? 2 : 1, 1);
    w.put(5, layout.bigEndian ? 2 : 1, 1);
    w.put(6, 1, 1);
    w.put(16, 2, 2);             // executable
    w.put(18, is64 ? 62 : 3, 2); // x86-64 or i386
    w.put(20, 1, 4);
    // Stretches the buffer to the full header, so that the first section is not placed inside it.
    w.put(headerSize - 1, 0, 1);

    QList<qsizetype> offsets;
    for (const SectionData& s : sections)
        offsets.append(w.append(s.bytes));
    // One entry more than there are sections, because entry 0 of an ELF section table is reserved
    // and stays zero. With a version there are 4 sections and 5 entries, and the name table has
    // index 4.
    const qsizetype table = w.append(QByteArray(entrySize * (sections.size() + 1), '\0'));
    w.putAddress(is64 ? 40 : 32, table);
    w.put(is64 ? 52 : 40, headerSize, 2);
    w.put(is64 ? 58 : 46, entrySize, 2);
    w.put(is64 ? 60 : 48, sections.size() + 1, 2);
    w.put(is64 ? 62 : 50, sections.size(), 2); // the name table comes last
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const qsizetype header = table + entrySize * (i + 1);
        // Name, type, offset and size are filled in; the other fields of the entry keep the zeros
        // they were appended with.
        w.put(header, nameOffsets[i], 4);
        w.put(header + 4, sections[i].type, 4);
        w.putAddress(header + (is64 ? 24 : 16), offsets[i]);
        w.putAddress(header + (is64 ? 32 : 20), sections[i].bytes.size());
    }
    return w.bytes();
}

bool writeVersionedExecutable(const QString& path, const QString& version) {
    std::optional<platform::FileVersion> parts;
    if (!version.isEmpty()) {
        const QStringList numbers = version.split('.');
        // Parts that are absent or not numbers become 0, so "2.4" is written as 2, 4, 0, 0.
        parts = platform::FileVersion{numbers.value(0).toUInt(), numbers.value(1).toUInt(),
                                      numbers.value(2).toUInt(), numbers.value(3).toUInt()};
    }
    QFile file(path);
    const QByteArray bytes = makeElf(parts);
    // The execute rights are added to those the file already has, and only after all bytes were
    // accepted.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

} // namespace testsupport
