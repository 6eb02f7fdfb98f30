/*
 * Drives the colour picker through its handlers, its buttons and synthetic Qt events, then reads
 * back the text boxes, the cursor and slider positions and the painted pixels. SetUp opens it with
 * a click on the setup window's swatch, so a test starts with the swatch colour selected and the
 * hue model active. Both windows are single instances reached by instance() and dropped by
 * unload(), so a test that closes the picker has to fetch its pointer again. What the picker
 * writes back is read from the setup window's SwatchColor().
 */
#include "KeyPress.h"
#include "PumpUntil.h"
#include "RgbPrinter.h"
#include "Sandbox.h"
#include "SharedState.h"
#include "TimeAllowance.h"
#include "frmColorPicker.h"
#include "frmSetup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using mdlCommon::State;
using namespace mdlColorPicker;

namespace {

// The picker as the settings dialog's swatch opens it, on the default block colour.
class ColorPickerTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        // 22074 is 86 * 256 + 58 with red in the low byte, so SplitRGB gives 58, 86, 0. It is
        // stored before the windows open because the picker starts from it.
        State.Settings.BlockColor = 22074;
        State.Settings.FallSpeed = 80;
        setup = &frmSetup::instance();
        setup->show();
        setup->picColorSelect_Click();
        picker = &frmColorPicker::instance();
    }

    void TearDown() override {
        // The hue message is a top-level window of its own; left open by a failed test, it would
        // be counted by the next one. The pump at the end runs what the closed windows still had
        // queued.
        for (QWidget* box : QApplication::topLevelWidgets())
            if (box->objectName() == "hueMessage")
                box->close();
        frmColorPicker::unload();
        frmSetup::unload();
        platform::pumpPending();
    }

    QStringList values() const { return {picker->txtH->text(), picker->txtS->text(), picker->txtB->text()}; }
    QStringList channels() const {
        return {picker->Text1->text(), picker->Text2->text(), picker->Text3->text()};
    }
    Rgb chosen() const { return SplitRGB(picker->SelectedColor()); }
    Rgb pixel(int x, int y) const { return picker->canvas().Pixel(x, y); }

    // Types a whole text into a value box, as key presses and releases.
    static void type(QLineEdit* box, const QString& text) {
        // clear() empties the box without a key event. The text then passes through its
        // beginnings: 120 is seen as 1, then 12, then 120. Key code 0 is enough, as a line edit
        // inserts the text of the event.
        box->setFocus();
        box->clear();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
        }
    }

    static int hueMessages() {
        int shown = 0;
        for (QWidget* box : QApplication::topLevelWidgets())
            if (box->objectName() == "hueMessage" && box->isVisible())
                ++shown;
        return shown;
    }

    // Neither pointer owns its window: unload() ends the object, and the loops that reopen the
    // picker set the pointer afresh.
    frmSetup* setup = nullptr;
    frmColorPicker* picker = nullptr;
};

TEST_F(ColorPickerTest, OpensOnPureRedWithTheBlockColourInBothSwatches) {
    // The selection is the block colour while the boxes, cursor and slider stand at pure red.
    // Opening derives neither from the other, and so OK can write the colour back exactly.
    EXPECT_EQ(SplitRGB(picker->SelectedColor()), (Rgb{58, 86, 0}));
    EXPECT_EQ(picker->windowTitle(), QString::fromUtf8("色彩選擇"));
    EXPECT_TRUE(picker->optH->isChecked());
    EXPECT_EQ(values(), QStringList({"0", "100", "100"}));
    EXPECT_EQ(channels(), QStringList({"255", "0", "0"}));
    EXPECT_EQ(picker->canvas().CursorX, FieldRight);
    EXPECT_EQ(picker->canvas().CursorY, FieldTop);
    EXPECT_EQ(picker->canvas().SliderY, BarBottom);
    EXPECT_EQ(pixel(FieldLeft, FieldTop), (Rgb{255, 255, 255})) << "the hue field of red";
    // 128 of 255 steps to the right is half saturation, 127 of 255 steps up is half brightness:
    // red comes to 127, green and blue to half of that, 63.
    EXPECT_EQ(pixel(FieldLeft + 128, FieldTop + 128), (Rgb{127, 63, 63}));

    picker->Command1->click();
    EXPECT_EQ(setup->SwatchColor(), 22074) << "OK at once writes the colour back unchanged";
    EXPECT_FALSE(frmColorPicker::exists());
}

TEST_F(ColorPickerTest, TheSwatchClickedAgainKeepsThePickerAsItWas) {
    // The press and the click on optS leave a state that a newly made picker would not have, which
    // tells a reused window from a new one. The colour, in contrast, is taken from the swatch
    // again.
    picker->Form_MouseDown(Qt::LeftButton, {100, 200});
    picker->Form_MouseUp();
    picker->optS->click();
    setup->SetSwatchColor(0x123456);
    setup->picColorSelect_Click();

    EXPECT_EQ(&frmColorPicker::instance(), picker);
    EXPECT_TRUE(picker->optS->isChecked());
    EXPECT_EQ(picker->SelectedColor(), 0x123456);
}

TEST_F(ColorPickerTest, PressesInTheFieldAndInTheSlidersGrabZone) {
    // Percentages are cut, not rounded: x 137 is 127 of 255 steps, 49.8, shown as 49; y 137 is 128
    // steps above the bottom, 50.2, shown as 50. A press at y 9 still counts as the bar's top and
    // gives hue 360, one at y 5 is ignored.
    const struct {
        const char* what;
        Qt::MouseButton button;
        QPointF at;
        QStringList values;
        double sliderY;
    } cases[] = {
        {"in the field", Qt::LeftButton, {137, 137}, {"0", "49", "50"}, BarBottom},
        {"outside both", Qt::LeftButton, {20, 300}, {"0", "100", "100"}, BarBottom},
        {"just above the bar: the top", Qt::LeftButton, {300, 9}, {"360", "100", "100"}, BarTop},
        {"too far above the bar", Qt::LeftButton, {300, 5}, {"0", "100", "100"}, BarBottom},
        {"right of the marks", Qt::LeftButton, {BarRight + 11, 100}, {"0", "100", "100"}, BarBottom},
        {"the right button", Qt::RightButton, {137, 137}, {"0", "100", "100"}, BarBottom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frmColorPicker::unload();
        setup->picColorSelect_Click();
        picker = &frmColorPicker::instance();
        const qint32 before = picker->SelectedColor();
        QMouseEvent press(QEvent::MouseButtonPress, c.at, picker->mapToGlobal(c.at), c.button, c.button,
                          Qt::NoModifier);
        QApplication::sendEvent(picker, &press);

        EXPECT_EQ(values(), c.values);
        EXPECT_EQ(picker->canvas().SliderY, c.sliderY);
        // This branch hangs on the label, so a reworded label in the table has to be changed here
        // too. The press at the bar's top fits neither branch and is judged by the boxes and the
        // slider.
        if (QString(c.what) == "in the field") {
            EXPECT_EQ(chosen(), pixel(137, 137));
            EXPECT_EQ(channels(), QStringList({QString::number(chosen().R), QString::number(chosen().G),
                                               QString::number(chosen().B)}));
        } else if (c.sliderY == BarBottom) {
            EXPECT_EQ(picker->SelectedColor(), before);
        }
    }
}

TEST_F(ColorPickerTest, DraggingTheHueSliderRedrawsTheFieldOnlyAtTheRelease) {
    picker->Form_MouseDown(Qt::LeftButton, {137, 137});
    picker->Form_MouseUp();
    const QStringList channelsBefore = channels();
    const Rgb fieldBefore = pixel(FieldRight - 3, FieldTop + 3);

    picker->Form_MouseDown(Qt::LeftButton, {BarLeft + 2, 200});
    picker->Form_MouseMove(Qt::LeftButton, {BarLeft + 2, 137});
    // y 137 is 128 steps above the bar's bottom: 128 * 360 / 255 is 180.7, cut to 180.
    EXPECT_EQ(picker->txtH->text(), "180");
    // The swatch follows by the percentages: cyan at saturation 49, brightness 50.
    EXPECT_EQ(chosen(), HueSB(HueBarRow(137 - BarTop), 49, 50));
    EXPECT_EQ(channels(), channelsBefore);
    EXPECT_EQ(pixel(FieldRight - 3, FieldTop + 3), fieldBefore);

    // Both buttons held: nothing moves.
    picker->Form_MouseMove(Qt::LeftButton | Qt::RightButton, {BarLeft + 2, 60});
    EXPECT_EQ(picker->txtH->text(), "180");

    // The release changes where the colour comes from: no longer calculated from whole
    // percentages, but read from the redrawn field under the cursor, which still stands where the
    // first press put it.
    picker->Form_MouseUp();
    const Rgb cyan = HueBarRow(137 - BarTop);
    EXPECT_EQ(pixel(FieldRight - 3, FieldTop + 3), HueFieldPixel(cyan, 252, 3));
    EXPECT_EQ(chosen(), pixel(137, 137));
    EXPECT_EQ(channels().at(0), QString::number(pixel(137, 137).R));
    EXPECT_FALSE(picker->SliderDragging);
}

TEST_F(ColorPickerTest, SwitchingModelsPlacesTheCursorByTheValues) {
    type(picker->txtH, "120");
    type(picker->txtS, "40");
    type(picker->txtB, "80");
    const double slider = picker->canvas().SliderY;
    const qint32 colour = picker->SelectedColor();

    picker->optB->click();
    // In this model x is the hue and y the saturation: 120 * 255 / 360 is 85 steps, 10 + 85 = 95;
    // 40 percent is 102 steps up, 265 - 102 = 163.
    EXPECT_EQ(picker->canvas().CursorX, 95);
    EXPECT_EQ(picker->canvas().CursorY, 163);
    EXPECT_EQ(picker->canvas().SliderY, slider);
    EXPECT_EQ(picker->SelectedColor(), colour);
    EXPECT_EQ(pixel(BarLeft + 5, BarTop), pixel(95, 163)) << "the bar runs from the colour under the cursor";
    EXPECT_EQ(pixel(BarLeft + 5, BarBottom), (Rgb{0, 0, 0}));

    picker->optS->click();
    // Now y is the brightness: 80 percent is 204 steps, 265 - 204 = 61.
    EXPECT_EQ(picker->canvas().CursorY, 61);
    EXPECT_EQ(pixel(BarLeft + 5, BarBottom), (Rgb{255, 255, 255}));

    // Typing saturation or brightness here moves nothing.
    type(picker->txtS, "10");
    type(picker->txtB, "10");
    EXPECT_EQ(picker->canvas().CursorY, 61);
    EXPECT_EQ(picker->canvas().CursorX, 95);

    picker->optH->click();
    EXPECT_EQ(picker->canvas().SliderY, BarBottom - 85) << "floor(265 - 120 * 255 / 360)";
    EXPECT_EQ(picker->canvas().CursorX, CursorXFromPercent(10));
    EXPECT_EQ(picker->canvas().CursorY, CursorYFromPercent(10));
    EXPECT_EQ(chosen(), pixel(picker->canvas().CursorX, picker->canvas().CursorY));
}

TEST_F(ColorPickerTest, TypedValuesAreHeldToTheirRanges) {
    // The negative hue is the one row whose text is rewritten; the other values out of range stay
    // as typed while the slider or cursor stops at its end. Cursor positions are rounded:
    // saturation 1 is 2.55 steps, 10 + 2.55 = 12.55, so 13; brightness 50 is 265 - 127.5 = 137.5,
    // so 138.
    const struct {
        const char* what;
        // A pointer to member, because the picker is made anew for each case and a pointer to one
        // of its boxes would dangle.
        QLineEdit* frmColorPicker::*box;
        const char* typed;
        const char* textAfter;
        double sliderY;
        int cursorX;
        int cursorY;
    } cases[] = {
        {"a negative hue becomes 0", &frmColorPicker::txtH, "-5", "0", BarBottom, FieldRight, FieldTop},
        {"a fraction still moves the slider", &frmColorPicker::txtH, "12.5", "12.5", SliderFromHue(12.5),
         FieldRight, FieldTop},
        {"no number counts as 0", &frmColorPicker::txtH, "abc", "abc", BarBottom, FieldRight, FieldTop},
        {"a hue above 360 goes to the top", &frmColorPicker::txtH, "400", "400", BarTop, FieldRight,
         FieldTop},
        {"saturation 1", &frmColorPicker::txtS, "1", "1", BarBottom, 13, FieldTop},
        {"saturation above 100", &frmColorPicker::txtS, "150", "150", BarBottom, FieldRight, FieldTop},
        {"brightness 50", &frmColorPicker::txtB, "50", "50", BarBottom, FieldRight, 138},
        {"brightness below 0", &frmColorPicker::txtB, "-20", "-20", BarBottom, FieldRight, FieldBottom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frmColorPicker::unload();
        setup->picColorSelect_Click();
        picker = &frmColorPicker::instance();
        type(picker->*c.box, c.typed);

        EXPECT_EQ((picker->*c.box)->text(), c.textAfter);
        EXPECT_FLOAT_EQ(picker->canvas().SliderY, c.sliderY);
        EXPECT_EQ(picker->canvas().CursorX, c.cursorX);
        EXPECT_EQ(picker->canvas().CursorY, c.cursorY);
        // The field is that of the hue at the slider, the swatch the colour under the cursor.
        EXPECT_EQ(pixel(FieldLeft, FieldBottom), (Rgb{0, 0, 0}));
        EXPECT_EQ(chosen(), pixel(picker->canvas().CursorX, picker->canvas().CursorY));
    }
}

TEST_F(ColorPickerTest, AWrongHueIsToldWhenTheFocusMovesToAnotherControlOnly) {
    // Qt sends focus events within the active window, so the picker must be active before
    // setFocus() can tell it that the hue box was left.
    picker->show();
    picker->activateWindow();
    platform::pumpUntil([&] { return picker->isActiveWindow(); }, testsupport::allowMs(2000));
    const auto saturationBox = [](frmColorPicker& p) -> QWidget* { return p.txtS; };
    const auto cancelButton = [](frmColorPicker& p) -> QWidget* { return p.Command2; };
    const struct {
        const char* what;
        const char* typed;
        QWidget* (*next)(frmColorPicker&);
        int messages;
    } cases[] = {
        {"a fraction, then the saturation box", "12.5", saturationBox, 1},
        {"a whole hue, then the saturation box", "120", saturationBox, 0},
        {"above 360, then Cancel", "400", cancelButton, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        type(picker->txtH, c.typed);
        platform::pumpPending();
        EXPECT_EQ(hueMessages(), 0) << "nothing while typing";
        c.next(*picker)->setFocus();
        // With 0 messages expected this wait ends at once; the pump after it gives an unwanted
        // message its chance to appear.
        platform::pumpUntil([&] { return hueMessages() == c.messages; }, testsupport::allowMs(1000));
        platform::pumpPending();
        EXPECT_EQ(hueMessages(), c.messages);
        if (c.messages) {
            for (QWidget* box : QApplication::topLevelWidgets())
                if (box->objectName() == "hueMessage")
                    static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
            platform::pumpPending();
            EXPECT_EQ(hueMessages(), 0) << "told once, never again by itself";
        }
    }
}

TEST_F(ColorPickerTest, CancelTheTitleBarCloseAndEscWriteNothing) {
    picker->Form_MouseDown(Qt::LeftButton, {40, 200});
    picker->Form_MouseUp();
    // If the colour were unchanged, the check of the swatch below would pass even when Cancel
    // wrote it back.
    ASSERT_NE(picker->SelectedColor(), 22074);
    picker->Command2->click();
    EXPECT_EQ(setup->SwatchColor(), 22074);
    EXPECT_FALSE(frmColorPicker::exists());

    setup->picColorSelect_Click();
    picker = &frmColorPicker::instance();
    picker->Form_MouseDown(Qt::LeftButton, {40, 200});
    // There is no Form_MouseUp before this close, so a press that has not ended must not reach the
    // swatch either.
    picker->close();
    EXPECT_EQ(setup->SwatchColor(), 22074);

    setup->picColorSelect_Click();
    picker = &frmColorPicker::instance();
    picker->Form_MouseDown(Qt::LeftButton, {40, 200});
    picker->Form_MouseUp();
    testsupport::pressKey(picker, Qt::Key_Escape);
    platform::pumpPending();
    EXPECT_FALSE(frmColorPicker::exists());
    EXPECT_EQ(setup->SwatchColor(), 22074);
}

} // namespace
