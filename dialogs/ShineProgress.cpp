/*
 * Builds the bar from a frame label, two labels inside it and a repeating timer. The filling
 * changes only through SetFilled, while the timer's ticks move the shine, so the two run
 * independently. The timer is created stopped and the owner starts it.
 */
#include "ShineProgress.h"

#include "Twips.h"

#include <QLabel>
#include <QTimer>

namespace {

constexpr double kBorder = 15;
constexpr double kFlashWidth = 1215;
constexpr double kFlashStep = 200;
constexpr int kFlashInterval = 30;

QLabel* part(QWidget* parent, const char* name, const QString& style) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(style);
    return label;
}

} // namespace

ShineProgress::ShineProgress(QWidget* parent, const QRectF& place) : QObject(parent) {
    // A light frame, a filling in the windows' orange and a white shine that shows on both.
    picProgress =
        part(parent, "picProgress", "#picProgress { background: #F3E2D0; border: 1px solid #D06A10; }");
    SetTwipsGeometry(picProgress, place);
    picProgressInner = part(picProgress, "picProgressInner", "background: #F08A24;");
    imgProgressFlash =
        part(picProgress, "imgProgressFlash",
             "background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 rgba(255, 255, 255, 0),"
             " stop: 0.5 rgba(255, 255, 255, 200), stop: 1 rgba(255, 255, 255, 0));");
    SetTwipsGeometry(imgProgressFlash,
                     QRectF(-kFlashWidth, kBorder, kFlashWidth, place.height() - 2 * kBorder));
    // The frame must have its geometry by now, since SetFilled takes the height from it.
    SetFilled(place.width() - 2 * kBorder);
    tmrProgressFlash = new QTimer(this);
    tmrProgressFlash->setInterval(kFlashInterval);
    connect(tmrProgressFlash, &QTimer::timeout, this, &ShineProgress::tmrProgressFlash_Timer);
}

double ShineProgress::FrameWidth() const {
    return TwipsGeometry(picProgress).width();
}

// The width is not limited here; CourseDownload::ProgressOf caps it to the space inside the
// border.
void ShineProgress::SetFilled(double width) {
    SetTwipsGeometry(picProgressInner,
                     QRectF(kBorder, kBorder, width, TwipsGeometry(picProgress).height() - 2 * kBorder));
}

void ShineProgress::tmrProgressFlash_Timer() {
    QRectF flash = TwipsGeometry(imgProgressFlash);
    // In a frame of 5250, a left edge at 5060 would move to 5260, so it goes back to -1215
    // instead.
    double left = flash.x() + kFlashStep;
    if (left >= FrameWidth())
        left = -flash.width();
    MoveTwips(imgProgressFlash, left, flash.y());
}

// Leaves the timer alone: stop it first, since the next tick brings the shine back into view.
void ShineProgress::HideShine() {
    const QRectF flash = TwipsGeometry(imgProgressFlash);
    MoveTwips(imgProgressFlash, -flash.width(), flash.y());
}
