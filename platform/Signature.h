#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Ed25519 detached signatures of packages and updates. A package's signature lies beside it as
// "<file>.sig": the 64 raw signature bytes. Trusted keys are written as base64 of the raw 32-byte
// public key, as the installation settings list them.

constexpr int kSignatureSize = 64;
constexpr int kPublicKeySize = 32;
constexpr int kPrivateKeySize = 32; // the seed the key pair is made from

// True when signature is a valid signature of data made with the key of one of trustedKeys. Keys
// that are no valid base64 32-byte key are passed over; no usable key verifies nothing.
bool verifySignature(const QByteArray& data, const QByteArray& signature, const QStringList& trustedKeys);

// The file's bytes when "<file>.sig" beside it is a valid signature of them by a trusted key; none
// when it is not or either cannot be read. The file is read once, so that what was checked is what
// the caller uses even when the file is replaced afterwards.
std::optional<QByteArray> readSignedFile(const QString& path, const QStringList& trustedKeys);

// Making signatures, for content builds and tests.
struct SigningKey {
    QByteArray privateKey; // raw 32-byte seed
    QString publicKey;     // base64 of the raw 32-byte public key, as a trusted key is written
};
// A fresh key pair; empty fields when none could be made.
SigningKey generateSigningKey();
// The 64-byte signature of data, empty when privateKey is no 32-byte Ed25519 key.
QByteArray signData(const QByteArray& data, const QByteArray& privateKey);
// Writes "<file>.sig" for the file; false when the file cannot be read or the signature written.
bool signFile(const QString& path, const QByteArray& privateKey);

} // namespace platform
