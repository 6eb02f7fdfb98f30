// The colour picker's mouse, its model switches and the chosen colour.
#include "Controls.h"
#include "Twips.h"
#include "frmColorPicker.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

using namespace mdlColorPicker;

namespace {

// Both edges belong to the field, matching the limits to which a drag is clamped.
bool InField(QPointF p) {
    return p.x() >= FieldLeft && p.x() <= FieldRight && p.y() >= FieldTop && p.y() <= FieldBottom;
}

// The bar, the marks right of it and a little above and below.
bool InGrabZone(QPointF p) {
    return p.x() >= BarLeft && p.x() < BarRight + 11 && p.y() >= BarTop - 2 && p.y() < BarBottom + 3;
}

// Holds a row to the bar, so a press slightly above it counts as BarTop and one slightly below as
// BarBottom.
double OnBar(double y) {
    return std::max<double>(std::min<double>(y, BarBottom), BarTop);
}

// Setting the text in code causes no key release, so the typed-value handlers do not answer it.
void SetNumber(QLineEdit* box, int value) {
    box->setText(QString::number(value));
}

} // namespace

void frmColorPicker::mousePressEvent(QMouseEvent* event) {
    Form_MouseDown(event->button(), event->position());
}

void frmColorPicker::mouseMoveEvent(QMouseEvent* event) {
    Form_MouseMove(event->buttons(), event->position());
}

void frmColorPicker::mouseReleaseEvent(QMouseEvent*) {
    Form_MouseUp();
}

// A press acts at once and also chooses what the following moves drag: the flag set here stays
// until Form_MouseUp.
void frmColorPicker::Form_MouseDown(Qt::MouseButton Button, QPointF position) {
    if (Button != Qt::LeftButton)
        return;
    if (InField(position)) {
        FieldDragging = true;
        MoveFieldPicker(position);
    }
    if (InGrabZone(position)) {
        SliderDragging = true;
        MoveSlider(OnBar(position.y()));
    }
}

// Button is the set of buttons held, so the comparison asks for the left one alone; with a second
// button down the move is ignored. Clamping lets a drag that leaves the field slide along its
// edge.
void frmColorPicker::Form_MouseMove(Qt::MouseButtons Button, QPointF position) {
    if (Button != Qt::LeftButton)
        return;
    if (FieldDragging)
        MoveFieldPicker({std::clamp<double>(position.x(), FieldLeft, FieldRight),
                         std::clamp<double>(position.y(), FieldTop, FieldBottom)});
    if (SliderDragging)
        MoveSlider(OnBar(position.y()));
}

void frmColorPicker::Form_MouseUp() {
    FieldDragging = false;
    // The hue slider has been dragged: the field follows the new hue now.
    if (SliderDragging && optH->isChecked()) {
        // During the drag MoveSlider only calculated the swatch's colour. Now the field is redrawn
        // in the bar's hue, and UpdateSelColor reads the real pixel and brings the red, green and
        // blue boxes up to date as well.
        m_canvas.DrawHueField(m_canvas.Pixel(BarLeft + 3, PixelRow(m_canvas.SliderY)));
        update();
        UpdateSelColor();
    }
    // Cleared after the test above, which still needs to know that the slider was dragged.
    SliderDragging = false;
}

// The cursor is drawn once at the old place and once at the new one, so the coordinates must
// change between the two calls and not before them.
void frmColorPicker::MoveCursorTo(int x, int y) {
    DrawPicker();
    m_canvas.CursorX = std::clamp(x, FieldLeft, FieldRight);
    m_canvas.CursorY = std::clamp(y, FieldTop, FieldBottom);
    DrawPicker();
}

// Follows the same pattern as MoveCursorTo. The row goes through PixelRow both times, so the first
// call meets exactly the marks drawn earlier.
void frmColorPicker::MoveSliderTo(double y) {
    m_canvas.DrawSliderMarks(PixelRow(m_canvas.SliderY));
    m_canvas.SliderY = OnBar(y);
    m_canvas.DrawSliderMarks(PixelRow(m_canvas.SliderY));
    update();
}

// Expects a position inside the field, as it does not clamp; its callers have tested or clamped
// it. Across, the field holds saturation in the hue model and hue in the other two; down, it holds
// brightness, or saturation in the brightness model.
void frmColorPicker::MoveFieldPicker(QPointF position) {
    DrawPicker();
    m_canvas.CursorX = PixelRow(position.x());
    m_canvas.CursorY = PixelRow(position.y());
    DrawPicker();
    Rgb c = m_canvas.CursorPixel();

    // The bar is redrawn before SliderPixel is read below: the slider keeps its row, but the
    // colour there depends on the new cursor.
    if (optS->isChecked()) {
        m_canvas.DrawSaturationBar(c);
        SetNumber(txtB, PercentFromCursorY(m_canvas.CursorY));
        SetNumber(txtH, HueFromCursorX(m_canvas.CursorX));
    } else if (optB->isChecked()) {
        m_canvas.DrawBrightnessBar(c);
        SetNumber(txtS, PercentFromCursorY(m_canvas.CursorY));
        SetNumber(txtH, HueFromCursorX(m_canvas.CursorX));
    } else {
        SetNumber(txtS, SaturationFromCursorX(m_canvas.CursorX));
        SetNumber(txtB, PercentFromCursorY(m_canvas.CursorY));
    }
    // In the saturation and brightness models the bar holds the chosen colour.
    if (!optH->isChecked())
        c = m_canvas.SliderPixel();
    ShowSelColor(c);
    update();
}

// In the hue model the field still shows the old hue while dragging, so the colour is calculated
// from the bar's hue and the two percentages. In the other models the pixel on the bar already is
// the colour.
void frmColorPicker::MoveSlider(double Y) {
    MoveSliderTo(Y);
    if (optH->isChecked()) {
        SetNumber(txtH, HueFromSlider(m_canvas.SliderY));
        ApplyHueSB(static_cast<qint16>(PixelRow(TypedSaturation())),
                   static_cast<qint16>(PixelRow(TypedBrightness())));
        return;
    }
    ShowSelColor(m_canvas.SliderPixel());
    SetNumber(optS->isChecked() ? txtS : txtB, PercentFromSlider(m_canvas.SliderY));
}

// The percentages are at most 100 and fit qint16. Only the swatch changes here.
void frmColorPicker::ApplyHueSB(qint16 S, qint16 B) {
    SetBackColor(lblSelColor, ColorFromBgr(ToColor(HueSB(m_canvas.SliderPixel(), S, B))));
}

// Meant for the hue model, where the field's pixel is the chosen colour; its callers check for
// that model.
void frmColorPicker::UpdateSelColor() {
    ShowSelColor(m_canvas.CursorPixel());
}

// For example, 255, 128, 0 fills the boxes with these numbers and gives the swatch 0x000080FF.
void frmColorPicker::ShowSelColor(const Rgb& c) {
    SetNumber(Text1, c.R);
    SetNumber(Text2, c.G);
    SetNumber(Text3, c.B);
    SetBackColor(lblSelColor, ColorFromBgr(ToColor(c)));
}

// Each step feeds the next: the hue bar must be back before the slider's pixel can colour the
// field, and the field must be drawn before the cursor's pixel gives the swatch its colour.
void frmColorPicker::optH_Click() {
    DrawHueBar();
    MoveSliderTo(SliderFromHueFloor(TypedHue()));
    m_canvas.DrawHueField(m_canvas.SliderPixel());
    MoveCursorTo(CursorXFromPercent(TypedSaturation()), CursorYFromPercent(TypedBrightness()));
    SetBackColor(lblSelColor, ColorFromBgr(ToColor(m_canvas.CursorPixel())));
}

// The bar is built from the pixel under the cursor, so the new field and the cursor's place come
// first.
void frmColorPicker::optS_Click() {
    m_canvas.DrawSaturationModeField();
    MoveCursorTo(CursorXFromHue(TypedHue()), CursorYFromPercent(TypedBrightness()));
    m_canvas.DrawSaturationBar(m_canvas.CursorPixel());
    update();
}

// As in optS_Click, but the cursor's row comes from the saturation and the bar shows brightness.
void frmColorPicker::optB_Click() {
    m_canvas.DrawBrightnessModeField();
    MoveCursorTo(CursorXFromHue(TypedHue()), CursorYFromPercent(TypedSaturation()));
    m_canvas.DrawBrightnessBar(m_canvas.CursorPixel());
    update();
}
