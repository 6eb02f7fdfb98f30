/*
 * Compares the program's pictures and icon, pixel by pixel, with the same SVG resources rendered
 * here directly through QSvgRenderer. Pictures are expected to be cut to the desktop's size, and
 * cache keys show whether a picture was reused or drawn again. The tests need a running
 * QGuiApplication with a primary screen.
 */
#include "Artwork.h"
#include "ProgramIcon.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {

QImage drawnWhole(const QString& name) {
    QSvgRenderer renderer(QStringLiteral(":/ui/%1.svg").arg(name));
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without the fill the comparisons would be random
    // wherever the SVG draws nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

TEST(Artwork, APictureShowsWhatTheDesktopCanShowOfItDrawnAtItsOwnSize) {
    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    for (const char* name : {"menu_bar_bg", "close_normal", "splash"}) {
        SCOPED_TRACE(name);
        const QImage whole = drawnWhole(name);
        const QImage shown = Artwork(name).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The smaller width and height win separately: 3000x40 on a 1920x1080 desktop gives
        // 1920x40, taken from the top left corner.
        EXPECT_EQ(shown.size(), whole.size().boundedTo(desktop));
        EXPECT_EQ(shown, whole.copy(QRect(QPoint(0, 0), shown.size())));
    }
    ASSERT_GT(drawnWhole("menu_bar_bg").width(), desktop.width()) << "a picture wider than the desktop";
}

TEST(Artwork, ALargePictureIsKeptWhileAWindowShowsItAndLetGoAfter) {
    qint64 shown = 0;
    {
        QLabel window;
        window.setPixmap(Artwork("splash"));
        shown = window.pixmap().cacheKey();
        EXPECT_EQ(Artwork("splash").cacheKey(), shown);
    }
    // The label is gone, so nothing holds the splash picture any more. Another picture is
    // requested before asking for it again, and a new key then means it was drawn anew.
    Artwork("close_normal");
    EXPECT_NE(Artwork("splash").cacheKey(), shown);

    // Nothing holds this small picture between the two calls, yet it must stay cached.
    const qint64 small = Artwork("close_normal").cacheKey();
    EXPECT_EQ(Artwork("close_normal").cacheKey(), small);
}

// Window managers ask for the sizes they show (a title bar, a task switcher, a dock): each is drawn
// whole from our artwork at that size, its rounded corners clear.
TEST(Artwork, TheProgramIconIsDrawnWholeAtEachSizeADesktopAsksFor) {
    const QIcon icon = ProgramIcon();
    for (const int side : {16, 32, 48, 256}) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(side, side)));
        const QImage drawn =
            icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(drawn.size(), QSize(side, side));
        QImage expected(side, side, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        QSvgRenderer(QStringLiteral(":/ui/program_icon.svg")).render(&painter);
        painter.end();
        EXPECT_EQ(drawn, expected);
        EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(drawn.pixel(side / 2, side / 2)), 255);
    }
}

} // namespace
