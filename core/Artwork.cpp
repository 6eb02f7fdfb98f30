#include "Artwork.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

namespace {

// Pictures up to this many bytes (the buttons, icons and tabs) stay whether shown or not.
constexpr qsizetype kAlwaysKept = 64 * 1024;

qsizetype bytesOf(const QPixmap& picture) {
    return static_cast<qsizetype>(picture.width()) * picture.height() * picture.depth() / 8;
}

// The part of a picture that can be seen: all of it, unless it is larger than the desktop.
QSize shownSize(QSize size) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->virtualSize());
    return size.expandedTo(QSize(1, 1));
}

} // namespace

QPixmap Artwork(const QString& name) {
    static QHash<QString, QPixmap> cache;
    // A large picture held only here is no window's any more.
    cache.removeIf(
        [](const auto& kept) { return kept.value().isDetached() && bytesOf(kept.value()) > kAlwaysKept; });
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;

    QSvgRenderer renderer(QStringLiteral(":/ui/%1.svg").arg(name));
    QImage image(shownSize(renderer.defaultSize()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), renderer.defaultSize()));
    painter.end();
    return *cache.insert(name, QPixmap::fromImage(image));
}
