#pragma once

#include <QPixmap>
#include <QString>

// Our own pictures, drawn from the SVG sources compiled in as ":/ui/<name>.svg", at their own size.
// Rendered once and kept, so that windows opened again do not draw them again.
QPixmap Artwork(const QString& name);
