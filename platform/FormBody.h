#pragma once

#include "HttpClient.h"

#include <QByteArrayView>

namespace platform {

// The fields as an application/x-www-form-urlencoded text (a request body or a query string), in
// their order: the CP950 bytes of each name and value, letters, digits and "-_.~" as they are, a
// blank as "+", every other byte as "%XX".
QByteArray encodeFormBody(const FormFields& fields);

// The fields of an application/x-www-form-urlencoded text (a request body or a query string), in
// their order: "+" is a blank, "%XX" a byte, and the bytes of each name and value are CP950, as the
// program's own form posts send them. A part without "=" is a field with an empty value.
FormFields decodeFormBody(QByteArrayView body);

} // namespace platform
