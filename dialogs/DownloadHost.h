#pragma once

#include "WindowHost.h"

#include <QString>

// What the course download window asks of the main window once a package has arrived and its
// signature has been checked.
class DownloadHost : public WindowHost<DownloadHost> {
public:
    // Installs the course package and tells the learner how it went; false when it was refused or
    // did not unpack whole.
    virtual bool InstallCourseProc(const QString& pCourseFile) = 0;

protected:
    ~DownloadHost() = default;
};
