#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

// Enter as on any desktop, in every window of the program.
namespace WindowKeys {

// Return, or Enter on the keypad.
bool IsEnter(const QKeyEvent* event);

// Enter in the window: the push button that has the focus is pressed; with no button focused, the
// window's default runs.
void PressEnter(QWidget* window, const std::function<void()>& windowDefault);

} // namespace WindowKeys
