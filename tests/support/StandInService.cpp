/*
 * Starts the service as a child process and blocks until the port it chose can be read from a
 * file, looking every 10 ms until the deadline. The port doubles as the sign of success: it stays
 * 0 when start-up fails, and the base address is then empty.
 */
#include "StandInService.h"

#include "TimeAllowance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace testsupport {

StandInService::StandInService(const QString& recordsFile, const QString& accessKey,
                               const QStringList& packages, const QStringList& moreArguments) {
    // Lives only as long as the constructor, so the port and key files vanish when it returns.
    QTemporaryDir dir;
    const QString portFile = dir.filePath("port");
    QFile key(dir.filePath("key"));
    if (!key.open(QIODevice::WriteOnly) || key.write(accessKey.toUtf8() + '\n') < 0)
        return;
    // Closing flushes the key to disk before the child is started.
    key.close();
    QStringList arguments = {"--port-file", portFile, "--records", recordsFile, "--key-file", key.fileName()};
    for (const QString& package : packages)
        arguments << "--course" << package;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral(FRASEWELL_DEVSERVICE), arguments + moreArguments);
    const QDeadlineTimer deadline(allowMs(10000));
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly)) {
            // A file still empty converts to 0, and the loop tries again.
            m_port = file.readAll().trimmed().toInt();
            if (m_port > 0)
                return;
        }
        QThread::msleep(10);
    }
}

StandInService::~StandInService() {
    m_process.terminate();
    // The child gets five seconds to end by itself before it is killed.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString StandInService::baseUrl() const {
    return m_port > 0 ? QStringLiteral("http://127.0.0.1:%1/").arg(m_port) : QString();
}

QString StandInService::output() {
    return QString::fromUtf8(m_process.readAll());
}

} // namespace testsupport
