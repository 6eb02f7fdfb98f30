#include "Artwork.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

QPixmap Artwork(const QString& name) {
    static QHash<QString, QPixmap> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;

    QSvgRenderer renderer(QStringLiteral(":/ui/%1.svg").arg(name));
    QImage image(renderer.defaultSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return *cache.insert(name, QPixmap::fromImage(image));
}
