/*
 * Builds the picker window and turns typed hue, saturation and brightness into positions on a
 * canvas image, from which the resulting colour is read back as a pixel. The constructor makes the
 * controls and Form_Load places the window and draws the first state; after that, key releases
 * move the slider or the cursor and repaint. The background of lblSelColor holds the result:
 * SetOpeningColor fills it, the drawing and typing paths overwrite it, and Command1_Click hands it
 * to the settings dialog. The canvas changes its image without touching the screen, so a drawing
 * has to be followed by update().
 */
#include "frmColorPicker.h"

#include "Controls.h"
#include "LayeredWindow.h"
#include "Twips.h"
#include "WindowKeys.h"
#include "frmSetup.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

using namespace mdlColorPicker;

namespace {

// The window's fixed size and the canvas image's size at once; paintEvent copies the image
// unscaled to the top left corner, so the two must stay equal.
constexpr QSize kClientSize(434, 277);
// Room between the settings dialog and the picker beside it.
constexpr int kBesideGap = 8;

// Read while the window is constructed, in the order in which the canvas palette takes them:
// window, shadow, light.
ColorPickerCanvas::Palette SystemPalette() {
    const QPalette system = QApplication::palette();
    return {system.color(QPalette::Window), system.color(QPalette::Shadow), system.color(QPalette::Light)};
}

// Frames and plain widgets have no setText; the requires test drops that branch for them at
// compile time, so one helper serves both kinds of control. An empty text leaves the control's own
// text alone.
template <class Control> Control* place(Control* control, const QRect& geometry, const QString& text = {}) {
    control->setGeometry(geometry);
    if constexpr (requires { control->setText(text); })
        if (!text.isEmpty())
            control->setText(text);
    return control;
}

// The label takes its size from the text and font it has now, so a text or font set later needs
// another adjustSize.
QLabel* label(QWidget* parent, QPoint at, const QString& text, const QString& tip = {}) {
    auto* l = new QLabel(text, parent);
    l->move(at);
    l->adjustSize();
    l->setToolTip(tip);
    return l;
}

QLineEdit* valueBox(QWidget* parent, QPoint at, const QString& text, const QString& tip) {
    auto* box = new QLineEdit(text, parent);
    box->setGeometry(QRect(at, QSize(25, 19)));
    box->setToolTip(tip);
    // Three digits fit the box's 25 pixels only with a thin frame.
    box->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; border: 1px solid palette(mid); }"));
    return box;
}

// Starts as pure red, which ToColor packs as 0x000000FF, the same colour as the values the boxes
// start with.
EventLabel* swatch(QWidget* parent, const QRect& geometry) {
    auto* s = new EventLabel(parent);
    s->setGeometry(geometry);
    SetBackColor(s, ColorFromBgr(ToColor({255, 0, 0})));
    return s;
}

// Reads the colour from the palette's Window role, so the swatch needs no separate variable for
// it.
qint32 BackColorOf(const QWidget* control) {
    return BgrFromColor(control->palette().color(QPalette::Window));
}

} // namespace

// Builds the controls for pure red: hue 0, saturation 100, brightness 100, and 255, 0, 0 in the
// other boxes. Nothing is drawn on the canvas here beyond its own construction; Form_Load does
// that and relies on the same starting values.
frmColorPicker::frmColorPicker()
    : SingleForm(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_canvas(kClientSize, SystemPalette()) {
    setObjectName("frmColorPicker");
    setWindowTitle(QString::fromUtf8("色彩選擇"));
    setFixedSize(kClientSize);

    Frame1 = place(new QFrame(this), QRect(308, 2, 113, 67));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    Label1 = label(Frame1, {20, 10}, QString::fromUtf8("新色"));
    lblSelColor = swatch(Frame1, QRect(8, 24, 49, 29));
    Label3 = label(Frame1, {70, 10}, QString::fromUtf8("舊色"));
    Label2 = swatch(Frame1, QRect(57, 24, 48, 29));

    Picture1 = place(new QWidget(this), QRect(308, 74, 129, 63));
    // The panel was laid out for a small dialog font.
    QFont small = Picture1->font();
    small.setPixelSize(11);
    // Set before the children are made: label() measures its text once, and would otherwise size
    // the labels for the larger font.
    Picture1->setFont(small);
    optH = place(new QRadioButton(Picture1), QRect(2, 2, 34, 17), "H:");
    optS = place(new QRadioButton(Picture1), QRect(2, 22, 34, 17), "S:");
    optB = place(new QRadioButton(Picture1), QRect(2, 42, 34, 17), "B:");
    optH->setToolTip("Hue");
    optS->setToolTip("Saturation");
    optB->setToolTip("Brightness");
    // The three buttons exclude one another because they share Picture1 as parent. Checking one in
    // code emits no clicked signal, so optH_Click does not run here.
    optH->setChecked(true);
    txtH = valueBox(Picture1, {36, 0}, "0", "Hue");
    txtS = valueBox(Picture1, {36, 20}, "100", "Saturation");
    txtB = valueBox(Picture1, {36, 40}, "100", "Brightness");
    lblH = label(Picture1, {58, 0}, QString());
    lblS = label(Picture1, {62, 22}, "%");
    lblBB = label(Picture1, {62, 42}, "%");
    lblR = label(Picture1, {82, 2}, "R:", "Red");
    lblG = label(Picture1, {82, 22}, "G:", "Green");
    lblB = label(Picture1, {82, 42}, "B:", "Blue");
    Text1 = valueBox(Picture1, {94, 0}, "255", "Red");
    Text2 = valueBox(Picture1, {94, 20}, "0", "Green");
    Text3 = valueBox(Picture1, {94, 40}, "0", "Blue");

    Command1 = place(new QPushButton(this), QRect(370, 210, 55, 27), QString::fromUtf8("確定"));
    Command2 = place(new QPushButton(this), QRect(370, 240, 55, 27), QString::fromUtf8("取消"));

    connect(optH, &QRadioButton::clicked, this, &frmColorPicker::optH_Click);
    connect(optS, &QRadioButton::clicked, this, &frmColorPicker::optS_Click);
    connect(optB, &QRadioButton::clicked, this, &frmColorPicker::optB_Click);
    connect(Command1, &QPushButton::clicked, this, &frmColorPicker::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmColorPicker::Command2_Click);
    // These boxes are watched for key releases, which apply a typed value; numbers written by the
    // mouse code cause no key release and so do not come back as typing.
    for (QLineEdit* box : {txtH, txtS, txtB})
        box->installEventFilter(this);
}

void frmColorPicker::Form_Load() {
    // Above the settings dialog that opened it (or the main window), also when that is clicked.
    platform::setOwner(this, frmSetup::exists() ? static_cast<QWidget*>(&frmSetup::instance())
                                                : mdlCommon::MainForm());
    // Right of the settings dialog, as far as the screen allows, so that both can be seen; without
    // the dialog in the middle of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QPoint at = screen.center() - QPoint(kClientSize.width() / 2, kClientSize.height() / 2);
    // With a screen from 0 to 1919 and the dialog's right edge at 1000, the picker goes to 1008.
    // With that edge at 1700 it is held to 1919 - 434 = 1485 and overlaps the dialog. The inner
    // std::max keeps the upper limit from falling below the lower one on a very low screen, which
    // std::clamp does not allow.
    if (frmSetup::exists()) {
        const QRect setup = frmSetup::instance().frameGeometry();
        at =
            QPoint(std::max(screen.left(), std::min(setup.right() + kBesideGap, screen.right() - width())),
                   std::clamp(setup.top(), screen.top(), std::max(screen.top(), screen.bottom() - height())));
    }
    move(at);
    show();
    DrawHueBar();
    // Top right of the field and bottom of the bar stand for the starting 100 %, 100 % and hue 0.
    // The positions are set before the marks are first drawn, because later moves draw at the old
    // position again before going on. The swatches are not touched, so OK without a change returns
    // the opening colour.
    m_canvas.CursorX = FieldRight;
    m_canvas.CursorY = FieldTop;
    m_canvas.SliderY = BarBottom;
    m_canvas.DrawSliderMarks(PixelRow(m_canvas.SliderY));
    DrawPicker();
    m_canvas.DrawHueField({255, 0, 0});
    update();
}

// The whole image is copied at each paint; the controls are child widgets and paint themselves
// over it.
void frmColorPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_canvas.image());
}

// Changes the swatches alone: the cursor, the slider and the value boxes do not follow the opening
// colour.
void frmColorPicker::SetOpeningColor(qint32 colour) {
    SetBackColor(Label2, ColorFromBgr(colour));
    SetBackColor(lblSelColor, ColorFromBgr(colour));
}

qint32 frmColorPicker::SelectedColor() const {
    return BackColorOf(lblSelColor);
}

// This wrapper and the three after it pair a canvas drawing with the repaint request that brings
// it to the screen.
void frmColorPicker::DrawHueBar() {
    m_canvas.DrawHueBar();
    update();
}

void frmColorPicker::DrawPicker() {
    m_canvas.DrawPicker();
    update();
}

void frmColorPicker::DrawSelFrame() {
    m_canvas.DrawSelFrame();
    update();
}

void frmColorPicker::DrawMainFrame() {
    m_canvas.DrawMainFrame();
    update();
}

// ---- Typed values ---------------------------------------------------------------------------------
// A value outside its range is applied as the nearer end of it, so that the slider stays on the bar,
// the cursor in the field and the arithmetic within its ranges.

double frmColorPicker::TypedHue() const {
    // For example, "400" is applied as 360 and "-5" as 0, while the text in the box stays as
    // typed.
    return std::clamp(NumericValue(txtH->text()), 0.0, 360.0);
}

double frmColorPicker::TypedSaturation() const {
    return std::clamp(NumericValue(txtS->text()), 0.0, 100.0);
}

double frmColorPicker::TypedBrightness() const {
    return std::clamp(NumericValue(txtB->text()), 0.0, 100.0);
}

// 360 passes, 359.5 does not because its floor is 359. It has to be given the raw number: after
// TypedHue's clamping, 400 would pass as 360.
bool frmColorPicker::IsValidHue(double H) {
    return H >= 0 && H <= 360 && H == std::floor(H);
}

QString frmColorPicker::HueMessage() {
    return QStringLiteral("Enter an Integer Value Between 0 and 360");
}

// Works on key release, when the box already holds the new text. A negative number is replaced by
// 0 in any model, but the drawing follows in the hue model alone; in the others the number waits
// in the box for a model switch to read it.
void frmColorPicker::txtH_KeyUp() {
    if (NumericValue(txtH->text()) < 0)
        txtH->setText("0");
    if (!optH->isChecked() || SliderDragging)
        return;
    // The order matters: the field is coloured from the pixel at the slider's new place, and the
    // chosen colour is then read from the redrawn field.
    MoveSliderTo(SliderFromHue(TypedHue()));
    m_canvas.DrawHueField(m_canvas.SliderPixel());
    UpdateSelColor();
}

// In the hue field saturation runs across and brightness up and down, so this moves the cursor
// sideways and keeps its row.
void frmColorPicker::txtS_KeyUp() {
    if (!optH->isChecked())
        return;
    MoveCursorTo(CursorXFromPercent(TypedSaturation()), m_canvas.CursorY);
    UpdateSelColor();
}

// The counterpart of txtS_KeyUp: the cursor changes its row and keeps its column.
void frmColorPicker::txtB_KeyUp() {
    if (!optH->isChecked())
        return;
    MoveCursorTo(m_canvas.CursorX, CursorYFromPercent(TypedBrightness()));
    UpdateSelColor();
}

void frmColorPicker::txtH_LostFocus() {
    // Told once the focus has gone to another control of the picker; going to Cancel, to another
    // window or nowhere tells nothing, so the message never stands in the way of leaving.
    const QWidget* next = QApplication::focusWidget();
    if (!next || next->window() != this || next == txtH || next == Command2)
        return;
    if (IsValidHue(NumericValue(txtH->text())))
        return;
    // The focus goes back before the message opens. The message then takes it from the box once
    // more, but the check this sets off finds the focus outside the picker and ends, so the
    // message is not repeated.
    txtH->setFocus();
    ReportWrongHue();
}

// open() returns at once, so no nested event loop runs inside the focus handling. The box blocks
// the picker until it is answered and then deletes itself.
void frmColorPicker::ReportWrongHue() {
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Frasewell"), HueMessage(),
                                QMessageBox::Ok, this);
    box->setObjectName("hueMessage");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

bool frmColorPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        if (watched == txtH)
            txtH_KeyUp();
        else if (watched == txtS)
            txtS_KeyUp();
        else if (watched == txtB)
            txtB_KeyUp();
    } else if (watched == txtH && event->type() == QEvent::FocusOut) {
        // The control that takes the focus is known once the change is over.
        QTimer::singleShot(0, this, &frmColorPicker::txtH_LostFocus);
    }
    // The filter only looks on: the events still reach the boxes. The delayed focus check is bound
    // to this window and is dropped if the window is destroyed first.
    return SingleForm::eventFilter(watched, event);
}

// ---- Buttons --------------------------------------------------------------------------------------

void frmColorPicker::Command1_Click() {
    // Only a settings dialog that is open takes the colour: the picker never opens one.
    if (frmSetup::exists())
        frmSetup::instance().SetSwatchColor(SelectedColor());
    // Comes last, since the colour is read from a control of this window.
    unload();
}

void frmColorPicker::Command2_Click() {
    unload();
}

// Receives the keys that the focused control has let pass.
void frmColorPicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Command2_Click();
        return;
    }
    // Enter with no button focused takes the colour.
    if (WindowKeys::IsEnter(event)) {
        WindowKeys::PressEnter(this, [this] { Command1->click(); });
        return;
    }
    SingleForm::keyPressEvent(event);
}
