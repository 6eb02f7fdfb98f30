/*
 * Converts database fields between text and hexadecimal groups; both directions share one offset
 * and one limit.
 */
#include "mdlMdbEncrypt.h"

#include "CourseTextKeys.h"
#include "mdlEncrypt.h"

#include <QList>

namespace mdlMdbEncrypt {

using CourseTextKeys::FieldCharOffset;

QString DecodeMdbText(const QString& value) {
    QString result;
    QString digits;
    for (const QChar c : value) {
        if (c != 'G') {
            digits += c;
            continue;
        }
        // The number stays a double until the limit is checked, so an overlong group cannot
        // overflow the cast below.
        const double number = mdlEncrypt::HexToDec(digits);
        if (number > CourseTextKeys::FieldGroupLimit)
            return {};
        const char32_t code = static_cast<char32_t>(number) - FieldCharOffset;
        // A group that names no character (below the offset, or half a surrogate pair) is dropped.
        if (number >= FieldCharOffset && !QChar::isSurrogate(code))
            result += QString::fromUcs4(&code, 1);
        digits.clear();
    }
    // Digits after the last "G" form no group and are ignored.
    return result;
}

QString EncodeMdbText(const QString& text) {
    QString coded;
    for (uint code : text.toUcs4()) {
        // A character that DecodeMdbText would reject, losing the whole field, becomes "?".
        if (code + FieldCharOffset > CourseTextKeys::FieldGroupLimit)
            code = '?';
        coded += QString::number(code + FieldCharOffset, 16).toUpper() + 'G';
    }
    return coded;
}

} // namespace mdlMdbEncrypt
