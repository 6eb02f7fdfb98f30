#include "InstallSettings.h"

#include "DataRoot.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>

namespace platform {

namespace {

QString withTrailingSlash(QString url) {
    if (!url.isEmpty() && !url.endsWith('/'))
        url += '/';
    return url;
}

// A line that cannot be read is told on stderr once per process, by its number only: it may hold
// the access key.
void reportUnreadableLine(const QString& path, int number) {
    static QMutex lock;
    static QSet<QString> reported;
    const QMutexLocker guard(&lock);
    const QString where = path + ':' + QString::number(number);
    if (reported.contains(where))
        return;
    reported.insert(where);
    qWarning("%s: line %d is not a name=value line and is ignored", qPrintable(path), number);
}

// Plain "name=value" lines: blank lines and lines starting with "#" (or ";") are comments, the first
// "=" splits, name and value are trimmed, and the value is taken as it stands: commas, semicolons,
// quotes and backslashes are part of it.
QHash<QString, QString> readNameValueLines(const QString& path) {
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    int number = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        ++number;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
            continue;
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(line);
        const qsizetype equals = text.indexOf('=');
        const QString name = text.left(equals).trimmed();
        if (utf8.hasError() || equals < 0 || name.isEmpty()) {
            reportUnreadableLine(path, number);
            continue;
        }
        const QString value = text.mid(equals + 1).trimmed();
        values.insert(name, value);
    }
    return values;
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
    const QHash<QString, QString> values = readNameValueLines(file);

    InstallSettings s;
    s.ServerBaseUrl = withTrailingSlash(values.value("ServerBaseUrl"));
    s.UpdateHost = values.value("UpdateHost");
    s.AccountNo = values.value("AccountNo");
    s.WebSiteUrl = withTrailingSlash(values.value("WebSiteUrl"));
    s.LearningSiteUrl = values.value("LearningSiteUrl");
    s.Remover = values.value("Remover");
    s.InstallerProductCode = values.value("InstallerProductCode");
    s.DefaultUpdateServerBase = withTrailingSlash(values.value("DefaultUpdateServerBase"));
    // Base64 keys hold no comma: the list is comma-separated.
    for (const QString& key : values.value("TrustedKeys").split(','))
        if (!key.trimmed().isEmpty())
            s.TrustedKeys << key.trimmed();
    s.m_accessKey = values.value("AccessKey");
    return s;
}

} // namespace platform
