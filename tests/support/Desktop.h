#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>
#include <utility>

namespace testsupport {

// A desktop of the tests' own: an X server (Xvfb) on a free display, with a window manager
// (openbox), so that windows are mapped, stacked and given the keyboard as on a learner's desktop.
// Made before the application object, which then runs on it; both programs end with the object.
class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The desktop is up; when it is not, what it lacks.
    bool ready() const { return m_why.isEmpty(); }
    QString why() const { return m_why; }
    // Its display name, ":N".
    QByteArray display() const { return m_display; }

    // The desktop the tests run on, while one is up.
    static const Desktop* current();

    // Types the key (an X key name: "Escape", "Return", "KP_Enter") through the window system: it
    // goes to the window that has the keyboard, as a learner's key does. False when it could not.
    static bool typeKey(const QString& keyName);

private:
    void start();

    QTemporaryDir m_folder;
    QByteArray m_display;
    QString m_why;
    pid_t m_server = 0;
    pid_t m_windowManager = 0;
};

} // namespace testsupport
