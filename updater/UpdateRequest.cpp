#include "UpdateRequest.h"

#include "InstallSettings.h"

#include <algorithm>

namespace {

// The one row of the product table: this product's code and display name.
const QString kProductCode = QStringLiteral("qev");
const QString kProductDisplayName = QStringLiteral("Frasewell");

// The code goes into a file name and into the address as it stands: only letters, digits and "_"
// can change neither where the file lies nor which fields the request carries.
bool IsPlainCode(const QString& code) {
    return !code.isEmpty() && std::all_of(code.begin(), code.end(), [](QChar c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

QString ServerBase(const QString& host) {
    const bool withScheme =
        host.startsWith("http://", Qt::CaseInsensitive) || host.startsWith("https://", Qt::CaseInsensitive);
    if (!withScheme)
        return "http://" + host + "/";
    return host.endsWith('/') ? host : host + "/";
}

} // namespace

QString UpdateRequest::Caption() const {
    return ProductDisplayName + QString::fromUtf8("線上更新");
}

UpdateRequest UpdateRequest::FromCommandLine(const QStringList& words, const QString& dataRoot,
                                             const platform::InstallSettings& settings,
                                             const QString& stamp) {
    UpdateRequest r;
    r.UpdateServerBase = words.size() >= 2 ? ServerBase(words[1]) : settings.DefaultUpdateServerBase;
    r.CommandWord = words.value(0);

    const QString code = r.CommandWord.left(3);
    if (code == kProductCode) {
        r.ProductDisplayName = kProductDisplayName;
        r.InstallerProductCode = settings.InstallerProductCode;
    }

    QString act;
    QString fileEnding;
    if (r.CommandWord.contains("updater")) {
        r.RequestKind = Kind::Updater;
        act = "updater";
        fileEnding = "main";
    } else if (r.CommandWord.contains("reinstaller")) {
        r.RequestKind = Kind::Installer;
        act = "installer";
        fileEnding = "_setup";
    }
    if (!IsPlainCode(code))
        r.RequestKind = Kind::None;
    if (r.RequestKind == Kind::None)
        return r;
    r.UpdateUrl = r.UpdateServerBase + "updater.asp?updater=" + code + "&act=" + act + "&v=" + stamp;
    r.UpdateFile = dataRoot + "/" + code + fileEnding;
    return r;
}
