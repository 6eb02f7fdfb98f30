#include "DataRoot.h"
#include "Files.h"
#include "InstallSettings.h"
#include "Sandbox.h"

#include <QDir>
#include <QFileInfo>

using testsupport::SandboxTest;

namespace {

class DataRootTest : public SandboxTest {};

TEST_F(DataRootTest, TheVariableNamesTheRoot) {
    EXPECT_EQ(platform::dataRoot(), sandbox.dataRoot());
}

TEST_F(DataRootTest, WithoutTheVariableItIsAPrivateFolderUnderXdgDataHome) {
    qunsetenv("FRASEWELL_DATA_ROOT");
    qputenv("XDG_DATA_HOME", QFile::encodeName(sandbox.root() + "/xdg"));
    const QString root = platform::dataRoot();
    qunsetenv("XDG_DATA_HOME");

    EXPECT_EQ(root, sandbox.root() + "/xdg/frasewell");
    const QFileInfo info(root);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
}

TEST_F(DataRootTest, WithNoVariableAtAllItFallsBackToTheHomeFolderNeverTheRoot) {
    qunsetenv("FRASEWELL_DATA_ROOT");
    const QByteArray home = qgetenv("HOME");
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(sandbox.root() + "/home"));
    qunsetenv("XDG_DATA_HOME");
    const QString root = platform::dataRoot();
    qputenv("HOME", home);
    if (!xdg.isEmpty())
        qputenv("XDG_DATA_HOME", xdg);

    EXPECT_EQ(root, sandbox.root() + "/home/.local/share/frasewell");
}

TEST_F(DataRootTest, InstallationSettingsReadFromTheFileTheVariableNames) {
    sandbox.writeSettings({{"ServerBaseUrl", "http://127.0.0.1:8080/svc"},
                           {"UpdateHost", "updates.example"},
                           {"AccountNo", "A123"},
                           {"AccessKey", "k3y"},
                           {"TrustedKeys", "abc=, def="},
                           {"InstallerProductCode", "{0A1B}"},
                           {"DefaultUpdateServerBase", "https://updates.example"}});
    const auto settings = platform::InstallSettings::load();
    EXPECT_EQ(settings.ServerBaseUrl, "http://127.0.0.1:8080/svc/");
    EXPECT_EQ(settings.UpdateHost, "updates.example");
    EXPECT_EQ(settings.AccountNo, "A123");
    EXPECT_EQ(settings.accessKey(), "k3y");
    EXPECT_EQ(settings.TrustedKeys, QStringList({"abc=", "def="}));
    EXPECT_EQ(settings.InstallerProductCode, "{0A1B}");
    EXPECT_EQ(settings.DefaultUpdateServerBase, "https://updates.example/");
    EXPECT_TRUE(settings.WebSiteUrl.isEmpty());

    // Another installation's file, named by its path.
    const QString other = sandbox.root() + "/other.conf";
    testsupport::writeFile(other, "UpdateHost=elsewhere.example\n");
    EXPECT_EQ(platform::InstallSettings::load(other).UpdateHost, "elsewhere.example");
}

TEST_F(DataRootTest, AMissingSettingsFileGivesEmptySettings) {
    const auto settings = platform::InstallSettings::load();
    EXPECT_TRUE(settings.ServerBaseUrl.isEmpty());
    EXPECT_TRUE(settings.accessKey().isEmpty());
    EXPECT_TRUE(settings.TrustedKeys.isEmpty());
}

} // namespace
