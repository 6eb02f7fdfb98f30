#include "CourseTextKeys.h"
#include "Cp950.h"
#include "mdlEncrypt.h"
#include "mdlHtmlEncrypt.h"
#include "mdlMdbEncrypt.h"

#include <gtest/gtest.h>

using mdlEncrypt::HexToDec;
using mdlHtmlEncrypt::DecodeHtmlText;
using mdlHtmlEncrypt::EncodeHtmlText;
using mdlMdbEncrypt::DecodeMdbText;
using mdlMdbEncrypt::EncodeMdbText;

namespace {

TEST(HexToDec, DigitsOfEitherCaseAndOthersAsZero) {
    const std::pair<const char*, double> cases[] = {{"1F", 31}, {"1f", 31},      {"1X", 16},
                                                    {"", 0},    {"FFFF", 65535}, {"186A0", 100000}};
    for (const auto& [digits, value] : cases)
        EXPECT_EQ(HexToDec(digits), value) << digits;
}

TEST(DecodeMdbText, RestoresWhatTheEncoderWrote) {
    const QString text = QString::fromUtf8("請把句子 \"It's a pen.\" 排好。");
    EXPECT_EQ(DecodeMdbText(EncodeMdbText(text)), text);
    // A character beyond what a group may hold is written as "?", never as a group that spoils the text.
    EXPECT_EQ(DecodeMdbText(EncodeMdbText(QString::fromUtf8("a𠀀b"))), "a?b");
}

TEST(DecodeMdbText, EdgeCases) {
    const auto group = [](int code) {
        return QString::number(code + CourseTextKeys::FieldCharOffset, 16) + "G";
    };
    EXPECT_EQ(DecodeMdbText(""), "");
    EXPECT_EQ(DecodeMdbText("414243"), "");                           // no "G": nothing
    EXPECT_EQ(DecodeMdbText(group('A') + "4142"), "A");               // digits after the last "G" are ignored
    EXPECT_EQ(DecodeMdbText("186A1G" + group('A')), "");              // first group over the limit
    EXPECT_EQ(DecodeMdbText(group('A') + "FFFFFG" + group('B')), ""); // any group over the limit
    EXPECT_EQ(DecodeMdbText(group('A').toLower()), "");               // only a capital G closes a group
    EXPECT_EQ(DecodeMdbText("1G" + group('Z')), "Z"); // a group below the offset names no character
}

TEST(DecodeHtmlText, RestoresWhatTheEncoderWrote) {
    const QString page =
        QString::fromUtf8("<html><body><p>第一課 Lesson 1: It's a pen.</p><img src='p1.gif'>\r\n"
                          "</body></html>");
    for (const std::array<int, 4>& keys : {std::array<int, 4>{1, 2, 3, 4}, std::array<int, 4>{90, 60, 30, 5},
                                           std::array<int, 4>{0, 0, 0, 0}}) {
        QString coded = EncodeHtmlText(page, keys);
        EXPECT_EQ(coded.size(), CourseTextKeys::PageHeaderLength + page.size() + 4);
        EXPECT_EQ(DecodeHtmlText(coded), page);
        EXPECT_EQ(coded, page); // the caller's variable holds the decoded text too
    }
}

TEST(DecodeHtmlText, ChineseCharactersUseNoKeyValue) {
    const std::array<int, 4> keys{1, 2, 3, 4};
    QString coded = EncodeHtmlText(QString::fromUtf8("a中b"), keys);
    const QString body = coded.mid(CourseTextKeys::PageHeaderLength, 3);
    EXPECT_EQ(body.at(0), QChar('a' ^ 1));
    EXPECT_EQ(body.at(1), QString::fromUtf8("中").at(0));
    EXPECT_EQ(body.at(2), QChar('b' ^ 2)); // the key after a's, not the one after 中
}

TEST(DecodeHtmlText, ShortOrMalformedInput) {
    QString empty;
    EXPECT_EQ(DecodeHtmlText(empty), "");
    QString exact(31, 'x');
    EXPECT_EQ(DecodeHtmlText(exact), "");
    for (int n = 1; n < 31; ++n) {
        QString shortText(n, 'y');
        EXPECT_EQ(DecodeHtmlText(shortText), "") << n;
    }
    // Chinese characters in the key trailer and replacement characters from bad Big5 bytes decode
    // to single-byte text without a crash.
    QString odd = QString(27, 'h') + "abc" + platform::cp950Decode(QByteArray("\xa4", 1)) +
                  QString::fromUtf8("中文字句");
    const QString decoded = DecodeHtmlText(odd);
    EXPECT_EQ(decoded.size(), 4);
    for (const QChar c : decoded.left(3))
        EXPECT_LT(c.unicode(), 0x80);
}

} // namespace
