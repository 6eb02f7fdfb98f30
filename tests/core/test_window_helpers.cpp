/*
 * Checks the helpers that act on a window (opacity and mask, close button, centring) and the two
 * that translate and filter key codes. The window tests build a small widget, call one helper and
 * read the result back from Qt's own properties, so they need a running QGuiApplication with a
 * screen. The key tests are tables: VirtualKeyFromQt turns a Qt key into a Windows code, and
 * FilterInputKey returns a code unchanged or 0.
 */
#include "mdlCommon.h"
#include "mdlSkin.h"
#include "mdlSystemForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A skinned window: borderless, sized to its background picture, whose left column is magenta.
class SkinnedWindow : public QWidget {
public:
    // Builds the window by hand: frameless and as large as the picture, so picture and window
    // coordinates are the same. The label belongs to the window through its parent and is deleted
    // with it.
    SkinnedWindow() {
        setWindowFlag(Qt::FramelessWindowHint);
        QImage picture(20, 10, QImage::Format_RGB32);
        // A colour other than magenta, so that only column 0 can be keyed out.
        picture.fill(Qt::darkGreen);
        for (int y = 0; y < 10; ++y)
            picture.setPixel(0, y, 0xFFFF00FF);
        auto* picBG = new QLabel(this);
        picBG->setObjectName("picBG");
        picBG->setPixmap(QPixmap::fromImage(picture));
        picBG->setGeometry(0, 0, 20, 10);
        resize(20, 10);
    }

    // Turns the opacity, a fraction, back into a byte: 250 is about 0.98 and gives 250 again.
    // Rounding is needed because the product may land just below the whole number.
    int alpha() const { return qRound(windowOpacity() * 255); }
};

TEST(SetFormAlpha, FadesTheWindowAndKeysOutItsMagentaBackground) {
    SkinnedWindow form;
    form.show();

    // Alpha 0 makes the window fully transparent but does not hide it, and the mask is already in
    // place at this point.
    mdlSkin::SetFormAlpha(&form, 0);
    EXPECT_EQ(form.alpha(), 0);
    EXPECT_TRUE(form.isVisible());
    // Column 0 is cut out of the mask; its neighbour and the far corner stay in, so the mask
    // follows the colour and does not cut off more.
    EXPECT_FALSE(form.mask().contains(QPoint(0, 5)));
    EXPECT_TRUE(form.mask().contains(QPoint(1, 5)));
    EXPECT_TRUE(form.mask().contains(QPoint(19, 9)));

    mdlSkin::SetFormAlpha(&form, 250);
    EXPECT_EQ(form.alpha(), 250);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.mask().contains(QPoint(0, 0)));
}

TEST(SetFormAlpha, AlphaOutsideTheByteChangesNothing) {
    SkinnedWindow form;
    // A known starting value, so that any change by the refused calls would show.
    mdlSkin::SetFormAlpha(&form, 90);
    // Squeezed into a byte, 256 would become 0 and 300 would become 44; -32768 is the lowest value
    // of the parameter's type.
    for (const qint16 alpha : {-1, 256, 300, -32768}) {
        mdlSkin::SetFormAlpha(&form, alpha);
        EXPECT_EQ(form.alpha(), 90) << alpha;
    }
}

TEST(SetFormAlpha, WindowWithoutBackgroundOnlyFades) {
    QWidget form;
    mdlSkin::SetFormAlpha(&form, 240);
    EXPECT_EQ(qRound(form.windowOpacity() * 255), 240);
    // In Qt an empty mask means that none is set and the whole window shows, not that everything
    // is cut away.
    EXPECT_TRUE(form.mask().isEmpty());
}

// Counts the attempts to close and refuses each one, so the window stays open and can be examined
// after close().
class CloseCounter : public QWidget {
public:
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeEvents;
        event->ignore();
    }
};

TEST(RemoveCloseMenu, RemovesOnlyTheCloseButtonAndLeavesClosingToTheWindow) {
    CloseCounter form;
    form.show();
    // Without the button at the start, its absence afterwards would prove nothing.
    ASSERT_TRUE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));

    mdlSystemForm::RemoveCloseMenu(&form);

    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Changing the flags of a visible QWidget hides it, so the helper has to leave the window
    // shown again.
    EXPECT_TRUE(form.isVisible());

    form.close(); // what the window manager's close does
    // Exactly one event: removing the button triggered none, and close() still reaches the window,
    // which decides for itself.
    EXPECT_EQ(form.closeEvents, 1);
    EXPECT_TRUE(form.isVisible());

    mdlSystemForm::RemoveCloseMenu(&form); // a second call finds nothing to remove
    EXPECT_EQ(form.windowFlags(), flags);
}

TEST(CenterForm, CentresOnThePrimaryScreenAlsoWhenLargerThanIt) {
    // This is the full screen, not the area left free by task bars, so centring ignores those.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The expected corner is half the difference in size: 500 by 400 smaller gives an offset of
    // 250 and 200, and 200 by 100 larger gives -100 and -50. A window too large for the screen
    // sticks out equally on both sides and is not pushed back to the corner.
    const struct {
        QSize size;
        QPoint expected;
    } cases[] = {
        {screen.size() - QSize(500, 400), screen.topLeft() + QPoint(250, 200)},
        {screen.size() + QSize(200, 100), screen.topLeft() + QPoint(-100, -50)},
        {screen.size(), screen.topLeft()},
    };
    for (const auto& c : cases) {
        QWidget form;
        // A frame would add to the window's outer size, and pos() refers to the frame, so the
        // numbers would no longer be exact.
        form.setWindowFlag(Qt::FramelessWindowHint);
        form.resize(c.size);
        mdlCommon::CenterForm(&form);
        EXPECT_EQ(form.pos(), c.expected) << c.size.width() << "x" << c.size.height();
    }
}

TEST(FilterInputKey, KeepsTheAllowedKeysAndDiscardsTheRest) {
    // These are the edges of the allowed ranges. The last entry, 269, has 13 as its low byte and
    // is still discarded: the code is compared whole.
    const struct {
        qint16 key;
        qint16 expected;
    } cases[] = {{13, 13}, {58, 58}, {186, 186}, {222, 222}, {59, 0},  {187, 0},
                 {192, 0}, {8, 8},   {9, 0},     {96, 0},    {97, 97}, {122, 122},
                 {123, 0}, {0, 0},   {-1, 0},    {256, 0},   {444, 0}, {13 + 256, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(mdlCommon::FilterInputKey(c.key), c.expected) << c.key;

    // The complete set, with both ends of each range included, is checked against every code from
    // 0 to 255 below. A discarded key gives 0, so 0 itself can never count as a key.
    QSet<int> allowed = {8, 13, 32, 46, 186, 222};
    const QPair<int, int> ranges[] = {{35, 40}, {48, 58}, {65, 90}, {97, 122}, {188, 191}};
    for (const auto& [low, high] : ranges)
        for (int key = low; key <= high; ++key)
            allowed.insert(key);
    for (qint16 key = 0; key <= 255; ++key)
        EXPECT_EQ(mdlCommon::FilterInputKey(key), allowed.contains(key) ? key : 0) << key;
}

TEST(VirtualKeyFromQt, GivesTheWindowsCodesOfTheKeys) {
    // The modifier matters as much as the key. With the keypad flag, digit 7 is 96 + 7 = 103;
    // without it, digits have their character codes. Plus is 107 on the keypad but 187 with Shift,
    // where it shares a key with the equals sign. Shifted characters map to the key that carries
    // them on a US keyboard, so ! gives 49 and ) gives 48. F11 is 112 + 10 = 122, which
    // FilterInputKey keeps, while F12 is 123 and is discarded. Keys without a code here give 0.
    const struct {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        qint16 expected;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, 65},
        {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_0, Qt::NoModifier, 48},
        {Qt::Key_9, Qt::NoModifier, 57},
        {Qt::Key_0, Qt::KeypadModifier, 96},
        {Qt::Key_7, Qt::KeypadModifier, 103},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_Period, Qt::KeypadModifier, 110},
        {Qt::Key_Slash, Qt::KeypadModifier, 111},
        {Qt::Key_Home, Qt::KeypadModifier, 36}, // keypad 7 without Num Lock
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_End, Qt::NoModifier, 35},
        {Qt::Key_Home, Qt::NoModifier, 36},
        {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Up, Qt::NoModifier, 38},
        {Qt::Key_Right, Qt::NoModifier, 39},
        {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_Delete, Qt::NoModifier, 46},
        {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F11, Qt::NoModifier, 122},
        {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_Semicolon, Qt::NoModifier, 186},
        {Qt::Key_Colon, Qt::ShiftModifier, 186},
        {Qt::Key_Equal, Qt::NoModifier, 187},
        {Qt::Key_Plus, Qt::ShiftModifier, 187},
        {Qt::Key_Comma, Qt::NoModifier, 188},
        {Qt::Key_Minus, Qt::NoModifier, 189},
        {Qt::Key_Period, Qt::NoModifier, 190},
        {Qt::Key_Slash, Qt::NoModifier, 191},
        {Qt::Key_Question, Qt::ShiftModifier, 191},
        {Qt::Key_QuoteLeft, Qt::NoModifier, 192},
        {Qt::Key_Apostrophe, Qt::NoModifier, 222},
        {Qt::Key_QuoteDbl, Qt::ShiftModifier, 222},
        {Qt::Key_Exclam, Qt::ShiftModifier, 49},
        {Qt::Key_ParenRight, Qt::ShiftModifier, 48},
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Tab, Qt::NoModifier, 9},
        {Qt::Key_VolumeUp, Qt::NoModifier, 0},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    // Qt's codes for special keys are large numbers that are easier to recognise in hexadecimal.
    for (const auto& c : cases)
        EXPECT_EQ(mdlCommon::VirtualKeyFromQt(c.qtKey, c.modifiers), c.expected) << std::hex << c.qtKey;
}

} // namespace
