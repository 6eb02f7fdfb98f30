#pragma once

#include <QStringList>
#include <QtMessageHandler>

namespace testsupport {

// Collects the warnings the program writes to stderr while the object lives, instead of printing
// them.
class WarningLog {
public:
    WarningLog();
    ~WarningLog();
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    QStringList messages() const;

private:
    QtMessageHandler m_previous;
};

} // namespace testsupport
