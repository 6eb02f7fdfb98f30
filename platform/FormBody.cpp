#include "FormBody.h"

#include "Cp950.h"

namespace platform {

namespace {

QString formPart(QByteArray encoded) {
    encoded.replace('+', ' ');
    return cp950Decode(QByteArray::fromPercentEncoding(encoded));
}

} // namespace

FormFields decodeFormBody(QByteArrayView body) {
    FormFields fields;
    for (const QByteArray& pair : body.toByteArray().split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            fields.append({formPart(pair), QString()});
        else
            fields.append({formPart(pair.left(equals)), formPart(pair.mid(equals + 1))});
    }
    return fields;
}

} // namespace platform
