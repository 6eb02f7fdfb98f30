#pragma once

#include "ColorPickerCanvas.h"
#include "SingleForm.h"

class EventLabel;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The colour picker of the settings dialog: a dialog window with a title bar, kept above the
// settings dialog, neither skinned nor modal. The learner picks the word-block colour in the hue, saturation
// or brightness model, by the field and the bar drawn on the window itself or by typing the values; OK writes
// the chosen colour into the settings dialog's swatch (when that dialog is still open) and nothing else.
//   frmColorPicker.cpp        the window, its load, the typed values and the buttons
//   frmColorPicker_mouse.cpp  the mouse, the model switches and the chosen colour
class frmColorPicker : public SingleForm<frmColorPicker> {
    Q_OBJECT
public:
    frmColorPicker();
    void Form_Load();

    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    EventLabel* lblSelColor = nullptr; // its background is the chosen colour
    QLabel* Label3 = nullptr;
    EventLabel* Label2 = nullptr; // the colour the picker was opened with
    QWidget* Picture1 = nullptr;
    QRadioButton* optH = nullptr;
    QRadioButton* optS = nullptr;
    QRadioButton* optB = nullptr;
    QLineEdit* txtH = nullptr;
    QLineEdit* txtS = nullptr;
    QLineEdit* txtB = nullptr;
    QLabel* lblH = nullptr;
    QLabel* lblS = nullptr;
    QLabel* lblBB = nullptr;
    QLabel* lblR = nullptr;
    QLabel* lblG = nullptr;
    QLabel* lblB = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    bool SliderDragging = false;
    bool FieldDragging = false;

    // Sets both swatches, as the settings dialog's swatch does when it opens the picker.
    void SetOpeningColor(qint32 colour);
    // The chosen colour (0x00BBGGRR).
    qint32 SelectedColor() const;

    const ColorPickerCanvas& canvas() const { return m_canvas; }

    void Form_MouseDown(Qt::MouseButton Button, QPointF position);
    void Form_MouseMove(Qt::MouseButtons Button, QPointF position);
    void Form_MouseUp();
    void optH_Click();
    void optS_Click();
    void optB_Click();
    void txtH_KeyUp();
    void txtH_LostFocus();
    void txtS_KeyUp();
    void txtB_KeyUp();
    void Command1_Click();
    void Command2_Click();

    // The check of a typed hue: a whole number from 0 to 360.
    static bool IsValidHue(double H);
    static QString HueMessage();

    void DrawPicker();
    void DrawSelFrame();
    void DrawMainFrame();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawHueBar();
    void ApplyHueSB(qint16 S, qint16 B);
    void MoveFieldPicker(QPointF position);
    void MoveSlider(double Y);
    void UpdateSelColor();
    void ShowSelColor(const mdlColorPicker::Rgb& c);
    void MoveSliderTo(double y);
    void MoveCursorTo(int x, int y);
    // The numbers in the value boxes, held to their ranges.
    double TypedHue() const;
    double TypedSaturation() const;
    double TypedBrightness() const;
    void ReportWrongHue();

    ColorPickerCanvas m_canvas;
};
