#pragma once

#include <QPoint>

class QImage;
class QMouseEvent;
class QRegion;
class QWidget;

namespace platform {

// Skinned windows: borderless, see-through where their background picture is magenta, with an
// overall opacity, dragged by their background, optionally kept above other windows.

// The colour that stands for "transparent" in background pictures.
constexpr unsigned int ColorKey = 0xFF00FF;

// The part of the picture that is not exactly opaque magenta, placed at offset.
QRegion regionWithoutColorKey(const QImage& picture, QPoint offset = {});

// Cuts the window to the non-magenta part of its background picture, which lies at offset.
void applyColorKey(QWidget* window, const QImage& background, QPoint offset = {});

// Overall opacity of the window, 0 (invisible, still shown) to 255 (opaque); values outside are taken
// as the nearer end.
void setWindowAlpha(QWidget* window, int alpha);

// Removes the window manager's frame and title bar.
void makeBorderless(QWidget* window);

// Keeps the window above the program's and other programs' windows (or lets it go back).
void setTopmost(QWidget* window, bool topmost = true);

// Makes the window a dialog of its owner's (the program's main window, or another dialog): the
// window manager keeps it above the owner, also when the owner is clicked. Unlike a child window it
// stays usable while the owner is disabled. Done before the window is first shown.
void setOwner(QWidget* window, QWidget* owner);

// For a mouse press on a borderless window's background: a left-button press hands the window to
// the window system, which moves it with the mouse as if its title bar were dragged. Other buttons
// do nothing. False when no move was started.
bool beginWindowDrag(QWidget* window, const QMouseEvent* press);

} // namespace platform
