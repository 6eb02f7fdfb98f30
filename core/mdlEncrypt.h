#pragma once

#include <QString>

namespace mdlEncrypt {

// The number that the hexadecimal digits denote; any other character counts as 0 but keeps its place.
double HexToDec(const QString& digits);

} // namespace mdlEncrypt
