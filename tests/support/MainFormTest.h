#pragma once

#include "DownloadWindowCloser.h"
#include "MessageBoxScript.h"
#include "PumpUntil.h"
#include "Sandbox.h"
#include "SharedState.h"
#include "TestScreens.h"
#include "frmClassSelect.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "mdlCommon.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

// A course that cannot be loaded is told (messages 2982, 2983...) and the course download window
// and the course chooser are shown modally, at the main window's set-up when no course is installed
// too: while this object lives, the messages are answered and the windows are closed as the learner
// would do it.
class CourseChooserCloser {
public:
    CourseChooserCloser() {
        QObject::connect(&m_poll, &QTimer::timeout, [] {
            CloseDownloadWindow();
            if (frmClassSelect::exists() && frmClassSelect::instance().isVisible())
                frmClassSelect::unload();
        });
        m_poll.start(10);
    }

private:
    testsupport::MessageBoxScript m_answers;
    QTimer m_poll;
};

// A main window that went through its whole set-up, as after the start-up: maximised on the
// offscreen screen, no course loaded, its settings file written in the sandbox.
class MainFormTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        mdlCommon::InitGlobals();
        QDir().mkpath(mdlCommon::CourseRoot());
        {
            const CourseChooserCloser closer;
            form = &frmMain::instance();
        }
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        platform::pumpUntil([&] { return form->isMaximized() && form->frameGeometry() == screen; }, 5000);
    }

    void TearDown() override {
        // Side windows the test left open (explanations, the completion window) go with it.
        mdlCommon::UnloadAllForms();
        frmMessage::unload();
        const QPointer<frmMain> window = form;
        frmMain::unload();
        platform::pumpUntil([&] { return window.isNull() && !frmMessage::exists(); }, 5000);
    }

    // The window maximised on the test screen where it takes that size, as the learner's window is
    // on a screen of that size; false when it did not get there.
    bool maximiseAs(QSize window) {
        QScreen* screen = testsupport::ScreenForWindow(window);
        if (!screen)
            return false;
        form->windowHandle()->setScreen(screen);
        // Restored, the window maximises itself again, on its new screen.
        form->setWindowState(Qt::WindowNoState);
        return platform::pumpUntil([&] { return form->isMaximized() && form->size() == window; }, 5000);
    }

    static bool samePicture(const QPixmap& shown, const QPixmap& source) {
        return shown.toImage() == source.toImage();
    }

    // The node of the key; one that the view has not shown yet is made.
    QTreeWidgetItem* node(const QString& key) const {
        for (int i = 1; i <= form->TreeNodeCount(); ++i)
            if (QTreeWidgetItem* item = form->TreeNode(i);
                item->data(0, frmMain::NodeKeyRole).toString() == key)
                return item;
        return nullptr;
    }

    // Selects the node and clicks it, as the tree view does.
    void click(const QString& key) {
        QTreeWidgetItem* item = node(key);
        ASSERT_TRUE(item) << key.toStdString();
        form->treMain->setCurrentItem(item);
        form->treMain_NodeClick(item);
    }

    QPointer<frmMain> form;
};
