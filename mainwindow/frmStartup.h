#pragma once

#include "SingleForm.h"

#include <functional>

// The program's start-up object, never seen: its Form_Load runs the start-up in a fixed order, ends
// a second instance, checks the version with the web service, hands over to the updater when the
// learner accepts a newer program, and otherwise shows the main window, whose own load goes on with
// the start-up and closes this window.
class frmStartup : public SingleForm<frmStartup> {
    Q_OBJECT
public:
    frmStartup();
    void Form_Load();
    void Form_Activate();

    // Asks the learner about a newer version. True when the program has handed over to the updater
    // and is ending.
    bool CheckVersion();
    // Starts the updater with the command word and the update host, then closes every window and
    // ends the program: true. A missing updater is reported (message "5"): false.
    bool HandOver(const QString& commandWord);

    // Whether the start-up asked the program to end (a second instance, the hand-over). main() then
    // leaves without running the event loop; a running loop has been told to quit.
    static bool EndRequested();

    // The program's life: the browser engine made ready, the application object, the start-up, and
    // the event loop unless the start-up ended the program. afterStartup runs once the start-up is
    // over and the main window up. The process's exit code.
    static int RunProgram(int argc, char* argv[], const std::function<void()>& afterStartup = {});

    // The step that shows the main window: frmMain's instance, shown. Tests that follow the start-up
    // without the real main window replace it; an empty function puts the real one back.
    static void SetMainFormOpener(std::function<void()> opener);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Tells the learner why the program cannot run (a message of the table) and ends it.
    void EndWithMessage(const QString& messageId);
    void EndProgram();
    void ShowMainForm();
};
