#pragma once

#include <QString>
#include <QtGlobal>

// The colour picker's arithmetic: the pixels of its fields and bars, the chosen colour from hue,
// saturation and brightness, and the mappings between positions and values. Coordinates are
// pixels of the picker's client area; a fractional result becomes an integer by rounding halves to
// the even neighbour unless a formula says floor, and the formulas keep the order in which their
// products and divisions are taken, so that every pixel comes out as the picker has always drawn it.
namespace mdlColorPicker {

// The field (256 x 256) and the bar (15 x 256) beside it; both ends of a range are included except
// BarRight, the first column right of the bar.
constexpr int FieldLeft = 10;
constexpr int FieldTop = 10;
constexpr int FieldRight = FieldLeft + 255;
constexpr int FieldBottom = FieldTop + 255;
constexpr int BarLeft = FieldRight + 12;
constexpr int BarTop = FieldTop;
constexpr int BarRight = BarLeft + 15;
constexpr int BarBottom = FieldBottom;

// One colour's channels. A channel may come out below 0 in the middle of a formula; what is drawn
// takes 0 for it.
struct Rgb {
    int R = 0;
    int G = 0;
    int B = 0;
    bool operator==(const Rgb&) const = default;
};

// A 0x00BBGGRR colour into its channels.
void SplitRGB(qint32 colour, qint16& R, qint16& G, qint16& B);
Rgb SplitRGB(qint32 colour);
qint32 ToColor(const Rgb& c);

// Row i (0 = top) of the hue bar: red at both ends, passing magenta, blue, cyan, green and yellow.
Rgb HueBarRow(int i);
// Pixel (X, Y) of the hue model's field for the hue colour: saturation left to right, brightness
// bottom to top.
Rgb HueFieldPixel(const Rgb& hue, int X, int Y);
// Pixel (X, Y) of the brightness model's field (hue left to right, saturation bottom to top) and of
// the saturation model's field (hue left to right, brightness bottom to top).
Rgb BrightnessFieldPixel(int X, int Y);
Rgb SaturationFieldPixel(int X, int Y);
// Row i of the brightness bar (the colour down to black) and of the saturation bar (down to white).
Rgb BrightnessBarRow(const Rgb& c, int i);
Rgb SaturationBarRow(const Rgb& c, int i);
// The colour of the hue at saturation S and brightness B, both in per cent.
Rgb HueSB(const Rgb& hue, int S, int B);

// Position to value (whole numbers, rounded down).
int SaturationFromCursorX(int cursorX);
int HueFromCursorX(int cursorX);
int PercentFromCursorY(int cursorY); // brightness or saturation by the model
int HueFromSlider(double sliderY);
int PercentFromSlider(double sliderY);

// Value to position.
double SliderFromHue(double H);      // as typed: not rounded
double SliderFromHueFloor(double H); // when switching to the hue model
int CursorXFromPercent(double S);
int CursorXFromHue(double H);
int CursorYFromPercent(double percent); // brightness, or saturation in the brightness model

// The number a value box's text begins with (digits with an optional sign, decimal point and
// exponent, leading blanks skipped); 0 for a text that does not begin with one.
double NumericValue(const QString& text);

// The whole pixel row or column a fractional height reads and is drawn at.
int PixelRow(double y);

} // namespace mdlColorPicker
