/*
 * Shows a web page in a frameless window with a check box and an OK button. The constructor
 * creates the child widgets, and Form_Load then fits the window to its background picture and
 * centres it. The picture and the check box's text are plain labels without a click signal, so
 * their mouse presses come in through eventFilter. The button and the Enter key both end in
 * cmdOK_Click, which stores the page's address if the box is checked and then unloads the form.
 */
#include "frmPublisher.h"

#include "Artwork.h"
#include "BrowserView.h"
#include "LayeredWindow.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "Twips.h"
#include "WindowKeys.h"
#include "mdlCommon.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

frmPublisher::frmPublisher() : SingleForm(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("frmPublisher");
    picBG = new QLabel(this);
    picBG->setPixmap(Artwork("publisher_bg"));
    picBG->installEventFilter(this);

    webMain = new platform::BrowserView(this);
    webMain->setGeometry(TwipsRect(90, 270, 5955, 3315));

    // Has no text of its own; the words stand in lblNoshow beside it, which is why that label
    // needs its own press handling.
    chkNoShow = new QCheckBox(this);
    chkNoShow->setObjectName("chkNoShow");
    chkNoShow->setGeometry(TwipsRect(90, 3690, 195, 195));

    lblNoshow = new QLabel(QString::fromUtf8("下次不要再顯示此訊息"), this);
    lblNoshow->setGeometry(TwipsRect(360, 3660, 2175, 255));
    lblNoshow->installEventFilter(this);

    cmdOK = new QPushButton(QString::fromUtf8("確定"), this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(TwipsRect(2370, 3840, 1275, 405));
    connect(cmdOK, &QPushButton::clicked, this, &frmPublisher::cmdOK_Click);
}

void frmPublisher::Form_Load() {
    picBG->move(0, 0);
    // The order matters: the window takes its fixed size from the picture's label, and centring
    // needs the final size.
    picBG->resize(picBG->pixmap().size());
    setFixedSize(picBG->size());
    mdlCommon::CenterForm(this);
    platform::pumpPending();
}

void frmPublisher::lblNoshow_Click() {
    // Sets the mark and does not toggle it: a second press on the words leaves it checked, and
    // only the box itself clears it.
    chkNoShow->setChecked(true);
}

void frmPublisher::cmdOK_Click() {
    // The page shown may differ from the announced address after a redirection: that one is kept.
    if (chkNoShow->isChecked())
        mdlCommon::ReadWriteSetFile(mdlCommon::State.SetupFilePath, "W", "publisher", webMain->LocationURL());
    // Takes the window out of view to the left and lets pending events run before the unload,
    // which comes last because nothing here may use the form after it.
    move(TwipsToPixels(-20000), y());
    platform::pumpPending();
    unload();
}

void frmPublisher::picBG_MouseDown(QMouseEvent* event) {
    platform::beginWindowDrag(this, event);
}

void frmPublisher::keyPressEvent(QKeyEvent* event) {
    if (WindowKeys::IsEnter(event)) {
        // Goes through click(), so Enter runs the same slot as the mouse.
        WindowKeys::PressEnter(this, [this] { cmdOK->click(); });
        return;
    }
    SingleForm::keyPressEvent(event);
}

bool frmPublisher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    // The cast is valid only because other event types have already returned above.
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == picBG)
        picBG_MouseDown(mouse);
    else if (watched == lblNoshow && mouse->button() == Qt::LeftButton)
        lblNoshow_Click();
    // False lets the label go on to handle the press itself; the filter only listens.
    return false;
}
