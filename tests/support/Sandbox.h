#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// Points the data root, the registry store and the installation settings at fresh temporary
// folders, clears the process-wide state and puts a silent media player in place (FakeMediaPlayer),
// for the life of the object.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    QString root() const { return m_dir.path(); }
    QString dataRoot() const { return root() + "/data"; }
    QString registryRoot() const { return root() + "/registry"; }
    QString settingsFile() const { return root() + "/frasewell.conf"; }

    // Writes the installation settings file with these keys.
    void writeSettings(const QMap<QString, QString>& values) const;

private:
    QTemporaryDir m_dir;
};

// Base of tests that touch files, the registry or the shared state.
class SandboxTest : public ::testing::Test {
protected:
    Sandbox sandbox;
};

// Path of a file under the source tree.
QString sourcePath(const QString& relative);

} // namespace testsupport
