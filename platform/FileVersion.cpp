/*
 * Finds the version note of an ELF executable by parsing the mapped file directly. The path leads
 * from the ELF header to the section table, from there to the table of section names, then to the
 * section with the wanted name and through its notes. All reads go through one ElfImage, whose
 * valid flag, once cleared, stays cleared; a caller can therefore do several reads and check once
 * before using the results.
 */
#include "FileVersion.h"

#include <QByteArrayView>
#include <QFile>

namespace platform {

namespace {

// The fields of a section header that are needed here, widened to 64 bits for both ELF classes.
// The name is an offset into the name table.
struct Section {
    quint64 name = 0;
    quint64 type = 0;
    quint64 offset = 0;
    quint64 size = 0;
    quint64 link = 0;
};

constexpr quint64 kNoBits = 8; // SHT_NOBITS: a section without bytes in the file
constexpr quint64 kExtendedIndex = 0xffff;

// Bounds-checked reads of an ELF image in its own class and byte order. A read past the end gives 0
// and marks the image as damaged, so a chain of reads needs one check at its end.
class ElfImage {
public:
    explicit ElfImage(QByteArrayView bytes) : m_bytes(bytes) {
        static constexpr char kMagic[] = {'\x7f', 'E', 'L', 'F'};
        // 52 bytes is the header of a 32-bit file. The longer 64-bit header needs no test of its
        // own, since later reads are checked one by one.
        m_valid = bytes.size() >= 52 && bytes.first(4) == QByteArrayView(kMagic, 4) &&
                  (bytes[4] == 1 || bytes[4] == 2) && (bytes[5] == 1 || bytes[5] == 2);
        m_is64 = m_valid && bytes[4] == 2;
        m_bigEndian = m_valid && bytes[5] == 2;
    }

    bool valid() const { return m_valid; }
    bool is64() const { return m_is64; }

    quint64 number(quint64 offset, int width) {
        if (!fits(offset, width))
            return 0;
        quint64 value = 0;
        // Takes the most significant byte first in either order: the little-endian bytes 34 12 are
        // read from the back and give 0x1234.
        for (int i = 0; i < width; ++i)
            value = (value << 8) | static_cast<uchar>(m_bytes[offset + (m_bigEndian ? i : width - 1 - i)]);
        return value;
    }
    quint64 word(quint64 offset) { return number(offset, 4); }
    quint64 address(quint64 offset) { return number(offset, m_is64 ? 8 : 4); }

    QByteArrayView bytes(quint64 offset, quint64 length) {
        if (!fits(offset, length))
            return {};
        return m_bytes.sliced(offset, length);
    }

    bool fits(quint64 offset, quint64 length) {
        const auto size = static_cast<quint64>(m_bytes.size());
        // Compares by subtraction because offset + length could wrap around. In a file of 100
        // bytes, offset 90 with length 20 fails, as 20 is more than the 10 left.
        if (offset > size || length > size - offset)
            m_valid = false;
        return m_valid;
    }

private:
    QByteArrayView m_bytes;
    bool m_valid = false;
    bool m_is64 = false;
    bool m_bigEndian = false;
};

// Name and type are 4 bytes wide in both classes; the wider fields after them shift the rest,
// hence the two sets of offsets.
Section readSection(ElfImage& elf, quint64 header) {
    Section s;
    s.name = elf.word(header);
    s.type = elf.word(header + 4);
    s.offset = elf.address(header + (elf.is64() ? 24 : 16));
    s.size = elf.address(header + (elf.is64() ? 32 : 20));
    s.link = elf.word(header + (elf.is64() ? 40 : 24));
    return s;
}

// Names and descriptors are padded to multiples of 4. The owner with its closing zero has 10
// bytes, padded to 12, so its numbers start 24 bytes into the note. Each round moves on by at
// least the 12-byte note header, so the loop ends.
std::optional<FileVersion> versionInNotes(ElfImage& elf, const Section& notes) {
    const QByteArrayView owner(kVersionNoteOwner, sizeof kVersionNoteOwner);
    const auto padded = [](quint64 n) { return (n + 3) & ~quint64(3); };
    quint64 at = notes.offset;
    const quint64 end = notes.offset + notes.size;
    while (at + 12 <= end && elf.valid()) {
        const quint64 nameSize = elf.word(at);
        const quint64 descSize = elf.word(at + 4);
        const quint64 type = elf.word(at + 8);
        const quint64 desc = at + 12 + padded(nameSize);
        // The size is compared first, so a foreign note with an overlong name is not read and
        // cannot mark the image as damaged here.
        if (nameSize == quint64(owner.size()) && elf.bytes(at + 12, nameSize) == owner &&
            type == kVersionNoteType && descSize >= 16 && desc + 16 <= end) {
            const FileVersion version = {quint32(elf.word(desc)), quint32(elf.word(desc + 4)),
                                         quint32(elf.word(desc + 8)), quint32(elf.word(desc + 12))};
            return elf.valid() ? std::optional(version) : std::nullopt;
        }
        at = desc + padded(descSize);
    }
    return std::nullopt;
}

std::optional<FileVersion> versionInImage(ElfImage& elf) {
    const bool is64 = elf.is64();
    const quint64 tableOffset = elf.address(is64 ? 0x28 : 0x20);
    const quint64 entrySize = elf.number(is64 ? 0x3A : 0x2E, 2);
    quint64 count = elf.number(is64 ? 0x3C : 0x30, 2);
    quint64 namesIndex = elf.number(is64 ? 0x3E : 0x32, 2);
    if (!elf.valid() || tableOffset == 0 || entrySize < (is64 ? 64u : 40u))
        return std::nullopt;
    // Files with many sections keep their count and the index of the name table in section 0.
    const Section first = readSection(elf, tableOffset);
    if (count == 0)
        count = first.size;
    if (namesIndex == kExtendedIndex)
        namesIndex = first.link;
    // With count below 2^32 and a 2-byte entrySize the product cannot overflow, and once the table
    // fits, the entry offsets below stay inside it.
    if (!elf.valid() || count > 0xffffffffu || namesIndex >= count ||
        !elf.fits(tableOffset, count * entrySize))
        return std::nullopt;

    const Section names = readSection(elf, tableOffset + namesIndex * entrySize);
    const QByteArrayView wanted(kVersionSectionName, sizeof kVersionSectionName);
    for (quint64 i = 1; i < count && elf.valid(); ++i) {
        const Section s = readSection(elf, tableOffset + i * entrySize);
        // The offset test guards the subtraction after it from wrapping. The wanted name includes
        // its closing zero, so a longer name that merely begins alike does not match.
        if (s.type == kNoBits || s.name >= names.size || names.size - s.name < quint64(wanted.size()))
            continue;
        if (elf.bytes(names.offset + s.name, wanted.size()) == wanted && elf.fits(s.offset, s.size))
            return versionInNotes(elf, s);
    }
    return std::nullopt;
}

} // namespace

std::optional<FileVersion> readFileVersion(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return std::nullopt;
    const uchar* data = file.map(0, file.size());
    if (!data)
        return std::nullopt;
    // The image only views the mapping, which lasts as long as `file`; the version is returned by
    // value.
    ElfImage elf(QByteArrayView(data, file.size()));
    if (!elf.valid())
        return std::nullopt;
    return versionInImage(elf);
}

} // namespace platform
