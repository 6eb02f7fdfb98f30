/*
 * Checks the helpers that shape, fade, restyle and drag a top-level Qt window. One small picture
 * with known pixels feeds both colour key tests: the first checks pixel by pixel the region made
 * from it, and the second uses that region as the yardstick for the window's mask. The other tests
 * work on a shown widget and check its state through Qt's own getters after each call.
 */
#include "LayeredWindow.h"

#include <QImage>
#include <QMouseEvent>
#include <QRegion>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// 4 x 2 picture: magenta in the corners of the top row; the other pixels are near-magenta,
// half-transparent magenta, or plain colours, all of which stay.
QImage keyedPicture() {
    QImage picture(4, 2, QImage::Format_ARGB32);
    // The near misses differ from the key by one step in one channel, red FE at x = 1 and green 01
    // at x = 2, so a comparison with any tolerance would fail.
    const QRgb row0[] = {0xFFFF00FF, 0xFFFE00FF, 0xFFFF01FF, 0xFFFF00FF};
    const QRgb row1[] = {0x80FF00FF, 0xFF000000, 0xFFFFFFFF, 0xFF00FF00};
    for (int x = 0; x < 4; ++x) {
        picture.setPixel(x, 0, row0[x]);
        picture.setPixel(x, 1, row1[x]);
    }
    return picture;
}

TEST(LayeredWindow, ColorKeyLeavesOutExactlyTheMagentaPixels) {
    // The second offset shows that the whole region moves: the pixel (3, 0) is then looked up at
    // (13, 20).
    for (const QPoint offset : {QPoint(0, 0), QPoint(10, 20)}) {
        const QRegion region = regionWithoutColorKey(keyedPicture(), offset);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool magenta = y == 0 && (x == 0 || x == 3);
                EXPECT_EQ(region.contains(offset + QPoint(x, y)), !magenta) << x << "," << y;
            }
        // The bounds stay 4 x 2 although two corners are cut, because the lower row keeps its
        // pixels at x = 0 and x = 3.
        EXPECT_EQ(region.boundingRect(), QRect(offset, QSize(4, 2)));
    }
    // An RGB picture without alpha is keyed the same way.
    const QImage rgb = keyedPicture().convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(regionWithoutColorKey(rgb).contains(QPoint(3, 0)));
    EXPECT_TRUE(regionWithoutColorKey(rgb).contains(QPoint(1, 0)));
}

TEST(LayeredWindow, ColorKeyCutsTheWindow) {
    QWidget window;
    window.resize(4, 2);
    applyColorKey(&window, keyedPicture());
    EXPECT_EQ(window.mask(), regionWithoutColorKey(keyedPicture()));

    applyColorKey(&window, QImage()); // no picture: the window keeps its shape
    EXPECT_EQ(window.mask(), regionWithoutColorKey(keyedPicture()));
}

TEST(LayeredWindow, AlphaSetsTheOpacityOfAShownWindow) {
    QWidget window;
    window.show();
    // Values outside 0 to 255 are clamped: -5 gives 0 and 300 gives 255.
    const struct {
        int alpha;
        int expected;
    } cases[] = {{0, 0}, {90, 90}, {240, 240}, {250, 250}, {255, 255}, {-5, 0}, {300, 255}};
    for (const auto& c : cases) {
        setWindowAlpha(&window, c.alpha);
        // Qt holds the opacity as a fraction, so 90 is kept as about 0.353; rounding after scaling
        // back absorbs what that storage loses.
        EXPECT_EQ(qRound(window.windowOpacity() * 255), c.expected) << c.alpha;
        EXPECT_TRUE(window.isVisible()) << c.alpha;
    }
}

TEST(LayeredWindow, BorderlessAndTopmostKeepTheWindowShown) {
    QWidget window;
    window.show();

    // QWidget::setWindowFlags hides a window that is shown, so a helper that goes through it has
    // to show the window again.
    makeBorderless(&window);
    setTopmost(&window);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());

    // Taking the topmost flag away must clear that flag alone; the frameless one set earlier has
    // to survive.
    setTopmost(&window, false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.isVisible());
}

TEST(LayeredWindow, OnlyTheLeftButtonDragsTheWindow) {
    QWidget window;
    window.show();
    const QPoint before = window.pos();
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        const QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button,
                                Qt::NoModifier);
        EXPECT_FALSE(beginWindowDrag(&window, &press));
    }
    EXPECT_EQ(window.pos(), before);
}

} // namespace
