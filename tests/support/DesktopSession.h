#pragma once

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

// A display of its own (Xvfb, 1366x768, on a free display number) with a window manager (openbox),
// for the life of the object, and the learner's pointer and keys on it through the window system
// (xdotool), as they reach a program running there as a child process.
class DesktopSession {
public:
    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // False when the display or the window manager did not come up.
    bool isRunning() const { return !m_display.isEmpty(); }
    // The environment of a program shown on this display.
    QProcessEnvironment environment(QProcessEnvironment base) const;

    // The visible window whose title is exactly this one, 0 when none came within the time.
    qulonglong waitForWindow(const QString& title, int timeoutMs = 30000) const;
    // How many visible windows have this title now.
    int windowCount(const QString& title) const;
    // Moves the pointer to that point of the screen.
    void moveTo(QPoint at) const;
    // Moves the pointer to that point of the screen and clicks the left button there: released at
    // once, or held for holdMs; clicks times in a row.
    void click(QPoint at, int holdMs = 0, int clicks = 1) const;
    // Makes the window the active one and types the keys (xdotool names: "Return", "alt+F4").
    void key(qulonglong window, const QString& keys) const;
    // The screen as a picture file, for a failure message.
    void screenshot(const QString& file) const;

private:
    // Runs a tool on this display and gives its standard output.
    QString onDisplay(const QString& program, const QStringList& arguments) const;
    QString xdotool(const QStringList& arguments) const;

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};

} // namespace testsupport
