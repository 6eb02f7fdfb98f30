/*
 * Checks signing and verifying, first on bytes in memory and then on a file with its signature
 * stored beside it. Two key pairs are made for each test: one signs, the other stands for a
 * stranger. A signature counts if any key in the given list matches it, and reading a signed file
 * hands out its bytes only after that check.
 */
#include "Files.h"
#include "Sandbox.h"
#include "Signature.h"

#include <QFile>

using namespace platform;

namespace {

class SignatureTest : public testsupport::SandboxTest {
protected:
    SigningKey signer = generateSigningKey();
    SigningKey other = generateSigningKey();
    // The length keeps the NUL inside the data, 14 + 1 + 5 = 20 bytes, so signing has to cover
    // what follows it.
    QByteArray data = QByteArray("course package\0bytes", 20);
};

TEST_F(SignatureTest, AcceptsOnlyAnUnchangedMessageSignedByATrustedKey) {
    ASSERT_EQ(signer.privateKey.size(), kPrivateKeySize);
    const QByteArray good = signData(data, signer.privateKey);
    ASSERT_EQ(good.size(), kSignatureSize);
    QByteArray changedData = data;
    // One flipped bit, turning the r of "course" into an s, is the smallest change there can be;
    // the length stays the same.
    changedData[3] = changedData[3] ^ 1;
    QByteArray changedSignature = good;
    // Again a single bit, so the signature keeps its length and fails by its content alone.
    changedSignature[10] = changedSignature[10] ^ 0x40;

    const struct {
        const char* name;
        QByteArray data;
        QByteArray signature;
        QStringList keys;
        bool valid;
    } cases[] = {
        {"signed by the trusted key", data, good, {signer.publicKey}, true},
        {"one of several keys", data, good, {other.publicKey, signer.publicKey}, true},
        {"unusable keys passed over", data, good, {"not base64!", "AAAA", signer.publicKey}, true},
        {"key written with blanks", data, good, {' ' + signer.publicKey + ' '}, true},
        {"signed by another key", data, signData(data, other.privateKey), {signer.publicKey}, false},
        {"a changed byte of the data", changedData, good, {signer.publicKey}, false},
        {"a changed byte of the signature", data, changedSignature, {signer.publicKey}, false},
        {"a short signature", data, good.left(63), {signer.publicKey}, false},
        {"no trusted key", data, good, {}, false},
        {"an empty signature", data, {}, {signer.publicKey}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(verifySignature(c.data, c.signature, c.keys), c.valid) << c.name;
}

TEST_F(SignatureTest, FileIsCheckedAgainstTheSignatureBesideIt) {
    const QString path = sandbox.root() + "/A1.giz";
    testsupport::writeFile(path, data);
    EXPECT_FALSE(readSignedFile(path, {signer.publicKey})) << "no signature file";

    ASSERT_TRUE(signFile(path, signer.privateKey));
    // The signature file holds the raw signature bytes alone, so its size is exactly that of a
    // signature.
    EXPECT_EQ(testsupport::readFile(path + ".sig")->size(), kSignatureSize);
    EXPECT_EQ(readSignedFile(path, {signer.publicKey}), data);
    EXPECT_FALSE(readSignedFile(path, {other.publicKey}));

    // The .sig file still belongs to the old bytes, so one added character is enough for a
    // refusal.
    testsupport::writeFile(path, data + "x");
    EXPECT_FALSE(readSignedFile(path, {signer.publicKey})) << "file changed after signing";
    EXPECT_FALSE(readSignedFile(sandbox.root() + "/missing.giz", {signer.publicKey}));
}

TEST_F(SignatureTest, SigningNeedsAUsableKey) {
    // A private key of the wrong length gives an empty signature, which callers have to check for.
    EXPECT_TRUE(signData(data, "short").isEmpty());
    EXPECT_FALSE(signFile(sandbox.root() + "/missing.giz", signer.privateKey));
    EXPECT_NE(generateSigningKey().publicKey, signer.publicKey);
}

} // namespace
