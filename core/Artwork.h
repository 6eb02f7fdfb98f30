#pragma once

#include <QPixmap>
#include <QString>

// Our own pictures, drawn from the SVG sources compiled in as ":/ui/<name>.svg", at their own size
// but no wider or taller than the desktop: a picture box shows its picture from the top left
// corner, so what would lie beyond the desktop is never seen. A picture is drawn once and kept
// while a window shows it, so that windows opened again do not draw it again; a large one that no
// window holds any more is let go.
QPixmap Artwork(const QString& name);
