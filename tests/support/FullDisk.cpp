/*
 * Reruns a single test in a child process with a preloaded library, whose one function turns the
 * full disk on and off. The parent calls expectPassesInChild; the child knows itself by the mark
 * in its environment and calls fillUpAfter and makeRoom.
 */
#include "FullDisk.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace testsupport::FullDisk {

namespace {

const char* const kChildMark = "FRASEWELL_TEST_FULL_DISK";

using FillUp = void (*)(const char* folder, size_t room);

// Looked up at run time, so the program also runs without the library; the result is then null.
FillUp fillUp() {
    return reinterpret_cast<FillUp>(dlsym(RTLD_DEFAULT, "frasewell_disk_fills_up"));
}

} // namespace

void expectPassesInChild(const QString& test) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", QStringLiteral(FRASEWELL_TEST_BIN_DIR) + "/libdisk_fills_up.so");
    environment.insert(kChildMark, "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + test});
    ASSERT_TRUE(child.waitForFinished(100000));
    const std::string out = QString::fromUtf8(child.readAllStandardOutput()).toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out;
    // Exit code 0 is not enough: gtest also returns it when the filter matches no test or the test
    // skips itself.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
}

bool inChild() {
    return qEnvironmentVariable(kChildMark) == "1";
}

bool fillUpAfter(const QString& folder, qint64 room) {
    const FillUp arm = fillUp();
    if (!arm)
        return false;
    // The folder must exist by now, as canonicalFilePath is empty for a missing one.
    arm(QFile::encodeName(QFileInfo(folder).canonicalFilePath()).constData(), static_cast<size_t>(room));
    return true;
}

void makeRoom() {
    if (const FillUp arm = fillUp())
        arm(nullptr, 0);
}

} // namespace testsupport::FullDisk
