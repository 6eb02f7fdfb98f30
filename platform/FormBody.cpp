/*
 * Turns lists of name and value pairs into form text and back, with CP950 bytes on both sides. The
 * encoder escapes each half before it puts in the separators, and the decoder splits at the
 * separators before it unescapes, so a "&" or "=" inside a value survives the trip.
 */
#include "FormBody.h"

#include "Cp950.h"

namespace platform {

namespace {

QByteArray formEncode(const QString& text) {
    static const char* const hex = "0123456789ABCDEF";
    QByteArray out;
    for (const char c : cp950Encode(text)) {
        // Unsigned, because a CP950 byte above 0x7F would otherwise index hex with a negative
        // number. Bytes are judged singly: the pair A4 41 becomes "%A4A".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '_' || byte == '.' || byte == '~') {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

QString formPart(QByteArray encoded) {
    // Blanks come first: an escaped "%2B" must still end as a real plus.
    encoded.replace('+', ' ');
    return cp950Decode(QByteArray::fromPercentEncoding(encoded));
}

} // namespace

QByteArray encodeFormBody(const FormFields& fields) {
    QByteArrayList pairs;
    for (const auto& [name, value] : fields)
        pairs << formEncode(name) + '=' + formEncode(value);
    return pairs.join('&');
}

FormFields decodeFormBody(QByteArrayView body) {
    FormFields fields;
    for (const QByteArray& pair : body.toByteArray().split('&')) {
        if (pair.isEmpty())
            continue;
        // Only the first "=" splits: "a=b=c" gives "a" and "b=c".
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            fields.append({formPart(pair), QString()});
        else
            fields.append({formPart(pair.left(equals)), formPart(pair.mid(equals + 1))});
    }
    return fields;
}

} // namespace platform
