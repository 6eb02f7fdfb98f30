#pragma once

#include "PumpUntil.h"

#include <QCloseEvent>
#include <QPointer>
#include <QShowEvent>
#include <QWidget>

namespace mdlCommon {

// The main window, once it exists. Lower layers reach it through this handle (to disable and enable
// it) without depending on the window class. A click that activates it while a window of ours has
// it disabled, or holds it (HoldMainForm), gives the keyboard back to that window.
QWidget* MainForm();
void SetMainForm(QWidget* form);

// The window that holds the main window while leaving it enabled (the explanation that leaves only
// Start usable under it), nullptr for none: the main window's keyboard goes back to it as to a
// window that disables the main window. The hold ends when the window starts to close.
void HoldMainForm(QWidget* holder);
void ReleaseMainForm(QWidget* holder);

// The program's windows in the order each was first shown, those destroyed since left out: the end
// of the program closes them the last opened first. Every SingleForm adds itself when it is shown.
QList<QPointer<QWidget>> ShownForms();
void AddShownForm(QWidget* form);

// Tells whenever a window of the program comes up: shown, or activated (the learner clicked it).
// Every SingleForm reports itself.
class FormsComingUp : public QObject {
    Q_OBJECT
signals:
    void cameUp(QWidget* form);
};
FormsComingUp& FormsWatch();

// Brings the window to the front and asks the window system to give it the keyboard, so that the
// learner's next key (Esc, Enter) goes to it. Every SingleForm does this when it is shown, unless it
// is shown without activating (Qt::WA_ShowWithoutActivating); a window that is already open and is
// asked for again does it too.
void TakeKeyboard(QWidget* form);

} // namespace mdlCommon

// A window class with one process-wide instance: created and loaded (its Form_Load runs) on first
// use, destroyed when it is closed, and created and loaded again by its next use.
//   class frmMessage : public SingleForm<frmMessage> { ... public: void Form_Load(); };
template <class Form, class Base = QWidget> class SingleForm : public Base {
public:
    // A load handler may close its own window (the instance is then gone for the next caller); the
    // object itself is destroyed only once control is back in the event loop, so the reference
    // returned stays valid for the caller's statement.
    static Form& instance() {
        if (current())
            return *current();
        Form* form = new Form();
        current() = form;
        form->Form_Load();
        return *form;
    }

    static bool exists() { return current() != nullptr; }

    // Closes the window (its close handling runs) and destroys the instance.
    static void unload() {
        if (current())
            current()->close();
    }

    // No window of the program shows once it is ending: a handler on its way out may still ask.
    void setVisible(bool visible) override {
        if (visible && platform::programEnding())
            return;
        Base::setVisible(visible);
    }

protected:
    using Base::Base;

    void showEvent(QShowEvent* event) override {
        Base::showEvent(event);
        mdlCommon::AddShownForm(this);
        if (!this->testAttribute(Qt::WA_ShowWithoutActivating))
            mdlCommon::TakeKeyboard(this);
        emit mdlCommon::FormsWatch().cameUp(this);
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::DeferredDelete && platform::holdDeletionWhilePumping(this))
            return true;
        if (event->type() == QEvent::WindowActivate)
            emit mdlCommon::FormsWatch().cameUp(this);
        return Base::event(event);
    }

    void closeEvent(QCloseEvent* event) override {
        Base::closeEvent(event);
        if (event->isAccepted() && current() == this) {
            current() = nullptr;
            platform::deleteOutsidePumps(this);
        }
    }

private:
    static QPointer<Form>& current() {
        static QPointer<Form> form;
        return form;
    }
};
