#include "ShineProgress.h"

#include "Artwork.h"
#include "Twips.h"

#include <QLabel>
#include <QTimer>

namespace {

constexpr double kBorder = 15;
constexpr double kFlashWidth = 1215;
constexpr double kFlashStep = 200;
constexpr int kFlashInterval = 30;

QLabel* picture(QWidget* parent, const char* name, const char* artwork) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(Artwork(artwork));
    label->setScaledContents(true);
    return label;
}

} // namespace

ShineProgress::ShineProgress(QWidget* parent, const QRectF& place) : QObject(parent) {
    picProgress = picture(parent, "picProgress", "progress_bar");
    SetTwipsGeometry(picProgress, place);
    picProgressInner = picture(picProgress, "picProgressInner", "progress_inner");
    imgProgressFlash = picture(picProgress, "imgProgressFlash", "progress_flash");
    SetTwipsGeometry(imgProgressFlash, QRectF(-kFlashWidth, kBorder, kFlashWidth, place.height() - 2 * kBorder));
    SetFilled(place.width() - 2 * kBorder);
    tmrProgressFlash = new QTimer(this);
    tmrProgressFlash->setInterval(kFlashInterval);
    connect(tmrProgressFlash, &QTimer::timeout, this, &ShineProgress::tmrProgressFlash_Timer);
}

double ShineProgress::FrameWidth() const {
    return TwipsGeometry(picProgress).width();
}

void ShineProgress::SetFilled(double width) {
    SetTwipsGeometry(picProgressInner,
                     QRectF(kBorder, kBorder, width, TwipsGeometry(picProgress).height() - 2 * kBorder));
}

void ShineProgress::tmrProgressFlash_Timer() {
    QRectF flash = TwipsGeometry(imgProgressFlash);
    double left = flash.x() + kFlashStep;
    if (left >= FrameWidth())
        left = -flash.width();
    MoveTwips(imgProgressFlash, left, flash.y());
}

void ShineProgress::HideShine() {
    const QRectF flash = TwipsGeometry(imgProgressFlash);
    MoveTwips(imgProgressFlash, -flash.width(), flash.y());
}
