#pragma once

#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector>
#include <QtGlobal>
#include <optional>

// The arithmetic of the function-button bar, in twips. It works from the sizes the pictures and
// captions really have, so other pictures or fonts give a bar that still fits together.
class ButtonBarLayout {
public:
    static constexpr int ButtonCount = 11;
    static constexpr int StartButton = 5;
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
                                                const QVector<bool>& onBar);

    // Left edges of the three game-mode buttons, which share the bar: 13350, 14340 and 15330 unless
    // one of them would then lie over a function button (the spans given, left to right); then the
    // three move right together, to begin just after the last function button.
    static QVector<double> modeButtonLefts(double modeButtonWidth,
                                           const QVector<QPair<double, double>>& buttonSpans);
    // The time display's left edge, right of the game-mode buttons that end at modeButtonsRight.
    static double timeDisplayLeft(double modeButtonsRight);

    // Height of the bar that holds buttons of this height.
    static double barHeight(double buttonHeight) { return buttonHeight + 80; }
};
