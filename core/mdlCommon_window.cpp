/*
 * Helpers between Qt and the forms: window placement, keyboard codes and web addresses.
 * VirtualKeyFromQt turns a Qt key into a Windows virtual-key code, trying the keypad first, then
 * the ranges that can be calculated, then a table; 0 means that the key has no code here.
 * FilterInputKey works on such numeric codes and also answers 0 for a refused key. OpenWebPage and
 * IsWebAddress both parse strictly but accept different sets of addresses.
 */
#include "PumpUntil.h"
#include "Twips.h"
#include "mdlCommon.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHash>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace mdlCommon {

namespace {

// Virtual-key codes of the keys that are not digits, letters or function keys, by the Qt key that
// a US keyboard reports for them (shifted or not).
const QHash<int, qint16>& otherVirtualKeys() {
    // Qt reports the character a key produces, while a virtual-key code names the key itself, so
    // both characters of a key share one code: "!" gives 49, the code of the 1 key, and ":" and
    // ";" both give 186.
    static const QHash<int, qint16> keys = {
        {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},
        {Qt::Key_Clear, 12},       {Qt::Key_Return, 13},       {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},      {Qt::Key_Alt, 18},
        {Qt::Key_Pause, 19},       {Qt::Key_CapsLock, 20},     {Qt::Key_Escape, 27},
        {Qt::Key_Space, 32},       {Qt::Key_PageUp, 33},       {Qt::Key_PageDown, 34},
        {Qt::Key_End, 35},         {Qt::Key_Home, 36},         {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},          {Qt::Key_Right, 39},        {Qt::Key_Down, 40},
        {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},       {Qt::Key_ParenRight, 48},
        {Qt::Key_Exclam, 49},      {Qt::Key_At, 50},           {Qt::Key_NumberSign, 51},
        {Qt::Key_Dollar, 52},      {Qt::Key_Percent, 53},      {Qt::Key_AsciiCircum, 54},
        {Qt::Key_Ampersand, 55},   {Qt::Key_Asterisk, 56},     {Qt::Key_ParenLeft, 57},
        {Qt::Key_NumLock, 144},    {Qt::Key_ScrollLock, 145},  {Qt::Key_Semicolon, 186},
        {Qt::Key_Colon, 186},      {Qt::Key_Equal, 187},       {Qt::Key_Plus, 187},
        {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},        {Qt::Key_Minus, 189},
        {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},      {Qt::Key_Greater, 190},
        {Qt::Key_Slash, 191},      {Qt::Key_Question, 191},    {Qt::Key_QuoteLeft, 192},
        {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
        {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},         {Qt::Key_BracketRight, 221},
        {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},  {Qt::Key_QuoteDbl, 222},
    };
    return keys;
}

// The numeric keypad's digits and operators while Num Lock is on.
qint16 keypadVirtualKey(int qtKey) {
    // Keypad digits have codes of their own, 96 to 105: keypad 7 gives 103, while the 7 of the
    // main row gives 55.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<qint16>(96 + (qtKey - Qt::Key_0));
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Minus:
        return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return 110;
    case Qt::Key_Slash:
        return 111;
    // 0 sends VirtualKeyFromQt on to its general rules, which is how the keypad's Enter still
    // becomes 13 and its arrows 37 to 40.
    default:
        return 0;
    }
}

} // namespace

void CenterForm(QWidget* form) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!form || !screen)
        return;
    // The halves are kept exact in twips; only the final position is rounded to whole pixels.
    const QRect area = screen->geometry();
    const QSize size = form->frameGeometry().size();
    // At 15 twips to the pixel, a form 600 pixels high on a screen of 1080 gets (16200 - 9000) / 2
    // = 3600 twips, or 240 pixels. A form larger than the screen gets a negative offset and
    // overhangs both sides equally.
    const double top = (PixelsToTwips(area.height()) - PixelsToTwips(size.height())) / 2;
    const double left = (PixelsToTwips(area.width()) - PixelsToTwips(size.width())) / 2;
    // The screen's own origin is added because the primary screen need not start at 0,0 of the
    // desktop.
    form->move(area.x() + TwipsToPixels(left), area.y() + TwipsToPixels(top));
}

// Returns an accepted code unchanged and 0 for a refused one. Among the accepted are Backspace 8,
// Enter 13, Space 32, End, Home and the arrows 35 to 40, and Delete 46; Tab, 9, gives 0.
qint16 FilterInputKey(qint16 keyCode) {
    const auto within = [keyCode](int low, int high) { return keyCode >= low && keyCode <= high; };
    const bool allowed = keyCode == 8 || keyCode == 13 || keyCode == 32 || within(35, 40) || keyCode == 46 ||
                         within(48, 58) || within(65, 90) || within(97, 122) || keyCode == 186 ||
                         within(188, 191) || keyCode == 222;
    return allowed ? keyCode : 0;
}

qint16 VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    // The keypad must be asked first: Qt gives its digits the same key values as the main row and
    // only the modifier tells them apart, so the digit rule below would answer 53 instead of 101
    // for keypad 5.
    if (modifiers.testFlag(Qt::KeypadModifier))
        if (const qint16 keypad = keypadVirtualKey(qtKey))
            return keypad;
    // Digits and letters carry their virtual-key codes as Qt key codes already.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<qint16>(qtKey);
    // The function keys are consecutive in both numberings: F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<qint16>(112 + (qtKey - Qt::Key_F1));
    return otherVirtualKeys().value(qtKey, 0);
}

void OpenWebPage(const QString& url) {
    // Only web and local-file addresses: an address from a course or the service must never start
    // some other handler of the desktop.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // An address without a scheme, such as a bare page name, is refused too and ends in the error
    // message, just like a failed start of the browser.
    const bool allowed = address.isValid() && (scheme == "http" || scheme == "https" || scheme == "file");
    if (allowed && QDesktopServices::openUrl(address))
        return;
    const platform::PumpScope modalLoop;
    QMessageBox::critical(nullptr, QString::fromUtf8("發生無法預期錯誤"),
                          QString::fromUtf8("無法正常啟動瀏覽器!"));
}

bool IsWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == "http" || url.scheme() == "https");
}

} // namespace mdlCommon
