#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

// Big5 as Traditional-Chinese Windows knows it (code page 950), through iconv.
// Bytes that form no character (a lone lead byte, a bad trail byte) decode to U+FFFD; characters
// that have no CP950 form encode as "?".
QString cp950Decode(QByteArrayView bytes);
QByteArray cp950Encode(QStringView text);

// Whether this system converts CP950 at all. When it cannot (no iconv converter for it), that is
// told on stderr once, and both conversions give empty results rather than text made of
// replacement characters: callers that send or write converted text check this first.
bool cp950Available();

} // namespace platform
