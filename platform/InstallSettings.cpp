#include "InstallSettings.h"

#include "DataRoot.h"

#include <QSettings>

namespace platform {

namespace {

QString withTrailingSlash(QString url) {
    if (!url.isEmpty() && !url.endsWith('/'))
        url += '/';
    return url;
}

} // namespace

QString InstallSettings::path() {
    const QString overridden = qEnvironmentVariable("FRASEWELL_CONF");
    return overridden.isEmpty() ? appPath() + "/frasewell.conf" : overridden;
}

InstallSettings InstallSettings::load() {
    return load(path());
}

InstallSettings InstallSettings::load(const QString& file) {
    const QSettings ini(file, QSettings::IniFormat);
    const auto text = [&](const char* key) { return ini.value(key).toString().trimmed(); };

    InstallSettings s;
    s.ServerBaseUrl = withTrailingSlash(text("ServerBaseUrl"));
    s.UpdateHost = text("UpdateHost");
    s.AccountNo = text("AccountNo");
    s.WebSiteUrl = withTrailingSlash(text("WebSiteUrl"));
    s.LearningSiteUrl = text("LearningSiteUrl");
    s.Remover = text("Remover");
    s.InstallerProductCode = text("InstallerProductCode");
    s.DefaultUpdateServerBase = withTrailingSlash(text("DefaultUpdateServerBase"));
    for (const QString& key : ini.value("TrustedKeys").toStringList())
        if (!key.trimmed().isEmpty())
            s.TrustedKeys << key.trimmed();
    s.m_accessKey = text("AccessKey");
    return s;
}

} // namespace platform
