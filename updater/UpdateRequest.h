#pragma once

#include <QString>
#include <QStringList>

namespace platform {
struct InstallSettings;
}

// What one run of the updater asks for, made from its command-line words: word 0 the command word,
// whose first three characters are the product code and which names the kind of request, word 1
// the update host; further words are ignored.
struct UpdateRequest {
    enum class Kind {
        None,      // the command word names neither kind: nothing is asked for
        Updater,   // new program files, installed by unpacking them into the install folder
        Installer, // a setup program, run after the installed product has been removed
    };

    QString UpdateServerBase;
    QString CommandWord;
    QString ProductDisplayName;   // "" for a code not in the product table
    QString InstallerProductCode; // "" for a code not in the product table
    Kind RequestKind = Kind::None;
    QString UpdateUrl;  // "" when nothing is asked for
    QString UpdateFile; // where the download goes: the data root, the code, "main" or "_setup"

    // The window's caption: the display name followed by "線上更新".
    QString Caption() const;

    // A host word with its scheme ("https://host") is asked that way; a bare host over http. Without
    // a host word the installation's default update server is asked. The stamp is the request's v.
    static UpdateRequest FromCommandLine(const QStringList& words, const QString& dataRoot,
                                         const platform::InstallSettings& settings, const QString& stamp);
};
