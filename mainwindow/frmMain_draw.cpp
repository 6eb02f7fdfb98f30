// The exercise in play drawn into the window's controls: the word blocks, the hint rows and the time
// display show what the exercise holds. Only what changed is set, so that a tick moves labels and
// does no more.
#include "BlockShape.h"
#include "HintRowsLayout.h"
#include "Twips.h"
#include "frmMain.h"
#include "mdlCommon.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace {

void setFontSize(QWidget* label, double points) {
    if (label->font().pointSizeF() == points)
        return;
    QFont font = label->font();
    font.setPointSizeF(points);
    label->setFont(font);
}

void setText(EventLabel* label, const QString& text) {
    if (label->text() != text)
        label->setText(text);
}

void setForeColor(QWidget* label, qint32 bgr) {
    const QColor color = ColorFromBgr(bgr);
    if (label->palette().color(QPalette::WindowText) != color)
        SetForeColor(label, color);
}

// Moves the control; false when it is in its place already.
bool placeTwips(QWidget* control, const QRectF& twips) {
    if (TwipsGeometry(control) == twips)
        return false;
    SetTwipsGeometry(control, twips);
    return true;
}

void setShown(QWidget* control, bool shown) {
    if (control->isHidden() == shown)
        control->setVisible(shown);
}

// A new element of a label array, hidden, as its template element 0 is.
void loadLabel(QVector<EventLabel*>& labels, QWidget* parent) {
    const EventLabel* model = labels[0];
    auto* label = new EventLabel(parent);
    label->setFont(model->font());
    label->setPalette(model->palette());
    label->setAlignment(model->alignment());
    label->hide();
    labels.append(label);
}

// Element 0 of a control array is the template: never shown, never filled.
void keepTemplate(EventLabel* control) {
    control->hide();
    control->clear();
}

} // namespace

void frmMain::CreateBlock(int Index) {
    const auto index = static_cast<qint16>(Index);
    auto* shape = new BlockShape(picMainArea);
    shape->hide();
    imgSelect.append(shape);

    loadLabel(lblSelect, picMainArea);
    loadLabel(lblSelectB, picMainArea);
    connect(lblSelect[Index], &EventLabel::Click, this, [this, index] { lblSelect_Click(index); });
    connect(lblSelect[Index], &EventLabel::DblClick, this, [this, index] { lblSelect_DblClick(index); });
}

void frmMain::DrawBlocks(const ExerciseGame& game) {
    DrawBlockControls(game);
}

void frmMain::DrawMovingBlocks(const ExerciseGame& game) {
    picMainArea->repaint(DrawBlockControls(game));
}

QRect frmMain::DrawBlockControls(const ExerciseGame& game) {
    const QVector<ExerciseGame::Block>& blocks = game.blocks;
    while (lblSelect.size() < blocks.size())
        CreateBlock(static_cast<int>(lblSelect.size()));
    keepTemplate(lblSelect[0]);
    keepTemplate(lblSelectB[0]);
    imgSelect[0]->hide();

    QRect moved;
    for (int i = 1; i < blocks.size(); ++i) {
        const ExerciseGame::Block& block = blocks[i];
        EventLabel* label = lblSelect[i];
        setFontSize(label, block.fontSize);
        setText(label, block.caption);
        auto* shape = static_cast<BlockShape*>(imgSelect[i]);
        if (block.tag == ExerciseGame::Chosen && label->Tag != block.tag) {
            // A chosen block goes under the words still in play, whose rows it may pass on its way up.
            label->lower();
            shape->lower();
        }
        label->Tag = block.tag;
        setForeColor(label, block.foreColor);
        // Where a block was and where it is now are the area to paint again.
        const QRect was = label->geometry() | shape->geometry();
        const bool labelMoved = placeTwips(label, block.label);
        const bool shapeMoved = placeTwips(shape, block.shape);
        if (labelMoved || shapeMoved)
            moved |= was | label->geometry() | shape->geometry();
        setShown(label, block.labelShown);

        EventLabel* companion = lblSelectB[i];
        const QRectF place = TwipsGeometry(companion);
        if (place.top() != block.companionTop)
            MoveTwips(companion, place.left(), block.companionTop);

        shape->setColor(ColorFromBgr(block.shapeColor));
        shape->Tag = block.shapeTag;
        setShown(shape, block.shapeShown);
    }
    return moved;
}

void frmMain::DrawHints(const ExerciseGame& game) {
    const std::pair<QVector<EventLabel*>*, const QVector<ExerciseGame::HintLabel>*> rows[] = {
        {&lblHintU, &game.upperHints}, {&lblHintD, &game.lowerHints}};
    const ExerciseGame::Places starts = ExercisePlaces();
    m_hintRows[0] = {{}, starts.upperHintLeft};
    m_hintRows[1] = {{}, starts.lowerHintLeft};
    for (int r = 0; r < 2; ++r) {
        const auto& [labels, hints] = rows[r];
        while (labels->size() < hints->size())
            loadLabel(*labels, picHintRow[r]);
        keepTemplate(labels->at(0));
        for (int k = 1; k < hints->size(); ++k) {
            const ExerciseGame::HintLabel& hint = hints->at(k);
            m_hintRows[r].hints.append({hint.caption, hint.left, hint.width});
            EventLabel* label = labels->at(k);
            label->Tag = hint.tag;
            setForeColor(label, hint.color);
            setShown(label, hint.shown);
        }
    }
    m_hintStep = QString::number(game.exercise().HintPos);
    m_mainAreaNeed = game.AreaNeed();
    // Rows of more lines than the question area holds take more of the right panel, and rows
    // that give way to the exercise area's need give some back.
    if (PlaceHintRows() != m_hintRowsHeight || m_mainAreaNeed != m_mainAreaNeedLaidOut)
        ReSizeRight(0, 0);
}

double frmMain::PlaceHintRows() {
    const QRectF right = TwipsGeometry(picRight);
    const double barWidth = PixelsToTwips(vsbHintRow[0]->sizeHint().width());
    const HintPlanInput input{m_hintRows[0], m_hintRows[1], right.width(),
                              MainLayout::HintRoom(right.height(), TwipsGeometry(picMainArea).y(),
                                                   TwipsGeometry(picHint).y(), m_mainAreaNeed)};
    const bool newPlan = input != m_hintPlanFor;
    if (newPlan) {
        m_hintPlan =
            HintRowsLayout::Fit(input.upper, input.lower, input.width, input.room, barWidth, m_measure.hint);
        m_hintPlanFor = input;
    }
    const HintRowsLayout::Plan& plan = m_hintPlan;
    // A new plan and a new step bring the current step's hints into sight; else the bands stay as
    // the learner scrolled them.
    const bool follow = newPlan || m_hintStep != m_hintStepShown;
    m_hintStepShown = m_hintStep;
    const std::pair<QVector<EventLabel*>*, const QVector<HintRowsLayout::Label>*> rows[] = {
        {&lblHintU, &plan.upper}, {&lblHintD, &plan.lower}};
    double bandTop = 0;
    for (int r = 0; r < 2; ++r) {
        const auto& [labels, places] = rows[r];
        const HintRowsLayout::Band& band = plan.bands[r];
        bandTop += band.above;
        SetTwipsGeometry(picHintRow[r], QRectF(0, bandTop, right.width(), band.shown));
        // The caption stays beside the band's first line, whichever line stands there.
        MoveTwips(imgHintCap[r], TwipsGeometry(imgHintCap[r]).x(), bandTop + HintRowsLayout::kCaptionRaise);
        bandTop += band.shown;
        // The band scrolls a line at a time, each turn of the wheel a line.
        QScrollBar* bar = vsbHintRow[r];
        {
            const QSignalBlocker quiet(bar);
            bar->setRange(0, HintRowsLayout::LastLine(band));
            bar->setPageStep(1);
            if (follow) {
                // The lower row's tags tell the step; the upper hint in the same place goes with it.
                QRectF step;
                for (int k = 1; k < lblHintD.size() && k <= places->size(); ++k)
                    if (lblHintD[k]->Tag == m_hintStep && !places->at(k - 1).text.isEmpty())
                        step |= QRectF(places->at(k - 1).at, places->at(k - 1).size);
                if (!step.isNull())
                    bar->setValue(HintRowsLayout::LineShowing(band, newPlan ? 0 : bar->value(), step.top(),
                                                              step.bottom()));
                else if (newPlan)
                    bar->setValue(0);
            }
        }
        bar->setVisible(bar->maximum() > 0);
        SetTwipsGeometry(bar, QRectF(right.width() - barWidth, 0, barWidth, band.shown));
        const double offset = band.top + HintRowsLayout::Offset(band, bar->value());
        for (int k = 1; k < labels->size() && k <= places->size(); ++k) {
            const HintRowsLayout::Label& place = places->at(k - 1);
            EventLabel* label = labels->at(k);
            setFontSize(label, plan.points);
            setText(label, place.text);
            placeTwips(label, QRectF(place.at - QPointF(0, offset), place.size));
        }
    }
    return plan.shown();
}

void frmMain::DrawTime(const ExerciseGame& game) {
    lblTimer->setText(mdlCommon::FormatSeconds(game.exercise().TimeLeft));
    const QRectF inner = TwipsGeometry(imgTimeProgressInner);
    ResizeTwips(imgTimeProgressInner, game.TimeBarWidth(TwipsGeometry(picTimeProgress).width()),
                inner.height());
    // The time shows at once, as the tick counts it.
    lblTimer->repaint();
    picTimeProgress->repaint();
}

void frmMain::ShowTimeLimit(qint16 seconds) {
    lblTimer->setText(mdlCommon::FormatSeconds(seconds));
    const QRectF inner = TwipsGeometry(imgTimeProgressInner);
    SetTwipsGeometry(imgTimeProgressInner,
                     QRectF(0, inner.y(), TwipsGeometry(picTimeProgress).width(), inner.height()));
}

ExerciseGame::Places frmMain::ExercisePlaces() const {
    const QRectF area = TwipsGeometry(picMainArea);
    const auto rowStart = [](const EventLabel* caption) {
        const QRectF place = TwipsGeometry(caption);
        return place.left() + place.width() + 50;
    };
    ExerciseGame::Places places;
    places.areaWidth = area.width();
    places.areaHeight = area.height();
    places.upperHintLeft = rowStart(imgHintCap[0]);
    places.lowerHintLeft = rowStart(imgHintCap[1]);
    return places;
}
