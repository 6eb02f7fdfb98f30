/*
 * Reads four-part versions out of ELF files: two programs from the build, then images made by
 * makeElf and written to the sandbox. A file without a readable version has to give nullopt,
 * whatever is wrong with it.
 */
#include "FileVersion.h"
#include "Sandbox.h"
#include "VersionedElf.h"

#include <QFile>

using platform::FileVersion;
using platform::readFileVersion;

namespace {

class FileVersionTest : public testsupport::SandboxTest {
protected:
    QString write(const QByteArray& bytes) const {
        const QString path = sandbox.root() + "/file";
        QFile file(path);
        // The cases share one path, so the file is emptied first; the tail of a longer image would
        // otherwise follow a shorter one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
};

TEST_F(FileVersionTest, ReadsTheVersionBuiltIntoOurPrograms) {
    EXPECT_EQ(readFileVersion(FRASEWELL_APP_DIR "/updater"), FileVersion({2, 3903, 201, 0}));
    EXPECT_EQ(readFileVersion(FRASEWELL_TEST_BIN_DIR "/versioned_stub"), FileVersion({3, 1407, 141, 0}));
}

TEST_F(FileVersionTest, ReadsEitherClassAndByteOrder) {
    // Large parts expose a narrow or signed read: 65535 needs all 16 bits, and 4000000000 is above
    // the signed 32-bit limit of 2147483647.
    const FileVersion version = {7, 65535, 4000000000u, 1};
    const testsupport::ElfLayout layouts[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(testing::Message()
                     << (layout.is64 ? "ELF64 " : "ELF32 ") << (layout.bigEndian ? "BE" : "LE"));
        EXPECT_EQ(readFileVersion(write(testsupport::makeElf(version, layout))), version);
        EXPECT_EQ(readFileVersion(write(testsupport::makeElf(std::nullopt, layout))), std::nullopt);
    }
}

TEST_F(FileVersionTest, FilesWithoutAReadableVersionGiveNone) {
    const QByteArray elf = testsupport::makeElf(FileVersion{1, 2, 3, 4});
    QByteArray sectionPastTheEnd = elf;
    // In a 64-bit little-endian header the section table offset fills bytes 0x28 to 0x2f, so 0x2d
    // is its sixth byte, worth 256^5.
    sectionPastTheEnd[0x2d] = 1; // the section table starts 2^40 bytes further on
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "#!/bin/sh\necho not a program\n"},
        {"ELF magic only", QByteArray("\x7f"
                                      "ELF",
                                      4)},
        {"cut before its section table", elf.left(elf.size() - 100)},
        {"section table past the end", sectionPastTheEnd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readFileVersion(write(c.bytes)), std::nullopt) << c.name;
    EXPECT_EQ(readFileVersion(sandbox.root() + "/missing"), std::nullopt);
}

} // namespace
