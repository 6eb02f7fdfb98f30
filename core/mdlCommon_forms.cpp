#include "mdlCommon.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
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
        return false;
    }

private:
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
