#pragma once

#include <QtGlobal>

class QWidget;

namespace mdlSkin {

// Makes a skinned window see-through where its background picture (the child QLabel named "picBG")
// is magenta (0xFF00FF), and draws the rest with the overall opacity alpha: 0 invisible (the window
// stays shown and keeps its mask), 255 opaque. Callers keep alpha within 0 to 255; a value outside
// changes nothing.
void SetFormAlpha(QWidget* form, qint16 alpha);

} // namespace mdlSkin
