#pragma once

#include "frmClassDownload.h"

// The learner closes an open course download window with its close image (once), as the windows
// that open it expect; the course chooser then follows.
inline void CloseDownloadWindow() {
    if (!frmClassDownload::exists())
        return;
    frmClassDownload& window = frmClassDownload::instance();
    if (window.isVisible() && window.step() != SkinnedDialogBase::kFadeOutStep)
        window.imgClose_Click();
}
