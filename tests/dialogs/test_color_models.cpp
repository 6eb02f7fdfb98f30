/*
 * Checks a colour picker in two layers. Plain functions compute the colour of a bar or field pixel
 * and convert between positions, percentages, hues and colour numbers; tables with worked values
 * pin down their rounding. ColorPickerCanvas paints those colours into an image and draws the
 * cursor ring and slider marks by inverting pixels, so a second drawing at the same place removes
 * them. Moving the ring therefore needs a fixed order: draw at the old place, change CursorX and
 * CursorY, draw again.
 */
#include "ColorPickerCanvas.h"
#include "RgbPrinter.h"
#include "mdlColorPicker.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace mdlColorPicker;

namespace {

// The position is a row or a column, depending on the table that uses it.
struct PixelCase {
    int at;
    Rgb expected;
};

TEST(ColorModelTest, HueBarRows) {
    // From top to bottom the bar runs red, magenta, blue, cyan, green, yellow and back to red. The
    // values change by 6 per row: row 42 has blue at 42 * 6 = 252, row 43 has red at (85 - 43) * 6
    // = 252, and row 86 has green at 6.
    const PixelCase rows[] = {
        {0, {255, 0, 0}},   {42, {255, 0, 252}},  {43, {252, 0, 255}},  {85, {0, 0, 255}},
        {86, {0, 6, 255}},  {127, {0, 252, 255}}, {128, {0, 255, 252}}, {170, {0, 255, 0}},
        {171, {6, 255, 0}}, {212, {252, 255, 0}}, {213, {255, 252, 0}}, {255, {255, 0, 0}},
    };
    for (const PixelCase& c : rows)
        EXPECT_EQ(HueBarRow(c.at), c.expected) << "row " << c.at;
}

TEST(ColorModelTest, TopRowOfTheBrightnessAndSaturationFieldsShowsThePureHues) {
    // The fields run the opposite way, from red through yellow to green, and their steps are not
    // those of the bar: columns 42 and 43 give 249 and 246, not 252 twice. Pure blue takes up two
    // columns, 169 and 170.
    const PixelCase columns[] = {
        {0, {255, 0, 0}},     {42, {255, 249, 0}},  {43, {246, 255, 0}}, {84, {0, 255, 0}},
        {85, {0, 255, 3}},    {127, {0, 252, 255}}, {169, {0, 0, 255}},  {170, {0, 0, 255}},
        {212, {249, 0, 255}}, {213, {255, 0, 252}}, {255, {255, 0, 0}},
    };
    for (const PixelCase& c : columns) {
        // Both fields agree only in this row; further down the first fades to white and the second
        // to black.
        EXPECT_EQ(BrightnessFieldPixel(c.at, 0), c.expected) << "column " << c.at;
        EXPECT_EQ(SaturationFieldPixel(c.at, 0), c.expected) << "column " << c.at;
    }
}

TEST(ColorModelTest, FieldPixelsAtTheirEdges) {
    // The results are rounded, not cut off: in row 128 the factor is 127 / 255, so 128 becomes
    // 63.7 and then 64. Exact halves go to the even neighbour: red at 50 and 50 has 127.5, which
    // gives 128, and blue at brightness 70 has 178.5, which gives 178.
    const struct {
        const char* what;
        Rgb pixel;
        Rgb expected;
    } cases[] = {
        // The varying channel's -3 comes out below 0 and gives 0.
        {"brightness field, column 0, row 1", BrightnessFieldPixel(0, 1), {255, 0, 1}},
        {"saturation field, column 0, row 128", SaturationFieldPixel(0, 128), {127, 0, 0}},
        {"saturation field, column 42, row 128", SaturationFieldPixel(42, 128), {127, 124, 0}},
        {"hue field for red, top left", HueFieldPixel({255, 0, 0}, 0, 0), {255, 255, 255}},
        {"hue field for red, top right", HueFieldPixel({255, 0, 0}, 255, 0), {255, 0, 0}},
        {"hue field for red, (128, 128)", HueFieldPixel({255, 0, 0}, 128, 128), {127, 63, 63}},
        {"brightness bar for (255, 128, 0), row 128", BrightnessBarRow({255, 128, 0}, 128), {127, 64, 0}},
        {"saturation bar for red, row 128", SaturationBarRow({255, 0, 0}, 128), {255, 128, 128}},
        {"red at saturation 50, brightness 50", HueSB({255, 0, 0}, 50, 50), {128, 64, 64}},
        {"red at saturation 0, brightness 100", HueSB({255, 0, 0}, 0, 100), {255, 255, 255}},
        {"blue at saturation 30, brightness 70", HueSB({0, 0, 255}, 30, 70), {125, 125, 178}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pixel, c.expected) << c.what;

    // Steps of 15 meet both edges, since 17 * 15 = 255.
    for (int X = 0; X <= 255; X += 15) {
        EXPECT_EQ(BrightnessFieldPixel(X, 255), (Rgb{255, 255, 255}))
            << "brightness bottom row, column " << X;
        EXPECT_EQ(SaturationFieldPixel(X, 255), (Rgb{0, 0, 0})) << "saturation bottom row, column " << X;
        EXPECT_EQ(HueFieldPixel({40, 200, 90}, X, 255), (Rgb{0, 0, 0}))
            << "hue field bottom row, column " << X;
    }
}

TEST(ColorModelTest, PositionsAndValues) {
    // Positions 10 to 265 stand for 0 to 255. Reading a position cuts off: x 137 gives 127 / 255 =
    // 49.8 percent, thus 49, and slider 11 gives 358.6 degrees, thus 358. Going back rounds:
    // saturation 1 lies at 12.55, thus 13. The vertical axis is reversed, so brightness 80 lies at
    // 265 - 204 = 61. Hue 180 falls on 137.5: switching modes floors it to 137, while a typed hue
    // keeps the half and only its marks are rounded. The casts let whole and fractional results
    // share one table.
    const struct {
        const char* what;
        double value;
        double expected;
    } cases[] = {
        {"saturation at cursor x 137", double(SaturationFromCursorX(137)), 49},
        {"saturation at cursor x 10", double(SaturationFromCursorX(10)), 0},
        {"saturation at cursor x 265", double(SaturationFromCursorX(265)), 100},
        {"hue at slider 137", double(HueFromSlider(137)), 180},
        {"hue at slider 265", double(HueFromSlider(265)), 0},
        {"hue at slider 10", double(HueFromSlider(10)), 360},
        {"hue at slider 11", double(HueFromSlider(11)), 358},
        {"brightness at cursor y 137", double(PercentFromCursorY(137)), 50},
        {"hue at cursor x 95", double(HueFromCursorX(95)), 120},
        // 137.5 rounds to the even neighbour.
        {"cursor y of brightness 50", double(CursorYFromPercent(50)), 138},
        {"cursor x of saturation 1", double(CursorXFromPercent(1)), 13},
        {"cursor x of hue 120", double(CursorXFromHue(120)), 95},
        {"cursor y of saturation 40", double(CursorYFromPercent(40)), 163},
        {"cursor y of brightness 80", double(CursorYFromPercent(80)), 61},
        {"slider of hue 180 when switching", SliderFromHueFloor(180), 137},
        {"slider of a typed hue 180", SliderFromHue(180), 137.5},
        {"marks of a typed hue 180", double(PixelRow(SliderFromHue(180))), 138},
        {"marks of a typed hue 12.5", double(PixelRow(SliderFromHue(12.5))), 256},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.value, c.expected) << c.what;
    // The exact position is 265 - 12.5 * 255 / 360, about 256.146, so a typed hue keeps its
    // fraction.
    EXPECT_NEAR(SliderFromHue(12.5), 256.1, 0.05);
}

TEST(ColorModelTest, ChannelsAndTypedNumbers) {
    qint16 R = 0, G = 0, B = 0;
    // Red is the lowest byte and green the next: 58 + 86 * 256 = 22074.
    SplitRGB(22074, R, G, B);
    EXPECT_EQ((Rgb{R, G, B}), (Rgb{58, 86, 0}));
    EXPECT_EQ(ToColor({58, 86, 0}), 22074);

    // The longest number at the start counts and the rest is ignored, so "1e" without an exponent
    // gives 1. Leading blanks are skipped, but a blank after the sign ends the number, and text
    // without a number gives 0.
    const struct {
        const char* text;
        double value;
    } numbers[] = {
        {"120", 120}, {"  45", 45}, {"-5", -5},  {"12.5", 12.5}, {"12.5abc", 12.5}, {"abc", 0},
        {"", 0},      {"+7", 7},    {".5", 0.5}, {"1e2", 100},   {"1e", 1},         {"- 3", 0},
    };
    for (const auto& n : numbers)
        EXPECT_DOUBLE_EQ(NumericValue(QString::fromUtf8(n.text)), n.value) << n.text;
}

// Each call gives a new canvas with the same size and colours, so images of two canvases can be
// compared pixel by pixel.
ColorPickerCanvas MakeCanvas() {
    return ColorPickerCanvas(QSize(434, 277),
                             {QColor(240, 240, 240), QColor(0, 0, 0), QColor(255, 255, 255)});
}

Rgb At(const ColorPickerCanvas& canvas, int x, int y) {
    return canvas.Pixel(x, y);
}

TEST(ColorPickerCanvasTest, FieldsAndBarsLandWhereThePickerReadsThem) {
    ColorPickerCanvas canvas = MakeCanvas();
    canvas.DrawHueBar();
    canvas.DrawHueField({255, 0, 0});
    // The ring sits at the cursor, the top right corner; away from it the field is as computed.
    EXPECT_EQ(At(canvas, FieldLeft, FieldTop), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(canvas, FieldLeft + 128, FieldTop + 128), (Rgb{127, 63, 63}));
    EXPECT_EQ(At(canvas, FieldRight, FieldTop), (Rgb{255, 0, 0})) << "the ring's centre is not on the ring";
    // The bar is read up to BarRight - 1, whereas FieldRight above is itself a column of the
    // field.
    for (const int i : {0, 42, 128, 255})
        for (const int x : {BarLeft, BarLeft + 5, BarRight - 1})
            EXPECT_EQ(At(canvas, x, BarTop + i), HueBarRow(i)) << "bar row " << i;

    // The new field replaces the hue field in the same area. The pixels read here lie away from
    // the ring, which would invert them.
    canvas.DrawBrightnessModeField();
    EXPECT_EQ(At(canvas, FieldLeft + 42, FieldTop), (Rgb{255, 249, 0}));
    EXPECT_EQ(At(canvas, FieldLeft, FieldTop + 1), (Rgb{255, 0, 1}));
    canvas.DrawSaturationBar({255, 0, 0});
    EXPECT_EQ(At(canvas, BarLeft + 3, BarTop + 128), (Rgb{255, 128, 128}));
    canvas.DrawBrightnessBar({255, 128, 0});
    EXPECT_EQ(At(canvas, BarRight - 1, BarTop + 128), (Rgb{127, 64, 0}));

    // Reads outside the image take its nearest pixel instead of failing.
    EXPECT_EQ(At(canvas, -40, 5000), At(canvas, 0, 276));
    // The half is rounded to the even row 138, and the colour is taken five pixels inside the bar.
    canvas.SliderY = 137.5;
    EXPECT_EQ(canvas.SliderPixel(), At(canvas, BarLeft + 5, 138));
}

TEST(ColorPickerCanvasTest, RingAndMarksInvertDistinctPixelsSoThatDrawingTwiceGivesTheImageBack) {
    ColorPickerCanvas canvas = MakeCanvas();
    canvas.DrawHueBar();
    canvas.DrawSaturationModeField();
    for (const QPoint& cursor :
         {QPoint(FieldLeft, FieldTop), QPoint(137, 137), QPoint(FieldRight, FieldBottom)}) {
        const QVector<QPoint> ring = ColorPickerCanvas::RingPixels(cursor.x(), cursor.y());
        // A pixel listed twice would be inverted twice in a single drawing and so disappear from
        // the ring.
        EXPECT_EQ(QSet<QPoint>(ring.begin(), ring.end()).size(), ring.size());
        for (const QPoint& p : ring) {
            const QPoint d = p - cursor;
            // Whole pixels cannot all lie exactly on a circle: an offset of 3 and 4 does, others
            // miss the radius by a fraction.
            EXPECT_NEAR(std::hypot(d.x(), d.y()), 5.0, 0.75) << "a pixel of the ring of radius 5";
        }

        canvas.CursorX = cursor.x();
        canvas.CursorY = cursor.y();
        // This copy keeps its pixels while the canvas goes on drawing, because QImage separates
        // shared data on the first write.
        const QImage before = canvas.image();
        canvas.DrawPicker();
        EXPECT_NE(canvas.image(), before);
        // Inverting means 255 minus the old value, which gives the old value back when applied
        // twice.
        EXPECT_EQ(canvas.Pixel(ring.first().x(), ring.first().y()).R,
                  255 - QColor(before.pixel(ring.first())).red());
        canvas.DrawPicker();
        EXPECT_EQ(canvas.image(), before);
    }
    // Both ends of the bar and a row in the middle, as marks at the ends come nearest to the
    // frame.
    for (const int y : {BarTop, 137, BarBottom}) {
        const QVector<QPoint> marks = ColorPickerCanvas::MarkPixels(y);
        EXPECT_EQ(QSet<QPoint>(marks.begin(), marks.end()).size(), marks.size());
        const QImage before = canvas.image();
        canvas.DrawSliderMarks(y);
        // Drawn between the two sets of marks on purpose: on a shared pixel the second set would
        // invert the frame's colour and the image would not come back. The comparison also
        // requires that the frame itself adds nothing new.
        canvas.DrawMainFrame(); // the frame never meets the marks
        canvas.DrawSliderMarks(y);
        EXPECT_EQ(canvas.image(), before) << "marks at " << y;
    }
}

TEST(ColorPickerCanvasTest, MovesAndRedrawnFieldsLeaveExactlyOneRing) {
    // As the picker opens: the ring drawn at the top right corner, then the field under it.
    ColorPickerCanvas moved = MakeCanvas();
    moved.DrawPicker();
    moved.DrawHueField({255, 0, 0});
    // A move draws the ring at the old place and at the new one; each field takes it off and back on.
    moved.DrawPicker();
    moved.CursorX = 100;
    moved.CursorY = 100;
    moved.DrawPicker();
    // Blue first and then red again: were the ring not taken off and put back for each field, the
    // two redraws would leave traces.
    moved.DrawHueField({0, 0, 255});
    moved.DrawHueField({255, 0, 0});

    // Reaches the same cursor and field without any move. Equal images mean that the moved canvas
    // has one ring at (100, 100) and nothing left in the corner.
    ColorPickerCanvas fresh = MakeCanvas();
    fresh.CursorX = 100;
    fresh.CursorY = 100;
    fresh.DrawPicker();
    fresh.DrawHueField({255, 0, 0});
    EXPECT_EQ(moved.image(), fresh.image());
}

} // namespace
