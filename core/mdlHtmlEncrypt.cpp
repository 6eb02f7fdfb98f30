#include "mdlHtmlEncrypt.h"

#include "CourseTextKeys.h"

namespace mdlHtmlEncrypt {

namespace {

using CourseTextKeys::PageHeaderLength;
using CourseTextKeys::PageKeyOffsets;
constexpr int kTrailerLength = 4;

// Only single-byte (ASCII) characters are scrambled; every other character of a Big5 text is a
// two-byte one and keeps its place in the key cycle.
QString applyKeys(QString body, const std::array<int, 4>& keys) {
    int p = 0;
    for (QChar& c : body) {
        if (c.unicode() >= 0x80)
            continue;
        c = QChar(c.unicode() ^ keys[p]);
        p = (p + 1) % kTrailerLength;
    }
    return body;
}

} // namespace

QString DecodeHtmlText(QString& text) {
    if (text.size() < PageHeaderLength + kTrailerLength) {
        text.clear();
        return text;
    }
    std::array<int, 4> keys{};
    for (int p = 0; p < kTrailerLength; ++p) {
        // Key 1 from the last character, key 2 from the second-last, and so on; kept to 7 bits so
        // that a damaged trailer cannot turn a single-byte character into a lead byte.
        const int code = text.at(text.size() - 1 - p).unicode();
        keys[p] = (code - PageKeyOffsets[p]) & 0x7F;
    }
    const QString body = text.mid(PageHeaderLength, text.size() - PageHeaderLength - kTrailerLength);
    text = applyKeys(body, keys);
    return text;
}

QString EncodeHtmlText(const QString& html, const std::array<int, 4>& keys) {
    QString trailer(kTrailerLength, QChar());
    for (int p = 0; p < kTrailerLength; ++p)
        trailer[kTrailerLength - 1 - p] = QChar(keys[p] + PageKeyOffsets[p]);
    const QString header = QStringLiteral("Frasewell unit page, coded.").left(PageHeaderLength);
    return header + applyKeys(html, keys) + trailer;
}

} // namespace mdlHtmlEncrypt
