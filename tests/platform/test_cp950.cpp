/*
 * Pins the conversion between QString and CP950 bytes in both directions: whole round trips, exact
 * byte values, and what is put in place of something that cannot be converted. The directions
 * differ there: decoding gives U+FFFD, encoding gives an ASCII question mark.
 */
#include "Cp950.h"

#include <gtest/gtest.h>

using platform::cp950Decode;
using platform::cp950Encode;

namespace {

TEST(Cp950, RoundTripsChineseAndAscii) {
    const QString text = QString::fromUtf8("開始 Start 結束離開，臺灣「測試」\r\n");
    const QByteArray bytes = cp950Encode(text);
    // The trail byte 0x7D is also ASCII "}", so a decoder has to take the pair as a unit.
    EXPECT_EQ(bytes.left(2), QByteArray("\xb6\x7d", 2)); // 開
    EXPECT_EQ(cp950Decode(bytes), text);
}

TEST(Cp950, KnownBytes) {
    EXPECT_EQ(cp950Decode(QByteArray("\x41\xa4\x40\x42", 4)), QString::fromUtf8("A一B"));
    EXPECT_EQ(cp950Encode(QString::fromUtf8("一")), QByteArray("\xa4\x40", 2));
}

TEST(Cp950, MalformedInputGivesReplacementCharacters) {
    struct Case {
        QByteArray bytes;
        QString expected;
    };
    const QString ffd(QChar(QChar::ReplacementCharacter));
    // A broken pair costs only its lead byte: from A4 0A 43 come U+FFFD, a line feed and "C".
    const Case cases[] = {
        {QByteArray("AB\xa4", 3), "AB" + ffd}, // lone lead byte at the end
        {QByteArray("\xa4", 1), ffd},          // nothing but a lead byte
        {QByteArray("\xa4\x0a"
                    "C",
                    3),
         ffd + "\nC"},                                                  // lead byte before a non-trail byte
        {QByteArray("\xff\xa4\x40", 3), ffd + QString::fromUtf8("一")}, // a byte that starts nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp950Decode(c.bytes), c.expected) << c.bytes.toHex().toStdString();
}

TEST(Cp950, CharactersWithoutACp950FormBecomeQuestionMarks) {
    EXPECT_EQ(cp950Encode(QString::fromUtf8("a😀b")), "a?b");      // outside the BMP: one "?"
    EXPECT_EQ(cp950Encode(QString::fromUtf8("x\u0E01y")), "x?y"); // Thai
    EXPECT_EQ(cp950Encode(QString(QChar(0xD800)) + "z"), "?z");   // half a surrogate pair
}

TEST(Cp950, LongTextsConvertWhole) {
    QString text;
    // Each repeat is 12 characters and 14 CP950 bytes, which makes 60,000 characters and 70,000
    // bytes in all.
    for (int i = 0; i < 5000; ++i)
        text += QString::fromUtf8("句子 sentence ");
    EXPECT_EQ(cp950Decode(cp950Encode(text)), text);
}

} // namespace
