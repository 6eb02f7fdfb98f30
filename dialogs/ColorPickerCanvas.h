#pragma once

#include "mdlColorPicker.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QVector>

// The colour picker's persistent image of its client area, with the picker's state: the field
// cursor (CursorX, CursorY) and the slider's height (SliderY, which may hold a fraction). Every
// drawing goes into this image, the window repaints itself from it and pixel reads read it. The
// cursor ring and the slider marks are drawn by inverting a fixed set of distinct pixels, so that
// drawing them twice at one place gives back the image exactly: every move draws at the old place,
// changes the state and draws at the new place.
class ColorPickerCanvas {
public:
    struct Palette {
        QColor window;    // the client area's background
        QColor edgeDark;  // top and left lines of a sunken edge
        QColor edgeLight; // bottom and right lines
    };

    ColorPickerCanvas(QSize clientSize, const Palette& palette);

    const QImage& image() const { return m_image; }

    int CursorX = mdlColorPicker::FieldRight;
    int CursorY = mdlColorPicker::FieldTop;
    double SliderY = mdlColorPicker::BarBottom;

    void DrawHueBar();
    // The fields take the ring off, replace the field's pixels, draw the field's frame and put the
    // ring back.
    void DrawHueField(const mdlColorPicker::Rgb& hue);
    void DrawBrightnessModeField();
    void DrawSaturationModeField();
    void DrawBrightnessBar(const mdlColorPicker::Rgb& c);
    void DrawSaturationBar(const mdlColorPicker::Rgb& c);
    void DrawSliderMarks(int y);
    void DrawPicker();
    void DrawSelFrame();
    void DrawMainFrame();

    // The pixel at (x, y); a point outside the image reads its nearest pixel.
    mdlColorPicker::Rgb Pixel(int x, int y) const;
    // The bar's colour at the slider (column BarLeft + 5, the row that rounding the height gives).
    mdlColorPicker::Rgb SliderPixel() const;
    // The field's colour under the cursor.
    mdlColorPicker::Rgb CursorPixel() const;

    // The pixels that the ring around (x, y) and the marks at height y invert.
    static QVector<QPoint> RingPixels(int x, int y);
    static QVector<QPoint> MarkPixels(int y);

private:
    template <class PixelOf> void DrawField(PixelOf pixelOf);
    void DrawBarRows(const mdlColorPicker::Rgb& c,
                     mdlColorPicker::Rgb (*row)(const mdlColorPicker::Rgb&, int));
    void DrawSunkenEdge(int left, int top, int right, int bottom);
    void Invert(const QVector<QPoint>& pixels);
    void SetPixel(int x, int y, const mdlColorPicker::Rgb& c);

    QImage m_image;
    Palette m_palette;
};
