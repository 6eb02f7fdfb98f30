#pragma once

#include "PumpUntil.h"
#include "Sandbox.h"
#include "SharedState.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "mdlCommon.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

// A main window that went through its whole set-up, as after the start-up: maximised on the
// offscreen screen, no course loaded, its settings file written in the sandbox.
class MainFormTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        mdlCommon::InitGlobals();
        QDir().mkpath(mdlCommon::CourseRoot());
        form = &frmMain::instance();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        platform::pumpUntil([&] { return form->isMaximized() && form->frameGeometry() == screen; }, 5000);
    }

    void TearDown() override {
        frmMessage::unload();
        const QPointer<frmMain> window = form;
        frmMain::unload();
        platform::pumpUntil([&] { return window.isNull() && !frmMessage::exists(); }, 5000);
    }

    static bool samePicture(const QPixmap& shown, const QPixmap& source) {
        return shown.toImage() == source.toImage();
    }

    QPointer<frmMain> form;
};
