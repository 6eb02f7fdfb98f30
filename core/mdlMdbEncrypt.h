#pragma once

#include <QString>

namespace mdlMdbEncrypt {

// Restores a number-coded field: hexadecimal groups each closed by "G", one character per group.
// The empty string when a group is over the limit.
QString DecodeMdbText(const QString& value);

// The coded form of a text, as the course build writes it.
QString EncodeMdbText(const QString& text);

} // namespace mdlMdbEncrypt
