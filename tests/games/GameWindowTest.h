#pragma once

#include "PumpUntil.h"
#include "Sandbox.h"
#include "SharedState.h"
#include "Twips.h"
#include "frmMain.h"

#include <QImage>
#include <QPointer>

// A main window of its own for each test. Its set-up stays out of the way (start-up still busy),
// so the test meets the controls as they are created and drives them itself.
class GameWindowTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        mdlCommon::State.StartupBusy = true;
        form = &frmMain::instance();
    }

    void TearDown() override {
        const QPointer<frmMain> window = form;
        frmMain::unload();
        platform::pumpUntil([&] { return window.isNull(); }, 5000);
    }

    // The top bar as wide as on a desktop, where every control stands at its own place.
    void widenBar() { ResizeTwips(form->picMenu, 28800, TwipsGeometry(form->picMenu).height()); }

    static bool samePicture(const QPixmap& shown, const QPixmap& source) {
        return shown.toImage() == source.toImage();
    }

    frmMain* form = nullptr;
};
