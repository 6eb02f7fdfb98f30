/*
 * Checks a registry-like store kept as plain files, where a key is a folder and a value is a file
 * whose extension tells its type. The tests write through the store and look at the files, or lay
 * files down by hand and read them through the store, so the layout on disk is fixed along with
 * the calls. That layout matters beyond this process, as a second program reads and writes the
 * same values.
 */
#include "RegistryStore.h"
#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using platform::RegistryStore;
using testsupport::SandboxTest;

namespace {

QString fakeEngine() {
    return QStringLiteral(FRASEWELL_TEST_BIN_DIR "/fake_engine");
}

class RegistryStoreTest : public SandboxTest {
protected:
    RegistryStore store;
    // Mixed case and backslashes on purpose: on disk this key is the folder
    // software/varmidor/parsivo.
    const QString key = "software\\Varmidor\\Parsivo";
};

TEST_F(RegistryStoreTest, ValuesLiveInLowerCasedFilesOneFolderPerKey) {
    ASSERT_EQ(store.writeSz(key, "SYSPATH", QString::fromUtf8("/opt/分析/")), RegistryStore::Success);
    ASSERT_EQ(store.writeDword(key, "Count", -7), RegistryStore::Success);

    QFile sz(sandbox.registryRoot() + "/software/varmidor/parsivo/syspath.sz");
    ASSERT_TRUE(sz.open(QIODevice::ReadOnly));
    // The text is stored as bare UTF-8, with no terminator or header around it.
    EXPECT_EQ(QString::fromUtf8(sz.readAll()), QString::fromUtf8("/opt/分析/"));
    QFile dword(sandbox.registryRoot() + "/software/varmidor/parsivo/count.dword");
    ASSERT_TRUE(dword.open(QIODevice::ReadOnly));
    // A number is stored as signed decimal text, not as four raw bytes.
    EXPECT_EQ(dword.readAll(), "-7");

    RegistryStore::Value value;
    // Upper case and forward slashes name the same key, because both spellings lead to the same
    // folder.
    EXPECT_EQ(store.readValue("SOFTWARE/varmidor/PARSIVO", "syspath", value), RegistryStore::Success);
    EXPECT_EQ(value.type, RegistryStore::ValueType::Sz);
    EXPECT_EQ(store.readValue(key, "COUNT", value), RegistryStore::Success);
    EXPECT_EQ(value.type, RegistryStore::ValueType::Dword);
    EXPECT_EQ(value.number, -7);
    // The write left no temporary file behind.
    EXPECT_EQ(QDir(sandbox.registryRoot() + "/software/varmidor/parsivo").entryList(QDir::Files).size(), 2);
}

TEST_F(RegistryStoreTest, TextStopsAtItsFirstNulAndOtherKindsReadAsOther) {
    // The key's folder has to exist first, since QFile creates a file but not the folders above
    // it.
    ASSERT_EQ(store.createKey(key), RegistryStore::Success);
    const QString folder = sandbox.registryRoot() + "/software/varmidor/parsivo/";
    QFile nul(folder + "sentence.sz");
    ASSERT_TRUE(nul.open(QIODevice::WriteOnly));
    // The length is given because the text would otherwise end at its NUL: 3 + 1 + 3 = 7 bytes.
    nul.write(QByteArray("abc\0xyz", 7));
    nul.close();
    // An extension that is neither sz nor dword still makes a value that exists: reading it
    // succeeds and only the type says Other, unlike a missing name, which gives NotFound.
    QFile multi(folder + "list.multi_sz");
    ASSERT_TRUE(multi.open(QIODevice::WriteOnly));
    multi.close();

    RegistryStore::Value value;
    EXPECT_EQ(store.readValue(key, "sentence", value), RegistryStore::Success);
    EXPECT_EQ(value.text, "abc");
    EXPECT_EQ(store.readValue(key, "list", value), RegistryStore::Success);
    EXPECT_EQ(value.type, RegistryStore::ValueType::Other);
    EXPECT_EQ(store.readValue(key, "missing", value), RegistryStore::NotFound);
    EXPECT_EQ(store.openKey("software\\nothing"), RegistryStore::NotFound);
}

TEST_F(RegistryStoreTest, ChangingTypeReplacesTheValue) {
    // The type is part of the file name, so writing text over a number makes a second file. The
    // old qcode.dword has to go, or two files would answer for one name.
    ASSERT_EQ(store.writeDword(key, "qcode", 5), RegistryStore::Success);
    ASSERT_EQ(store.writeSz(key, "qcode", "U12"), RegistryStore::Success);
    RegistryStore::Value value;
    store.readValue(key, "qcode", value);
    EXPECT_EQ(value.type, RegistryStore::ValueType::Sz);
    EXPECT_FALSE(QFile::exists(sandbox.registryRoot() + "/software/varmidor/parsivo/qcode.dword"));
}

TEST_F(RegistryStoreTest, KeyPathsCannotLeaveTheStore) {
    // With the backslashes taken as separators, this key would step back out of software and then
    // once more, ending one level above the store's root.
    EXPECT_NE(store.writeSz("software\\..\\..\\escape", "x", "1"), RegistryStore::Success);
    EXPECT_NE(store.writeSz(key, "../../escape", "1"), RegistryStore::Success);
    // A key would leave a folder and a value a file with an extension, so both forms are looked
    // for.
    EXPECT_FALSE(QFile::exists(sandbox.root() + "/escape"));
    EXPECT_FALSE(QFile::exists(sandbox.root() + "/escape.sz"));
}

TEST_F(RegistryStoreTest, AnotherProcessReadsAndWritesTheSameValues) {
    ASSERT_EQ(store.writeSz(key, "sentence", "He go to school."), RegistryStore::Success);

    QProcess reader;
    // The helper program prints the value to its standard output, and the text must match in full,
    // with no newline added.
    reader.start(fakeEngine(), {"get", key, "sentence"});
    ASSERT_TRUE(reader.waitForFinished(10000));
    EXPECT_EQ(reader.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()), "He go to school.");

    QProcess writer;
    writer.start(fakeEngine(), {"set", key, "findMistake", "1"});
    ASSERT_TRUE(writer.waitForFinished(10000));
    EXPECT_EQ(writer.exitCode(), 0);
    RegistryStore::Value value;
    // The other process wrote the name as findMistake; finding it in capitals shows that both
    // sides fold the case alike.
    EXPECT_EQ(store.readValue(key, "FINDMISTAKE", value), RegistryStore::Success);
    EXPECT_EQ(value.text, "1");
}

} // namespace
