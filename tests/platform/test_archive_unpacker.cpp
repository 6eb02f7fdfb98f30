/*
 * Packs small archives in a sandbox, unpacks them from a file or from memory, and compares the
 * disk with what the package held. Two snapshots do most of the checking: one lists the target
 * folder with the bytes of its files, the other lists what lies around it. A test that expects a
 * refusal takes its snapshot after preparing the disk and before unpacking, then demands the same
 * list afterwards. Successful runs are checked by reading the files back. Tests that loop over
 * cases clear the target first, so nothing left by one case can satisfy the next.
 */
#include "ArchiveUnpacker.h"
#include "Files.h"
#include "Packages.h"
#include "Sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <clocale>
#include <string>

using platform::unpackArchive;
using testsupport::PackageEntry;
using testsupport::PackageFormat;
using Kind = PackageEntry::Kind;

namespace {

// A file that cannot be opened yields "<missing>" instead of empty bytes, so a check against ""
// proves that an empty file really exists.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ArchiveUnpackerTest : public testsupport::SandboxTest {
protected:
    QString work() const { return sandbox.root() + "/work"; }
    // The target lies one level below work(), so an entry that climbs out by a single ".." still
    // lands inside the sandbox, where outsideTarget() can see it.
    QString target() const { return work() + "/target"; }

    QString package(const QList<PackageEntry>& entries, PackageFormat format = PackageFormat::Zip,
                    const QByteArray& stub = {}) const {
        // Every call writes to this same path, so the file has to be unpacked or read before the
        // next call replaces it.
        const QString path = sandbox.root() + "/package.giz";
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(testsupport::writePackage(path, entries, format, stub));
        return path;
    }

    // The archive unpacked from its file, or from its bytes as a checked package is.
    static platform::UnpackResult unpack(const QString& path, const QString& folder, bool inMemory) {
        return inMemory ? platform::unpackArchiveData(readAll(path), folder) : unpackArchive(path, folder);
    }

    // Everything under the target folder, hidden entries too, with the bytes of each file.
    QStringList contents() const {
        QStringList found;
        QDirIterator it(target(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // A file becomes its relative path, a space and its bytes, such as "A1.wox schedule";
            // a folder is its path alone. Replaced content therefore changes the list just as an
            // added or lost name does.
            found << path.mid(target().size() + 1) +
                         (it.fileInfo().isFile() ? ' ' + QString::fromUtf8(readAll(path)) : QString());
        }
        // QDirIterator promises no order, so both lists must be sorted before they can be
        // compared.
        found.sort();
        return found;
    }

    // Everything in the sandbox outside the target folder, links not followed.
    QStringList outsideTarget() const {
        QStringList paths;
        QDirIterator it(sandbox.root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The package is skipped because it is written between the two snapshots and would
            // differ each time.
            if (!path.startsWith(target() + '/') && !path.endsWith("/package.giz"))
                paths << path + ' ' + QString::number(it.fileInfo().size());
        }
        paths.sort();
        return paths;
    }
};

TEST_F(ArchiveUnpackerTest, UnpacksZipSevenZipAndSelfExtractingPackages) {
    // The literal is split after \x7f because the E that follows is a hexadecimal digit and would
    // be taken into the escape. With the filler, 70,004 bytes stand ahead of the zip, so the
    // unpacker has to find an archive that does not begin at offset 0.
    const QByteArray programStub = QByteArray("\x7f"
                                              "ELF",
                                              4) +
                                   QByteArray(70000, '\x01');
    const struct {
        const char* name;
        PackageFormat format;
        QByteArray stub;
        bool inMemory;
    } cases[] = {
        {"zip", PackageFormat::Zip, {}, false},
        {"zip after a program stub", PackageFormat::Zip, programStub, false},
        {"7z", PackageFormat::SevenZip, {}, false},
        {"zip in memory", PackageFormat::Zip, {}, true},
        {"7z in memory", PackageFormat::SevenZip, {}, true},
    };
    // Both links are relative to manual/, the folder they stand in. The second steps up out of
    // manual/ and back in, which is allowed because the path never leaves the target; a rule that
    // refused every ".." would fail here.
    const QList<PackageEntry> entries = {
        {"manual/", {}, Kind::Folder},
        {"manual/tempdb.mdb", QByteArray(100000, 'd')},
        {QString::fromUtf8("manual/圖片/課程 一.png"), "picture"},
        {"manual/empty.htm", ""},
        {"manual/latest.png", QString::fromUtf8("圖片/課程 一.png").toUtf8(), Kind::Symlink},
        {"manual/up.png", "../manual/empty.htm", Kind::Symlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target()).removeRecursively();
        const platform::UnpackResult result =
            unpack(package(entries, c.format, c.stub), target(), c.inMemory);
        EXPECT_TRUE(result.complete) << result.error.toStdString();
        EXPECT_EQ(readAll(target() + "/manual/tempdb.mdb"), QByteArray(100000, 'd'));
        EXPECT_EQ(readAll(target() + QString::fromUtf8("/manual/圖片/課程 一.png")), "picture");
        EXPECT_EQ(readAll(target() + "/manual/empty.htm"), "");
        // Reading follows the link, so this shows that its target resolves; the next check shows
        // that it was made as a link and not as a copy.
        EXPECT_EQ(readAll(target() + "/manual/latest.png"), "picture");
        EXPECT_TRUE(QFileInfo(target() + "/manual/latest.png").isSymLink());
        EXPECT_EQ(readAll(target() + "/manual/up.png"), "");
    }
}

TEST_F(ArchiveUnpackerTest, NamesAreUtf8OnDiskHoweverThePackageSpellsThemAndInAnyLocale) {
    const QString page = QString::fromUtf8("課程/單元 一.htm");
    const QList<PackageEntry> entries = {
        {page, "page"},
        {QString::fromUtf8("目錄.htm"), page.toUtf8(), Kind::Symlink},
        {"plain.txt", "ascii"},
    };
    const struct {
        const char* name;
        PackageFormat format;
    } packages[] = {
        {"zip with names marked UTF-8", PackageFormat::Zip},
        {"zip from a Traditional-Chinese system (CP950 names)", PackageFormat::ZipCp950Names},
        {"7z", PackageFormat::SevenZip},
    };
    // Copied into a string, since a later setlocale() call may overwrite the buffer the returned
    // pointer refers to.
    const std::string locale = setlocale(LC_ALL, nullptr);
    for (const char* runningLocale : {"C", "C.UTF-8"})
        for (const auto& p : packages) {
            SCOPED_TRACE(std::string(p.name) + " in locale " + runningLocale);
            // The package is written before the locale changes, so only the unpacking runs under
            // the locale being tested.
            const QString path = package(entries, p.format);
            QDir(target()).removeRecursively();
            setlocale(LC_ALL, runningLocale);
            const platform::UnpackResult result = unpackArchive(path, target());
            // Restored before any check, so that the comparisons and their messages run in the
            // usual locale.
            setlocale(LC_ALL, locale.c_str());

            EXPECT_TRUE(result.complete) << result.error.toStdString();
            // QDir::System makes a broken link appear in the list as well. The names sort by code
            // point: the Latin "plain.txt", then 目 (U+76EE), then 課 (U+8AB2).
            EXPECT_EQ(
                QDir(target()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
                QStringList({"plain.txt", QString::fromUtf8("目錄.htm"), QString::fromUtf8("課程")}));
            EXPECT_EQ(readAll(target() + '/' + page), "page");
            EXPECT_EQ(readAll(target() + QString::fromUtf8("/目錄.htm")), "page");
        }
}

TEST_F(ArchiveUnpackerTest, AWholeUnpackingReachesTheFolderOnlyWhenEveryEntryWasWritten) {
    const QByteArray userDb(5000, 'u');
    const QList<PackageEntry> course = {
        {"A1.wox", "schedule"}, {"A1/frasewell.mdb", "new course"}, {"A1/userData.mdb", userDb}};
    const QByteArray whole = readAll(package(course));
    const struct {
        const char* name;
        // The first archive has its bad entry after three good ones, so an unpacker that wrote
        // straight into the folder would already have left A1.wox there when it met "../x".
        QByteArray archive;
    } refused[] = {
        {"an entry leading out after good ones",
         readAll(package(course + QList<PackageEntry>{{"../x", "x"}}))},
        {"cut short", whole.left(whole.size() / 2)},
        {"no archive", "just some text"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        QDir(target()).removeRecursively();
        // An older course stands in the folder, so a refused package must neither add files nor
        // replace this one.
        testsupport::writeFile(target() + "/A1/frasewell.mdb", "old course");
        const QStringList before = contents();

        EXPECT_FALSE(platform::unpackArchiveDataWhole(c.archive, target()).complete);
        EXPECT_EQ(contents(), before);
    }

    // Unpacked whole: its files replace those of the same names, the others stay.
    QDir(target()).removeRecursively();
    testsupport::writeFile(target() + "/A1/frasewell.mdb", "old course");
    testsupport::writeFile(target() + "/A1/node.set", "remembered");
    EXPECT_TRUE(platform::unpackArchiveDataWhole(whole, target()).complete);
    // node.set is not in the package and stays. In the sorted list "A1.wox" precedes "A1/..."
    // because '.' (0x2E) sorts before '/' (0x2F).
    EXPECT_EQ(contents(), QStringList({"A1", "A1.wox schedule", "A1/frasewell.mdb new course",
                                       "A1/node.set remembered", "A1/userData.mdb " + userDb}));
}

// An entry that cannot be moved into place (a folder stands where the package has a file) fails the
// whole unpacking, wherever it comes in the order: the entries moved before it go back, the files
// they replaced come back, and the folder is byte for byte as it was.
TEST_F(ArchiveUnpackerTest, AnEntryThatCannotBeMovedIntoPlacePutsBackEveryEntry) {
    // Moved in this order: A1/frasewell.mdb, A1/userData.mdb, A1.wox, B.txt.
    const QByteArray package = readAll(this->package({{"A1.wox", "new schedule"},
                                                      {"A1/frasewell.mdb", "new course"},
                                                      {"A1/userData.mdb", "new records"},
                                                      {"B.txt", "new b"}}));
    const struct {
        const char* name;
        QString blocked; // a folder with a file in it where the package has a file
        // Makes the callback given to the unpacking return false; nothing on disk blocks that
        // case, so the refusal alone must leave the folder unchanged.
        bool preparedAgainst = false;
    } cases[] = {
        {"the first entry", "A1/frasewell.mdb"},
        {"an entry in the middle", "A1.wox"},
        {"the last entry", "B.txt"},
        {"the preparation refuses", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target()).removeRecursively();
        // Gives each packaged name an old file to be replaced, except the blocked one, whose place
        // a folder takes. With no blocked name, all four are written.
        for (const char* file : {"A1/frasewell.mdb", "A1/userData.mdb", "A1.wox", "B.txt"})
            if (file != c.blocked)
                testsupport::writeFile(target() + '/' + file, QByteArray("old ") + file);
        testsupport::writeFile(target() + "/A1/node.set", "remembered");
        // The file inside keeps the folder from being empty, so a rename cannot put a file in its
        // place. With A1.wox blocked, both files under A1 have been moved by then and must be put
        // back, while B.txt has not had its turn.
        if (!c.blocked.isEmpty())
            testsupport::writeFile(target() + '/' + c.blocked + "/inside.txt", "kept");
        const QStringList before = contents();

        const platform::UnpackResult result = platform::unpackArchiveDataWhole(
            package, target(), [&c](const QString&) { return !c.preparedAgainst; });

        EXPECT_FALSE(result.complete);
        EXPECT_FALSE(result.error.isEmpty());
        // The snapshot holds bytes as well as names, so an old file that was not restored, a new
        // one left behind or a stray temporary entry would each be noticed.
        EXPECT_EQ(contents(), before);
    }
}

TEST_F(ArchiveUnpackerTest, RefusesEverythingThatLeadsOutOfTheFolder) {
    struct Case {
        const char* name;
        QList<PackageEntry> entries;
        QString linkOnDisk = {}; // a link already in the folder: "docs" to the folder "victim" beside it
    };
    // An absolute path outside the target yet inside the sandbox, so that a wrongly accepted entry
    // would be caught by the snapshot and do no harm elsewhere.
    const QString absolute = sandbox.root() + "/work/escaped.txt";
    // From target/a/b, "../../../victim" climbs to work/ and reaches work/victim. "self/.." looks
    // like the target itself when shortened as text, but self is a link to the target, so on disk
    // its parent is work/; links have to be judged by where they really lead.
    const Case cases[] = {
        {"dot-dot name", {{"ok.txt", "ok"}, {"../escaped.txt", "x"}}},
        {"dot-dot inside a name", {{"manual/../../escaped.txt", "x"}}},
        {"absolute name", {{absolute, "x"}}},
        {"link climbing out", {{"link", "../victim", Kind::Symlink}, {"link/planted.txt", "x"}}},
        {"link deeper climbing out", {{"a/b/link", "../../../victim", Kind::Symlink}}},
        {"absolute link", {{"link", (sandbox.root() + "/work/victim").toUtf8(), Kind::Symlink}}},
        {"dot-dot after a link to the folder",
         {{"self", ".", Kind::Symlink}, {"up", "self/..", Kind::Symlink}}},
        {"write through a link on disk", {{"docs/planted.txt", "x"}}, "docs"},
    };
    for (const Case& c : cases)
        for (const bool inMemory : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inMemory ? " (in memory)" : ""));
            // Clears the whole work folder and not just the target, since an escaped file or a
            // changed victim would lie beside it.
            QDir(work()).removeRecursively();
            QDir().mkpath(target());
            // The victim folder really exists, so a link to it resolves and a file written through
            // that link would arrive there and be seen.
            QDir().mkpath(work() + "/victim");
            if (!c.linkOnDisk.isEmpty())
                QFile::link(work() + "/victim", target() + '/' + c.linkOnDisk);
            const QStringList before = outsideTarget();

            const platform::UnpackResult result = unpack(package(c.entries), target(), inMemory);

            EXPECT_FALSE(result.complete);
            EXPECT_FALSE(result.error.isEmpty());
            // Only the surroundings are compared: a good entry such as ok.txt, met before the bad
            // one, may remain in the target, as this way of unpacking makes no promise to undo it.
            EXPECT_EQ(outsideTarget(), before);
        }
}

TEST_F(ArchiveUnpackerTest, ReplacesFilesThatAreThere) {
    QDir().mkpath(target() + "/manual");
    QFile stale(target() + "/manual/tempdb.mdb");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Longer than the new content on purpose: writing "new" over it without truncating would leave
    // "newle and longer..." in the file.
    stale.write("stale and longer than the new content");
    stale.close();

    EXPECT_TRUE(unpackArchive(package({{"manual/tempdb.mdb", "new"}}), target()).complete);
    EXPECT_EQ(readAll(target() + "/manual/tempdb.mdb"), "new");
}

TEST_F(ArchiveUnpackerTest, WhatIsNoArchiveFails) {
    QFile text(sandbox.root() + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some text, no archive");
    text.close();
    // Covers both a path that cannot be opened and a readable file whose content is no archive;
    // each must give an error text as well as the failure.
    for (const QString& path : {sandbox.root() + "/missing.giz", text.fileName()}) {
        const platform::UnpackResult result = unpackArchive(path, target());
        EXPECT_FALSE(result.complete) << path.toStdString();
        EXPECT_FALSE(result.error.isEmpty()) << path.toStdString();
    }
}

TEST_F(ArchiveUnpackerTest, WindowEventsRunWhileUnpacking) {
    bool ran = false;
    // A zero timer fires only when events are processed. The test runs no event loop of its own,
    // so the flag can be set only if unpackArchive() processes events before it returns.
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_TRUE(unpackArchive(package({{"a.txt", "a"}, {"b.txt", "b"}}), target()).complete);
    EXPECT_TRUE(ran);
}

} // namespace
