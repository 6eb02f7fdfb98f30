#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>
#include <utility>

namespace testsupport {

// A desktop of the tests' own: an X server (Xvfb) on a free display, with a window manager
// (openbox), so that windows are mapped, stacked and given the keyboard as on a learner's desktop.
// Made before the application object, which then runs on it, and so does every child process the
// tests start; both programs end with the object. The learner's pointer and keys reach the windows
// through the window system (xdotool), as they reach a program on a desktop.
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

    // The visible window whose title is exactly this one, 0 when none came within the time.
    static qulonglong waitForWindow(const QString& title, int timeoutMs);
    // How many visible windows have this title now.
    static int windowCount(const QString& title);
    // Where the window's inside lies on the screen, empty when it is gone.
    static QRect windowGeometry(qulonglong window);
    // Moves the pointer to that point of the screen.
    static void moveTo(QPoint at);
    // Moves the pointer to that point of the screen and clicks the left button there: released at
    // once, or held for holdMs; clicks times in a row.
    static void click(QPoint at, int holdMs = 0, int clicks = 1);
    // Makes the window the active one and types the keys one after the other (xdotool names:
    // "Return", "alt+F4").
    static void typeKeys(qulonglong window, const QStringList& keys);
    // The screen as a picture file, for a failure message.
    static void screenshot(const QString& file);

private:
    void start();

    QTemporaryDir m_folder;
    QByteArray m_display;
    QString m_why;
    pid_t m_server = 0;
    pid_t m_windowManager = 0;
};

} // namespace testsupport
