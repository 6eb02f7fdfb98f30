/*
 * Checks where the program keeps its data and how the installation settings file is parsed. The
 * root tests change environment variables around a call to dataRoot(); the settings tests write a
 * file in the sandbox and read it back through InstallSettings::load(). The environment belongs to
 * the whole process, so tests that change variables of their own also have to clear or restore
 * them.
 */
#include "DataRoot.h"
#include "Files.h"
#include "InstallSettings.h"
#include "Sandbox.h"
#include "WarningLog.h"

#include <QDir>
#include <QFile>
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
    // Cleared as soon as the root has been read, before an expectation can fail.
    qunsetenv("XDG_DATA_HOME");

    EXPECT_EQ(root, sandbox.root() + "/xdg/frasewell");
    const QFileInfo info(root);
    EXPECT_TRUE(info.isDir());
    // The mask keeps three bits, so 0 means that the group cannot read and others can neither read
    // nor write. A folder with mode 0755 would keep both read bits and fail.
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
    // qgetenv gives an empty value for an unset variable, so only a value with text is put back;
    // otherwise the variable stays unset.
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
    // The file has no slash at the end of either base address; load() adds it, so a relative name
    // can be appended directly. UpdateHost is a bare host and stays as written.
    EXPECT_EQ(settings.ServerBaseUrl, "http://127.0.0.1:8080/svc/");
    EXPECT_EQ(settings.UpdateHost, "updates.example");
    EXPECT_EQ(settings.AccountNo, "A123");
    EXPECT_EQ(settings.accessKey(), "k3y");
    // The list splits at the comma and drops the blank after it, but keeps the "=" that ends each
    // key.
    EXPECT_EQ(settings.TrustedKeys, QStringList({"abc=", "def="}));
    EXPECT_EQ(settings.InstallerProductCode, "{0A1B}");
    EXPECT_EQ(settings.DefaultUpdateServerBase, "https://updates.example/");
    EXPECT_TRUE(settings.WebSiteUrl.isEmpty());

    // Another installation's file, named by its path.
    const QString other = sandbox.root() + "/other.conf";
    testsupport::writeFile(other, "UpdateHost=elsewhere.example\n");
    EXPECT_EQ(platform::InstallSettings::load(other).UpdateHost, "elsewhere.example");
}

TEST_F(DataRootTest, SettingsValuesAreTakenAsTheyStand) {
    // Only the first "=" separates name from value, and only outer blanks go: "  AccessKey =  k e
    // y \t\r" gives "k e y". Quotes and backslashes are ordinary text, and so is a "#" inside a
    // value.
    const struct {
        const char* name;
        QByteArray line;
        QString accessKey;
    } cases[] = {
        {"comma", "AccessKey=ab,cd", "ab,cd"},
        {"semicolon", "AccessKey=ab;cd", "ab;cd"},
        {"quote and backslash", "AccessKey=a\\b\"c", "a\\b\"c"},
        {"quoted", "AccessKey=\"a b\"", "\"a b\""},
        {"hash inside", "AccessKey=a#b", "a#b"},
        {"the first = splits", "AccessKey==a=b=", "=a=b="},
        {"blanks around", "  AccessKey =  k e y \t\r", "k e y"},
        {"UTF-8", "AccessKey=\xe9\x87\x91\xe9\x91\xb0", QString::fromUtf8("金鑰")},
        {"empty", "AccessKey=", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(sandbox.settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The line under test stands between two good ones, so a value that swallowed its
        // neighbour would show in AccountNo or UpdateHost. Comments, a blank line and CRLF endings
        // are mixed in.
        file.write("# installation settings\r\n; written by hand\r\n\r\nAccountNo=A1\r\n" + c.line +
                   "\r\nUpdateHost=u.example\r\n");
        file.close();
        const auto settings = platform::InstallSettings::load();
        EXPECT_EQ(settings.accessKey(), c.accessKey);
        EXPECT_EQ(settings.AccountNo, "A1");
        EXPECT_EQ(settings.UpdateHost, "u.example");
    }
}

TEST_F(DataRootTest, ALineThatCannotBeReadIsToldOnceWithoutItsText) {
    QFile file(sandbox.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("AccountNo=A1\nAccessKey secret\n=nameless\nAccessKey=k\xff\nUpdateHost=u\n");
    file.close();

    const testsupport::WarningLog log;
    for (int i = 0; i < 3; ++i) {
        const auto settings = platform::InstallSettings::load();
        EXPECT_EQ(settings.AccountNo, "A1");
        EXPECT_EQ(settings.UpdateHost, "u");
        EXPECT_TRUE(settings.accessKey().isEmpty());
    }
    const QStringList warnings = log.messages();
    // Three loads of three bad lines give 3 warnings, not 9: a line already reported is not
    // reported again.
    ASSERT_EQ(warnings.size(), 3) << warnings.join('\n').toStdString();
    for (int line = 2; line <= 4; ++line)
        EXPECT_TRUE(warnings[line - 2].contains(QStringLiteral("line %1 ").arg(line)))
            << warnings[line - 2].toStdString();
    EXPECT_FALSE(warnings.join(' ').contains("secret"));
}

TEST_F(DataRootTest, AMissingSettingsFileGivesEmptySettings) {
    const auto settings = platform::InstallSettings::load();
    EXPECT_TRUE(settings.ServerBaseUrl.isEmpty());
    EXPECT_TRUE(settings.accessKey().isEmpty());
    EXPECT_TRUE(settings.TrustedKeys.isEmpty());
}

} // namespace
