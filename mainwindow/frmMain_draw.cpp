// The exercise in play drawn into the window's controls: the word blocks, the hint rows and the time
// display show what the exercise holds. Only what changed is set, so that a tick moves labels and
// does no more.
#include "BlockShape.h"
#include "HintRowsLayout.h"
#include "Twips.h"
#include "frmMain.h"
#include "mdlCommon.h"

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
    // Each row from its own start, its lines below one another where it runs past the right edge.
    const ExerciseGame::Places starts = ExercisePlaces();
    HintRowsLayout::Row lines[2];
    lines[0].start = starts.upperHintLeft;
    lines[1].start = starts.lowerHintLeft;
    for (int r = 0; r < 2; ++r) {
        for (int k = 1; k < rows[r].second->size(); ++k)
            lines[r].hints.append({rows[r].second->at(k).left, rows[r].second->at(k).width});
    }
    const double lineHeight = TwipsGeometry(lblHintU[0]).height();
    const HintRowsLayout::Plan plan =
        HintRowsLayout::Lay(lines[0], lines[1], TwipsGeometry(picHint).width(), lineHeight);
    // The lower row's caption goes down with it, below the upper row's last line.
    MoveTwips(imgHintCap[1], TwipsGeometry(imgHintCap[1]).x(), plan.lowerTop + HintRowsLayout::kCaptionRaise);
    for (int r = 0; r < 2; ++r) {
        const auto& [labels, hints] = rows[r];
        const QVector<QPointF>& places = r == 0 ? plan.upper : plan.lower;
        while (labels->size() < hints->size())
            loadLabel(*labels, picHint);
        keepTemplate(labels->at(0));
        for (int k = 1; k < hints->size(); ++k) {
            const ExerciseGame::HintLabel& hint = hints->at(k);
            EventLabel* label = labels->at(k);
            setText(label, hint.caption);
            label->Tag = hint.tag;
            setForeColor(label, hint.color);
            placeTwips(label, QRectF(places[k - 1], QSizeF(hint.width, lineHeight)));
            setShown(label, hint.shown);
        }
    }
    // Rows of more lines than the question area holds take more of the right panel.
    if (plan.height != m_hintRowsHeight) {
        m_hintRowsHeight = plan.height;
        if (!picQuizArea->isHidden())
            ReSizeRight(0, 0);
    }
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
