/*
 * Turns the numeric flags into a QMessageBox and blocks until it is closed.
 */
#include "MsgBox.h"

#include "PumpUntil.h"

#include <QMessageBox>

namespace {

constexpr int kIconMask = 0x70;
constexpr int kExclamation = 0x30;
constexpr int kInformation = 0x40;
constexpr int kSystemModal = 0x1000;

} // namespace

void MsgBox(const QString& prompt, int buttons, const QString& title) {
    // Stays without an icon for any other icon value, such as 16.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The mask isolates the icon bits: 4160 & 0x70 gives 0x40, the information icon; 0x1000 is
    // tested separately.
    switch (buttons & kIconMask) {
    case kExclamation:
        icon = QMessageBox::Warning;
        break;
    case kInformation:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QMessageBox box(icon, title, prompt, QMessageBox::Ok);
    if (buttons & kSystemModal)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Its loop runs within the update window's handlers, like any pump.
    const platform::PumpScope modalLoop;
    box.exec();
}
