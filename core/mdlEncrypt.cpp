/*
 * Reads hexadecimal text as a number for the field decoder.
 */
#include "mdlEncrypt.h"

namespace mdlEncrypt {

double HexToDec(const QString& digits) {
    double value = 0;
    for (const QChar c : digits) {
        const int digit = c.isDigit() && c.unicode() < 0x80          ? c.unicode() - '0'
                          : c.toLower() >= 'a' && c.toLower() <= 'f' ? c.toLower().unicode() - 'a' + 10
                                                                     : 0;
        // "1F" gives 1 * 16 + 15 = 31; "1x2" gives 256 + 0 + 2 = 258.
        value = value * 16 + digit;
    }
    return value;
}

} // namespace mdlEncrypt
