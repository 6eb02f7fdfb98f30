#pragma once

#include <QString>
#include <array>

namespace mdlHtmlEncrypt {

// Restores a scrambled unit page: drops the header, takes the four key values from the trailer and
// turns each single-byte character back; Chinese text passes unchanged and uses no key value.
// The caller's variable receives the decoded text too. Text too short for header and trailer gives "".
QString DecodeHtmlText(QString& text);

// The scrambled form of a page with the given key values (each 0-127 less its position's offset,
// so that the trailer stays single-byte), as the course build writes it.
QString EncodeHtmlText(const QString& html, const std::array<int, 4>& keys);

} // namespace mdlHtmlEncrypt
