#pragma once

#include <QObject>
#include <QRectF>

class QLabel;
class QTimer;
class QWidget;

// A progress bar with a moving shine: the frame picProgress holds the filling picProgressInner and
// the shine imgProgressFlash, which tmrProgressFlash moves 200 twips to the right every 30 ms while
// a job runs; once its left edge is at or beyond the frame's width it enters again from the left.
class ShineProgress : public QObject {
    Q_OBJECT
public:
    // The frame at place (twips) on parent; the filling starts empty at the frame's border.
    ShineProgress(QWidget* parent, const QRectF& place);

    QLabel* picProgress = nullptr;
    QLabel* picProgressInner = nullptr;
    QLabel* imgProgressFlash = nullptr;
    QTimer* tmrProgressFlash = nullptr;

    void tmrProgressFlash_Timer();
    // The filling's width in twips, the frame's border of 15 twips on the left kept.
    void SetFilled(double width);
    double FrameWidth() const;
    // Moves the shine out of sight, to the left of the frame.
    void HideShine();
};
