/*
 * Sorts an address by its scheme prefix: "cmd:errcode:1101" gives ErrorSentences with the
 * errorCode "1101".
 */
#include "MainViewLinks.h"

MainViewLinks::Link MainViewLinks::Classify(const QString& address) {
    if (address.startsWith(QLatin1String("cmd:")))
        return {Kind::ErrorSentences, QString(address).remove(QStringLiteral("cmd:errcode:"))};
    if (address.startsWith(QLatin1String("rem:")))
        return {Kind::Private, {}};
    return {};
}
