#include "SingleForm.h"
#include "mdlCommon.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWidget>

namespace mdlCommon {

namespace {

// Remembers the order in which windows were first shown, so that the end of the program can close
// them the last opened first.
class OpenFormsTracker : public QObject {
public:
    using QObject::QObject;

    QVector<QPointer<QWidget>> forms() {
        m_forms.removeAll(nullptr);
        return m_forms;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->windowType() != Qt::Popup && !m_forms.contains(widget))
                m_forms.append(widget);
        }
        // Once the activation is over: the window manager may still be busy with it.
        if (event->type() == QEvent::WindowActivate && watched == MainForm())
            QTimer::singleShot(0, this, &OpenFormsTracker::giveKeyboardBack);
        return false;
    }

private:
    // A click on the main window activates it also while a dialog or a message box has disabled
    // it; it takes no key then, so the keyboard goes back to the window that disabled it, the
    // modal one or else the last opened that is shown.
    void giveKeyboardBack() {
        QWidget* main = MainForm();
        if (!main || main->isEnabled() || !main->isActiveWindow())
            return;
        QWidget* owner = QApplication::activeModalWidget();
        const QVector<QPointer<QWidget>> shown = forms();
        for (qsizetype i = shown.size() - 1; !owner && i >= 0; --i)
            if (shown[i] != main && shown[i]->isVisible())
                owner = shown[i];
        if (!owner)
            return;
        owner->raise();
        owner->activateWindow();
    }

    QVector<QPointer<QWidget>> m_forms;
};

OpenFormsTracker* tracker() {
    static QPointer<OpenFormsTracker> instance;
    if (!instance && qApp) {
        instance = new OpenFormsTracker(qApp);
        qApp->installEventFilter(instance);
    }
    return instance;
}

void StartTracking() {
    tracker();
}
Q_COREAPP_STARTUP_FUNCTION(StartTracking)

} // namespace

void UnloadAllForms() {
    if (!tracker())
        return;
    const QVector<QPointer<QWidget>> forms = tracker()->forms();
    for (qsizetype i = forms.size() - 1; i >= 0; --i)
        if (forms[i])
            forms[i]->close();
}

} // namespace mdlCommon
