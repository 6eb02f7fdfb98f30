#include "SingleForm.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace mdlCommon {

namespace {

QPointer<QWidget>& mainForm() {
    static QPointer<QWidget> form;
    return form;
}

QPointer<QWidget>& mainFormHolder() {
    static QPointer<QWidget> holder;
    return holder;
}

QList<QPointer<QWidget>>& shownForms() {
    static QList<QPointer<QWidget>> forms;
    return forms;
}

// Watches the main window's activation. A click on the main window activates it also while a dialog
// or a message box has disabled it; it takes no key then, so the keyboard goes back to the window
// that disabled it, the modal one or else the last opened that is shown. So it does to the window
// that holds the main window enabled, whose keys (Esc) the main window does not answer.
class KeyboardReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Once the activation is over: the window manager may still be busy with it.
        if (event->type() == QEvent::WindowActivate)
            QTimer::singleShot(0, this, &KeyboardReturn::giveKeyboardBack);
        return false;
    }

private:
    void giveKeyboardBack() {
        QWidget* main = MainForm();
        if (!main || !main->isActiveWindow())
            return;
        QWidget* holder = mainFormHolder();
        if (main->isEnabled() && !(holder && holder->isVisible()))
            return;
        QWidget* owner = QApplication::activeModalWidget();
        if (!owner && main->isEnabled())
            owner = holder;
        const QList<QPointer<QWidget>> shown = ShownForms();
        for (qsizetype i = shown.size() - 1; !owner && i >= 0; --i)
            if (shown[i] != main && shown[i]->isVisible())
                owner = shown[i];
        if (!owner)
            return;
        owner->raise();
        owner->activateWindow();
    }
};

QPointer<KeyboardReturn>& keyboardReturn() {
    static QPointer<KeyboardReturn> watcher;
    return watcher;
}

} // namespace

QWidget* MainForm() {
    return mainForm();
}

void SetMainForm(QWidget* form) {
    if (mainForm() == form)
        return;
    delete keyboardReturn();
    mainForm() = form;
    if (form) {
        keyboardReturn() = new KeyboardReturn(form);
        form->installEventFilter(keyboardReturn());
    }
}

void HoldMainForm(QWidget* holder) {
    mainFormHolder() = holder;
}

void ReleaseMainForm(QWidget* holder) {
    if (mainFormHolder() == holder)
        mainFormHolder() = nullptr;
}

QList<QPointer<QWidget>> ShownForms() {
    shownForms().removeAll(nullptr);
    return shownForms();
}

FormsComingUp& FormsWatch() {
    static FormsComingUp watch;
    return watch;
}

void TakeKeyboard(QWidget* form) {
    if (!form)
        return;
    form->raise();
    // A window not yet on the screen is given the keyboard once the window system has mapped it.
    form->activateWindow();
}

void AddShownForm(QWidget* form) {
    if (!shownForms().contains(form))
        shownForms().append(form);
}

} // namespace mdlCommon
