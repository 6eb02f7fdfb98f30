/*
 * Joins the elapsed seconds and a fixed suffix as text: 60 seconds give "6000001".
 */
#include "RequestStamp.h"

#include "Clock.h"

namespace mdlCommon {

QString MakeRequestStamp() {
    const qint64 seconds = platform::Clock::secondsSince(QDateTime(QDate(2006, 1, 1), QTime(0, 0)));
    return QString::number(seconds) + QStringLiteral("00001");
}

} // namespace mdlCommon
