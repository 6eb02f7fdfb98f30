/*
 * Paints the picker's field, bar, frames and marks pixel by pixel into one image, from which
 * colours are read back. The fields share one painting loop and the single-colour bars another,
 * each given a colour function. The ring and slider marks exist only as inverted pixels, so they
 * must be taken off at exactly the position where they were drawn.
 */
#include "ColorPickerCanvas.h"

#include <algorithm>

using namespace mdlColorPicker;

namespace {

constexpr int kRingRadius = 5;

} // namespace

ColorPickerCanvas::ColorPickerCanvas(QSize clientSize, const Palette& palette)
    : m_image(clientSize, QImage::Format_RGB32), m_palette(palette) {
    m_image.fill(palette.window);
}

// Points outside the image are dropped. The clamp matters because qRgb keeps only the low eight
// bits of a channel: 256 would turn into 0.
void ColorPickerCanvas::SetPixel(int x, int y, const Rgb& c) {
    if (m_image.valid(x, y))
        m_image.setPixel(x, y,
                         qRgb(std::clamp(c.R, 0, 255), std::clamp(c.G, 0, 255), std::clamp(c.B, 0, 255)));
}

Rgb ColorPickerCanvas::Pixel(int x, int y) const {
    const QRgb p =
        m_image.pixel(std::clamp(x, 0, m_image.width() - 1), std::clamp(y, 0, m_image.height() - 1));
    return {qRed(p), qGreen(p), qBlue(p)};
}

Rgb ColorPickerCanvas::SliderPixel() const {
    return Pixel(BarLeft + 5, PixelRow(SliderY));
}

Rgb ColorPickerCanvas::CursorPixel() const {
    return Pixel(CursorX, CursorY);
}

void ColorPickerCanvas::DrawHueBar() {
    for (int i = 0; i <= 255; ++i)
        for (int x = BarLeft; x < BarRight; ++x)
            SetPixel(x, BarTop + i, HueBarRow(i));
    DrawMainFrame();
}

template <class PixelOf> void ColorPickerCanvas::DrawField(PixelOf pixelOf) {
    // The ring can reach past the field, where the loop does not repaint, so it must already be on
    // the image and come off first; painting over it would leave inverted pixels outside.
    DrawPicker();
    for (int Y = 0; Y <= 255; ++Y)
        for (int X = 0; X <= 255; ++X)
            SetPixel(FieldLeft + X, FieldTop + Y, pixelOf(X, Y));
    DrawSelFrame();
    DrawPicker();
}

void ColorPickerCanvas::DrawHueField(const Rgb& hue) {
    DrawField([&hue](int X, int Y) { return HueFieldPixel(hue, X, Y); });
}

void ColorPickerCanvas::DrawBrightnessModeField() {
    DrawField(BrightnessFieldPixel);
}

void ColorPickerCanvas::DrawSaturationModeField() {
    DrawField(SaturationFieldPixel);
}

// The loop paints only columns BarLeft to BarRight - 1, so the slider marks can stay on the image
// meanwhile.
void ColorPickerCanvas::DrawBarRows(const Rgb& c, Rgb (*row)(const Rgb&, int)) {
    for (int i = 0; i <= 255; ++i) {
        const Rgb colour = row(c, i);
        for (int x = BarLeft; x <= BarRight - 1; ++x)
            SetPixel(x, BarTop + i, colour);
    }
    DrawMainFrame();
}

void ColorPickerCanvas::DrawBrightnessBar(const Rgb& c) {
    DrawBarRows(c, BrightnessBarRow);
}

void ColorPickerCanvas::DrawSaturationBar(const Rgb& c) {
    DrawBarRows(c, SaturationBarRow);
}

QVector<QPoint> ColorPickerCanvas::RingPixels(int cx, int cy) {
    // A midpoint circle: each point once, however the octants meet.
    QVector<QPoint> points;
    int x = kRingRadius;
    int y = 0;
    int err = 1 - kRingRadius;
    // With radius 5 the walk visits (5,0), (5,1), (5,2) and (4,3), giving 28 distinct pixels. At y
    // = 0 the eight reflections are four points met twice; inverting such a pair would make it
    // vanish.
    while (x >= y) {
        for (const QPoint& p : {QPoint(x, y), QPoint(y, x), QPoint(-y, x), QPoint(-x, y), QPoint(-x, -y),
                                QPoint(-y, -x), QPoint(y, -x), QPoint(x, -y)})
            if (!points.contains(p + QPoint(cx, cy)))
                points.append(p + QPoint(cx, cy));
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
    return points;
}

QVector<QPoint> ColorPickerCanvas::MarkPixels(int y) {
    // Two strokes two pixels high, left and right of the bar, just outside its frame, so that
    // drawing the frame never meets them.
    QVector<QPoint> points;
    for (int row = y - 1; row <= y; ++row)
        for (int i = 0; i < 3; ++i) {
            // The bar's frame occupies columns BarLeft - 1 and BarRight + 2, so the strokes start
            // one column beyond it on each side.
            points.append({BarRight + 3 + i, row});
            points.append({BarLeft - 2 - i, row});
        }
    return points;
}

// XOR with 0x00FFFFFF is its own inverse and leaves alpha alone: 0xFF204060 becomes 0xFFDFBF9F and
// back. Points off the image are skipped both times.
void ColorPickerCanvas::Invert(const QVector<QPoint>& pixels) {
    for (const QPoint& p : pixels)
        if (m_image.valid(p))
            m_image.setPixel(p, m_image.pixel(p) ^ 0x00FFFFFFu);
}

void ColorPickerCanvas::DrawPicker() {
    Invert(RingPixels(CursorX, CursorY));
}

void ColorPickerCanvas::DrawSliderMarks(int y) {
    Invert(MarkPixels(y));
}

void ColorPickerCanvas::DrawSunkenEdge(int left, int top, int right, int bottom) {
    // One line on each side of the rectangle, right and bottom excluded: dark above and to the
    // left, light below and to the right.
    const auto line = [this](int x0, int y0, int x1, int y1, const QColor& colour) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                SetPixel(x, y, {colour.red(), colour.green(), colour.blue()});
    };
    // The light lines go first so that the dark ones take the shared top-right and bottom-left
    // corners.
    line(left, bottom - 1, right - 1, bottom - 1, m_palette.edgeLight);
    line(right - 1, top, right - 1, bottom - 1, m_palette.edgeLight);
    line(left, top, right - 1, top, m_palette.edgeDark);
    line(left, top, left, bottom - 1, m_palette.edgeDark);
}

void ColorPickerCanvas::DrawSelFrame() {
    DrawSunkenEdge(FieldLeft - 1, FieldTop - 1, FieldRight + 3, FieldBottom + 3);
}

void ColorPickerCanvas::DrawMainFrame() {
    DrawSunkenEdge(BarLeft - 1, BarTop - 1, BarRight + 3, BarBottom + 3);
}
