#pragma once

#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector>
#include <QtGlobal>
#include <array>
#include <optional>

// The arithmetic of the function-button bar, in twips. It works from the sizes the pictures and
// captions really have, so other pictures or fonts give a bar that still fits together.
class ButtonBarLayout {
public:
    // The function buttons, numbered as the bar's control arrays and its handlers index them. The
    // uncaptioned button has no function and stays off the bar. NoButton stands for none (no button
    // under the mouse); WholeBar asks SetMenuButtons for the layout of the whole bar.
    enum Button : qint16 {
        SettingsButton = 0,
        ProgressButton = 1,
        ErrorRecordButton = 2,
        SearchButton = 3,
        RedoButton = 4,
        StartButton = 5,
        ReadAloudButton = 6,
        AnswerButton = 7,
        ExplainButton = 8,
        UncaptionedButton = 9,
        ExitButton = 10,
        NoButton = 99,
        WholeBar = 100,
    };
    static constexpr int ButtonCount = ExitButton + 1;
    // Every button in the order of its number, and the buttons of the exercise in play (redo to
    // explanation), which a page or a loading course greys.
    static constexpr std::array<Button, ButtonCount> AllButtons = {
        SettingsButton,  ProgressButton, ErrorRecordButton, SearchButton,      RedoButton, StartButton,
        ReadAloudButton, AnswerButton,   ExplainButton,     UncaptionedButton, ExitButton};
    static constexpr std::array<Button, 5> ExerciseButtons = {RedoButton, StartButton, ReadAloudButton,
                                                              AnswerButton, ExplainButton};

    // The looks of a button: at rest, pressed and under the mouse (the elements of a background set
    // in this order), greyed (taking no click), and active again after greyed.
    enum Look : qint16 { RestLook = 0, PressedLook = 1, HoverLook = 2, GreyedLook = 3, ActiveLook = 4 };
    // Button 0 never moves: the others line up after it.
    static constexpr double FirstButtonLeft = 2340;
    static constexpr double ButtonTop = 60;

    // Button-image modes: large buttons with the icon above the caption, small buttons with the
    // icon left of the caption, small buttons with the caption alone.
    static constexpr qint16 LargeButtons = 1;
    static constexpr qint16 SmallButtons = 2;
    static constexpr qint16 CaptionOnly = 3;

    // Whether a mode draws its buttons from the large background set (else the small one).
    static bool usesLargeBackground(qint16 mode) { return mode == LargeButtons; }

    // Where the icon and the caption go inside one button.
    struct Face {
        QRectF icon;
        bool iconVisible = true;
        QPointF caption;
    };

    // The face of a button of this size whose caption has that size; nothing for a mode other than
    // the three above, which leaves the buttons as they are.
    static std::optional<Face> face(qint16 mode, QSizeF button, QSizeF caption);

    // The face of a pressed button: icon and caption a few twips right (and in the large mode down)
    // of where face() puts them; nothing where face() gives nothing.
    static std::optional<Face> pressedFace(qint16 mode, QSizeF button, QSizeF caption);

    // Left edges along the bar, one per button, from the buttons' widths. Button 0 keeps its left
    // edge; the others that are on the bar follow it edge to edge in index order, except the Start
    // button, which comes last after a gap. A button off the bar keeps its place (no value).
    static QVector<std::optional<double>> lefts(double firstLeft, const QVector<double>& widths,
                                                const QVector<bool>& onBar, double startGap = 500);

    // Left edges of the three game-mode buttons, which share the bar: 13350, 14340 and 15330 unless
    // one of them would then lie over a function button (the spans given, left to right); then the
    // three move right together, to begin just after the last function button.
    static QVector<double> modeButtonLefts(double modeButtonWidth,
                                           const QVector<QPair<double, double>>& buttonSpans);
    // The time display's left edge, right of the game-mode buttons that end at modeButtonsRight.
    static double timeDisplayLeft(double modeButtonsRight);

    // Height of the bar that holds buttons of this height.
    static double barHeight(double buttonHeight) { return buttonHeight + 80; }

    // What the whole bar holds: the function buttons' widths and whether each is on the bar, their
    // height, the size of a game-mode button in the button-image mode and the time display's width.
    struct BarInput {
        double barWidth = 0;
        QVector<double> widths;
        QVector<bool> onBar;
        double buttonHeight = 0;
        QSizeF modeButton;
        double timeWidth = 0;
        qint16 mode = LargeButtons;
    };
    // Where everything of the bar goes, top left corners in the bar.
    struct BarPlan {
        QVector<std::optional<QPointF>> buttons; // no value for a button off the bar
        QVector<QPointF> modeButtons;
        // The mode buttons are compact ones, of CompactModeButton's size, stacked in a column.
        bool compactModeButtons = false;
        QPointF timeDisplay; // the seconds; the time bar lies TimeBarDrop below them
        double height = 0;
    };
    static constexpr QSizeF CompactModeButton{990, 345};
    static constexpr double TimeBarDrop = 285;

    // The bar as it stands on a wide screen: button 0 at its place, the mode buttons at theirs and
    // the time display beyond them. When that runs past the bar's right edge, the bar closes up from
    // its left edge; with large buttons the mode buttons may then stack as compact ones; else
    // Start, the mode buttons and the time display take a second row and the bar grows.
    static BarPlan plan(const BarInput& in);
};
