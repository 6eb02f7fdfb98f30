/*
 * Signs and verifies bytes with Ed25519 through OpenSSL, and does the same for files with a ".sig"
 * beside them. Verifying decodes the listed keys one after another until one matches; signing
 * rebuilds the private key from its seed on each call, so no key outlives a call. Failures come
 * back as false or an empty result, which the file functions pass on to their callers.
 */
#include "Signature.h"

#include <QFile>
#include <QSaveFile>
#include <memory>
#include <openssl/evp.h>
#include <optional>

namespace platform {

namespace {

// These deleters let the early returns below leave without freeing OpenSSL objects by hand.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// Null when the text is no key. White space around it is tolerated, but a stray character inside
// fails the decoding instead of being skipped. The length is checked before OpenSSL is given the
// bare pointer.
Key publicKeyFromBase64(const QString& text) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kPublicKeySize)
        return nullptr;
    return Key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(decoded.decoded), kPublicKeySize));
}

Key privateKeyFromSeed(const QByteArray& seed) {
    if (seed.size() != kPrivateKeySize)
        return nullptr;
    return Key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytes(seed), seed.size()));
}

bool verifyWithKey(EVP_PKEY* key, const QByteArray& data, const QByteArray& signature) {
    const Context context(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so no digest is named and the data goes in whole, in one call.
    // OpenSSL answers 1 only for a match; a mismatch and an error both count as not verified.
    return context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key) == 1 &&
           EVP_DigestVerify(context.get(), bytes(signature), signature.size(), bytes(data), data.size()) == 1;
}

std::optional<QByteArray> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

bool verifySignature(const QByteArray& data, const QByteArray& signature, const QStringList& trustedKeys) {
    if (signature.size() != kSignatureSize)
        return false;
    // A key that cannot be decoded is skipped, so one bad entry does not disable the others; an
    // empty list falls through to false.
    for (const QString& text : trustedKeys)
        if (const Key key = publicKeyFromBase64(text); key && verifyWithKey(key.get(), data, signature))
            return true;
    return false;
}

std::optional<QByteArray> readSignedFile(const QString& path, const QStringList& trustedKeys) {
    // The small signature file is read first: when it is absent or not 64 bytes long, the data is
    // not read at all.
    const std::optional<QByteArray> signature = readAll(path + ".sig");
    if (!signature || signature->size() != kSignatureSize)
        return std::nullopt;
    std::optional<QByteArray> data = readAll(path);
    if (!data || !verifySignature(*data, *signature, trustedKeys))
        return std::nullopt;
    return data;
}

SigningKey generateSigningKey() {
    EVP_PKEY* made = nullptr;
    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &made) != 1)
        return {};
    // Takes ownership at once, so the key is freed even when reading its raw halves fails.
    const Key key(made);
    QByteArray seed(kPrivateKeySize, '\0');
    QByteArray pub(kPublicKeySize, '\0');
    // Each size goes in as the room in the buffer and comes out as the number of bytes written.
    size_t seedSize = seed.size();
    size_t pubSize = pub.size();
    if (EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char*>(seed.data()), &seedSize) !=
            1 ||
        EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(pub.data()), &pubSize) != 1)
        return {};
    return {seed, QString::fromLatin1(pub.toBase64())};
}

QByteArray signData(const QByteArray& data, const QByteArray& privateKey) {
    // A seed of the wrong length gives a null key and so an empty signature, which signFile takes
    // as failure.
    const Key key = privateKeyFromSeed(privateKey);
    const Context context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    QByteArray signature(kSignatureSize, '\0');
    // Starts as the buffer's 64 bytes and is set to the length produced, which is compared again
    // below.
    size_t size = signature.size();
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, bytes(data),
                       data.size()) != 1 ||
        size != static_cast<size_t>(kSignatureSize))
        return {};
    return signature;
}

bool signFile(const QString& path, const QByteArray& privateKey) {
    const std::optional<QByteArray> data = readAll(path);
    if (!data)
        return false;
    const QByteArray signature = signData(*data, privateKey);
    // QSaveFile replaces the target only on commit, so a failed signing or a short write leaves an
    // earlier signature file as it was.
    QSaveFile file(path + ".sig");
    return !signature.isEmpty() && file.open(QIODevice::WriteOnly) &&
           file.write(signature) == signature.size() && file.commit();
}

} // namespace platform
