/*
 * Moves its window off-screen, then starts the update.
 */
#include "frmStarter.h"

#include "Twips.h"
#include "frmDownload.h"

frmStarter::frmStarter() {
    setObjectName("frmStarter");
    setWindowTitle(QString::fromUtf8("更新程式"));
}

void frmStarter::Form_Load() {
    // Comes first, since the next call runs the whole update.
    move(TwipsToPixels(-20000), y());
    frmDownload::instance();
}
