#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Settings of the installation, read from frasewell.conf beside the executable or from the file
// named by $FRASEWELL_CONF: plain name=value lines, each value as it stands. Nothing has a built-in
// value: a missing key reads as empty.
struct InstallSettings {
    QString ServerBaseUrl;   // web service base, always ending with "/" when set
    QString UpdateHost;      // host handed to the updater ("https://host": asked over https)
    QString AccountNo;       // the learner's account number (pno)
    QString WebSiteUrl;      // maker's web site, ending with "/" when set
    QString LearningSiteUrl; // learning web site
    QStringList TrustedKeys; // Ed25519 public keys (base64) that may sign packages and updates
    QString Remover;         // program that removes the installed product
    // The code under which the installed product is registered, and the update server the updater
    // asks when it is given no host (ending with "/").
    QString InstallerProductCode;
    QString DefaultUpdateServerBase;

    // The key that leads every web-service request. Kept out of the struct's printable fields: it
    // is only ever sent to the web service, in a request's body or, for a request the service
    // reads from its address, in that address.
    QString accessKey() const { return m_accessKey; }

    static InstallSettings load();
    // The settings of the installation whose settings file this is.
    static InstallSettings load(const QString& file);
    static QString path();

private:
    QString m_accessKey;
};

} // namespace platform
