#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// The local stand-in of the course service (tools/devservice), run as a child process on
// 127.0.0.1 for the life of the object: its records in recordsFile, the course packages it offers
// (each with its .sig beside it), and the access key every form post must carry.
class StandInService {
public:
    StandInService(const QString& recordsFile, const QString& accessKey, const QStringList& packages = {},
                   const QStringList& moreArguments = {});
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    // False when it did not come up (then baseUrl() is empty).
    bool isRunning() const { return m_port > 0; }
    // "http://127.0.0.1:<port>/"
    QString baseUrl() const;
    // What it wrote to its standard output and error, for a failure message.
    QString output();

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace testsupport
