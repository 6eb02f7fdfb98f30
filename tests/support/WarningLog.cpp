/*
 * Diverts Qt's messages into one list shared by the whole process. Creating a log empties that
 * list and installs the handler; destroying it puts the former handler back.
 */
#include "WarningLog.h"

#include <QMutex>

namespace testsupport {

namespace {

QMutex lock;
QStringList collected;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg)
        return;
    // Qt calls the handler on whichever thread logs the message.
    const QMutexLocker guard(&lock);
    collected << message;
}

} // namespace

WarningLog::WarningLog() {
    const QMutexLocker guard(&lock);
    collected.clear();
    m_previous = qInstallMessageHandler(collect);
}

WarningLog::~WarningLog() {
    qInstallMessageHandler(m_previous);
}

QStringList WarningLog::messages() const {
    const QMutexLocker guard(&lock);
    return collected;
}

} // namespace testsupport
