// Build-time tool: the development signing key of a build from source.
//   devsign key <keyfile>            makes a new key pair (base64 seed and public key, one a line)
//   devsign conf <keyfile> <conf>    writes installation settings that trust that key and name no
//                                    web service
//   devsign sign <keyfile> <file>    writes <file>.sig beside the file
#include "Signature.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {

// Returns false so that a caller can print the reason and fail in one return expression.
bool fail(const QString& message) {
    std::fprintf(stderr, "devsign: %s\n", qPrintable(message));
    return false;
}

bool writeBytes(const QString& path, const QByteArray& bytes, QFile::Permissions permissions) {
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failure at
    // any step leaves an existing file as it was. The permissions are set before the first byte
    // goes in, so a private seed is not readable by others even while it is being written.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(permissions) &&
        file.write(bytes) == bytes.size() && file.commit())
        return true;
    return fail("cannot write " + path);
}

// Line 1 the base64 seed, line 2 the base64 public key.
bool readKey(const QString& path, QByteArray& seed, QString& publicKey) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail("cannot read " + path);
    // The newline that ends the second line gives a third, empty piece, which is ignored; a file
    // without any newline gives one piece and is refused.
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 2)
        return fail(path + " holds no key");
    // Trimming takes off a carriage return left by an editor. The decoder skips characters that
    // are not base64 instead of failing, so the length check below is what catches a damaged seed.
    seed = QByteArray::fromBase64(lines.at(0).trimmed());
    publicKey = QString::fromLatin1(lines.at(1).trimmed());
    return seed.size() == platform::kPrivateKeySize || fail(path + " holds no key");
}

bool makeKey(const QString& path) {
    const platform::SigningKey key = platform::generateSigningKey();
    // An empty private key is how a failed generation shows.
    if (key.privateKey.isEmpty())
        return fail("cannot make a key");
    // Must keep the line order that readKey expects. Only the owner may read the file, as it holds
    // the private seed.
    return writeBytes(path, key.privateKey.toBase64() + '\n' + key.publicKey.toLatin1() + '\n',
                      QFile::ReadOwner | QFile::WriteOwner);
}

bool writeSettings(const QString& keyPath, const QString& path) {
    QByteArray seed;
    QString publicKey;
    // readKey has already printed its reason. The seed it returns goes unused here: only the
    // public key reaches the settings.
    if (!readKey(keyPath, seed, publicKey))
        return false;
    const QString text =
        QStringLiteral("; Settings of a development build: packages signed by this build's own key are\n"
                       "; trusted, and no web service is named.\n"
                       "ServerBaseUrl=\n"
                       "UpdateHost=\n"
                       "AccountNo=\n"
                       "WebSiteUrl=\n"
                       "LearningSiteUrl=\n"
                       "TrustedKeys=%1\n")
            .arg(publicKey);
    // Readable by everyone, unlike the key file, because it holds nothing private.
    return writeBytes(path, text.toUtf8(),
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

bool sign(const QString& keyPath, const QString& path) {
    QByteArray seed;
    QString publicKey;
    // The inner fail runs only when signing itself failed; an unreadable key ends the chain
    // earlier with its own message, so one failure prints one line.
    return readKey(keyPath, seed, publicKey) &&
           (platform::signFile(path, seed) || fail("cannot sign " + path));
}

} // namespace

int main(int argc, char* argv[]) {
    // The exit code tells a build script what happened: 0 for done, 1 for a command that failed, 2
    // for wrong usage. Each mode needs its exact argument count, so a surplus argument also ends
    // in the usage text.
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    bool done = false;
    if (mode == "key" && argc == 3)
        done = makeKey(QString::fromLocal8Bit(argv[2]));
    else if (mode == "conf" && argc == 4)
        done = writeSettings(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    else if (mode == "sign" && argc == 4)
        done = sign(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    else {
        std::fprintf(stderr,
                     "usage: devsign key <keyfile> | conf <keyfile> <conf> | sign <keyfile> <file>\n");
        return 2;
    }
    return done ? 0 : 1;
}
