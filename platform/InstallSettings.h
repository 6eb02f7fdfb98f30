#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Settings of the installation, read from frasewell.conf beside the executable or from the file
// named by $FRASEWELL_CONF. Nothing has a built-in value: a missing key reads as empty.
struct InstallSettings {
    QString ServerBaseUrl;   // web service base, always ending with "/" when set
    QString UpdateHost;      // bare host name handed to the updater
    QString AccountNo;       // the learner's account number (pno)
    QString WebSiteUrl;      // maker's web site, ending with "/" when set
    QString LearningSiteUrl; // learning web site
    QStringList TrustedKeys; // Ed25519 public keys (base64) that may sign packages and updates
    QString Remover;         // program that removes the installed product

    // The key that leads every web-service request. Kept out of the struct's printable fields: it
    // is only ever placed into request bodies.
    QString accessKey() const { return m_accessKey; }

    static InstallSettings load();
    static QString path();

private:
    QString m_accessKey;
};

} // namespace platform
