#pragma once

#include "BrowserView.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace testsupport {

// Watches for the windows that a browser view opens for its page (a message, a question, a file or
// colour chooser: a window of its own whose parent lies in the view) for the life of the object, also
// while the engine waits for the answer, and closes each as the learner who dismisses it would.
class ViewWindows {
public:
    explicit ViewWindows(const platform::BrowserView* view)
        : m_view(view), m_driver([this] { closeOpened(); }) {}

    // Each window that opened, by its kind and title, in order.
    QStringList opened() const { return m_opened; }

private:
    // Shown on the screen, not only taken for shown.
    static bool onScreen(const QWidget* window) {
        return window->isVisible() && window->windowHandle() && window->windowHandle()->isVisible();
    }

    bool opensFromView(const QWidget* window) const {
        for (const QWidget* parent = window->parentWidget(); parent; parent = parent->parentWidget())
            if (parent == m_view)
                return true;
        return false;
    }

    void closeOpened() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!onScreen(window) || !opensFromView(window))
                continue;
            m_opened
                << QStringLiteral("%1 \"%2\"").arg(window->metaObject()->className(), window->windowTitle());
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
            else
                window->close();
        }
    }

    QPointer<const platform::BrowserView> m_view;
    WindowDriver m_driver;
    QStringList m_opened;
};

} // namespace testsupport
