/*
 * Converts between positions in the colour picker, values and colours by plain arithmetic, without
 * drawing or keeping state. Pure hues run through six segments, in each of which one channel
 * climbs or falls by 6 a step while the other two stay at 0 or 255. The two fields whose columns
 * are hues share PureHueAt and ShadedPureHue and differ only in the shading function they pass in.
 * The hue model's field and the two bars start from a colour given by the caller.
 */
#include "mdlColorPicker.h"

#include "Rounding.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace mdlColorPicker {

namespace {

int rounded(double value) {
    return static_cast<int>(platform::roundHalfEven(value));
}

enum Channel { Red, Green, Blue };

int& channel(Rgb& c, Channel which) {
    return which == Red ? c.R : which == Green ? c.G : c.B;
}

int channel(const Rgb& c, Channel which) {
    return which == Red ? c.R : which == Green ? c.G : c.B;
}

// The pure hue of a field column, counted from the right (u = 255 - X), and the channel that its
// segment's formula gives (the others are 0 or 255). That channel is -3 at u = 85 and u = 255.
struct PureHue {
    Rgb colour;
    Channel varying;
};

// The tests ascend, so each names only the upper end of its segment. Column X = 200 has u = 55 and
// gives red 507 - 330 = 177, green 0, blue 255.
PureHue PureHueAt(int u) {
    if (u <= 42)
        return {{255, 0, 6 * u}, Blue};
    if (u <= 85)
        return {{507 - 6 * u, 0, 255}, Red};
    if (u <= 128)
        return {{0, 6 * (u - 86), 255}, Green};
    if (u <= 170)
        return {{0, 255, 1023 - 6 * u}, Blue};
    if (u <= 212)
        return {{6 * (u - 171), 255, 0}, Red};
    return {{255, 1527 - 6 * u, 0}, Green};
}

// A field pixel of the brightness or saturation model: each channel of the pure hue by whether it
// is the varying one, and 0 for a result below 0.
template <class Shade> Rgb ShadedPureHue(int X, Shade shade) {
    const PureHue hue = PureHueAt(255 - X);
    Rgb out;
    for (const Channel c : {Red, Green, Blue}) {
        const int value = channel(hue.colour, c);
        // The varying flag cannot be read off the value: a varying channel can be 0 as well and
        // still has to go through the product formula.
        channel(out, c) = std::max(0, shade(value, c == hue.varying));
    }
    return out;
}

} // namespace

// Red is the lowest byte: 0x00336699 gives R 153, G 102, B 51. The colour must not be negative,
// since % would then give negative channels.
void SplitRGB(qint32 colour, qint16& R, qint16& G, qint16& B) {
    R = static_cast<qint16>(colour % 256);
    G = static_cast<qint16>((colour / 256) % 256);
    B = static_cast<qint16>(((colour / 256) / 256) % 256);
}

Rgb SplitRGB(qint32 colour) {
    qint16 R = 0, G = 0, B = 0;
    SplitRGB(colour, R, G, B);
    return {R, G, B};
}

qint32 ToColor(const Rgb& c) {
    // Without the clamp a channel would spill into its neighbours: a red of 256 would set green's
    // lowest bit, and -3 would set all the bits above it.
    const auto byte = [](int v) { return std::clamp(v, 0, 255); };
    return byte(c.R) | byte(c.G) << 8 | byte(c.B) << 16;
}

Rgb HueBarRow(int i) {
    // Segments of h = 42.5 rows: the last row of segment k is floor(k * h), the falling channels
    // count from k * h itself; every value comes out whole.
    const auto falling = [i](double end) { return static_cast<int>(255 - 6 * (i - end)); };
    // Row 43 gives red 255 - 6 * 0.5 = 252 and row 85 gives 0. PureHueAt has 249 for red at 43, so
    // the bar and the fields cannot share one table.
    if (i <= 42)
        return {255, 0, 6 * i};
    if (i <= 85)
        return {falling(42.5), 0, 255};
    if (i <= 127)
        return {0, 6 * (i - 85), 255};
    if (i <= 170)
        return {0, 255, falling(127.5)};
    if (i <= 212)
        return {6 * (i - 170), 255, 0};
    return {255, falling(212.5), 0};
}

Rgb HueFieldPixel(const Rgb& hue, int X, int Y) {
    const auto value = [X, Y](int c) {
        // cY is the hue's channel darkened by the row and k the grey of that row; X blends from k
        // at the left edge to cY at the right. For c = 0, X = 155, Y = 55: cY = 0, k = 200, and
        // 100 * 200 / 255 rounds to 78.
        const double cY = c - Y * (c / 255.0);
        const int k = 255 - Y;
        const double d = (k - cY) / 255;
        return std::max(0, rounded((255 - X) * d + cY));
    };
    return {value(hue.R), value(hue.G), value(hue.B)};
}

Rgb BrightnessFieldPixel(int X, int Y) {
    const double f = 1 - Y / 255.0;
    // Going down, each channel moves towards 255, so row 255 is white. At u = 85 and Y = 100 the
    // varying -3 comes out as 98, where a fixed 0 gives 100.
    return ShadedPureHue(X, [Y, f](int c, bool varying) {
        if (varying)
            return rounded(c * f + Y);
        return c == 255 ? 255 : Y;
    });
}

Rgb SaturationFieldPixel(int X, int Y) {
    const double f = 1 - Y / 255.0;
    // Here each channel moves towards 0, so row 255 is black.
    return ShadedPureHue(X, [Y, f](int c, bool varying) {
        if (varying)
            return rounded(c * f);
        return c == 255 ? 255 - Y : 0;
    });
}

Rgb BrightnessBarRow(const Rgb& c, int i) {
    // A channel of 200 in row 51 gives 200 - 40 = 160; the saturation bar gives 160 + 51 = 211 for
    // the same row.
    const auto value = [i](int v) { return rounded(v - i * v / 255.0); };
    return {value(c.R), value(c.G), value(c.B)};
}

Rgb SaturationBarRow(const Rgb& c, int i) {
    const auto value = [i](int v) { return rounded((1 - i / 255.0) * v + i); };
    return {value(c.R), value(c.G), value(c.B)};
}

Rgb HueSB(const Rgb& hue, int S, int B) {
    // Saturation first mixes the channel with white, then brightness scales the result. For c = 0,
    // S = 60, B = 50: 255 * 40 / 100 = 102, halved to 51.
    const auto value = [S, B](int c) { return rounded(((255 - c) * (100 - S) / 100.0 + c) * B / 100.0); };
    return {value(hue.R), value(hue.G), value(hue.B)};
}

int SaturationFromCursorX(int cursorX) {
    // floor and not the cast alone: one pixel left of the field gives -1, where a cast would give
    // 0. A value need not survive the way there and back: 33 per cent is drawn at 94, which reads
    // as 32.
    return static_cast<int>(std::floor((cursorX - FieldLeft) * 100 / 255.0));
}

int HueFromCursorX(int cursorX) {
    return static_cast<int>(std::floor((cursorX - FieldLeft) * 360 / 255.0));
}

int PercentFromCursorY(int cursorY) {
    // Counted upwards from the bottom edge: 265 gives 0 and 10 gives 100.
    return static_cast<int>(std::floor((FieldBottom - cursorY) * 100 / 255.0));
}

int HueFromSlider(double sliderY) {
    return static_cast<int>(std::floor((BarBottom - sliderY) * 360 / 255));
}

int PercentFromSlider(double sliderY) {
    return static_cast<int>(std::floor((BarBottom - sliderY) * 100 / 255));
}

double SliderFromHue(double H) {
    // The slider's height is a single-precision value.
    return static_cast<float>(BarBottom - H * 255 / 360);
}

double SliderFromHueFloor(double H) {
    return std::floor(BarBottom - H * 255 / 360);
}

int CursorXFromPercent(double S) {
    // 50 per cent gives 137.5, which rounds to the even 138.
    return rounded(S * 255 / 100 + FieldLeft);
}

int CursorXFromHue(double H) {
    return rounded(H * 255 / 360 + FieldLeft);
}

int CursorYFromPercent(double percent) {
    return rounded(FieldBottom - percent * 255 / 100);
}

double NumericValue(const QString& text) {
    // Static, so the pattern is compiled once. It stops at the first character that does not
    // belong to the number: "12abc" gives 12, "1,5" gives 1, and "1e" gives 1 because an exponent
    // needs a digit.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?))"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

int PixelRow(double y) {
    return rounded(y);
}

} // namespace mdlColorPicker
