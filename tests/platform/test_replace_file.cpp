/*
 * Checks that a file's bytes are replaced as a whole, and that a call with the bytes already there
 * leaves the file alone, which its modification time gives away.
 */
#include "ReplaceFile.h"
#include "Sandbox.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

using platform::replaceFile;

namespace {

class ReplaceFileTest : public testsupport::SandboxTest {
protected:
    QByteArray contents(const QString& path) const {
        QFile file(path);
        // The marker keeps a file that cannot be opened apart from an empty one, which is a valid
        // result here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
};

TEST_F(ReplaceFileTest, NewBytesAreWrittenWholeAndBytesAlreadyThereAreNotWrittenAgain) {
    const QString path = sandbox.dataRoot() + "/value.sz";
    ASSERT_TRUE(replaceFile(path, "first"));
    EXPECT_EQ(contents(path), "first");

    // An hour old: a file left as it is keeps its time.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(replaceFile(path, "first"));
    // Compared in whole seconds, since a file system may keep times less finely than QDateTime.
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    // "firs" is a prefix of the old bytes, so a comparison that ignored the length would wrongly
    // skip the write; the empty array must empty the file.
    for (const QByteArray& bytes : {QByteArray("firs"), QByteArray("first and more"), QByteArray()}) {
        ASSERT_TRUE(replaceFile(path, bytes));
        EXPECT_EQ(contents(path), bytes);
    }

    EXPECT_FALSE(replaceFile(sandbox.dataRoot() + "/missing/value.sz", "x"));
    EXPECT_EQ(contents(path), QByteArray());
}

} // namespace
