#include "ExerciseGame.h"

#include "BlockRows.h"
#include "Rounding.h"
#include "SetupSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>

using platform::roundHalfEven;

namespace {

using BlockRows::kShapeMargin;
// A label's step to the next one in a row, and the first row's place: the reshuffle's spacing.
constexpr double kWordGap = BlockRows::kRoomy.wordGap;
constexpr double kFirstRowTop = BlockRows::kRoomy.top;
constexpr double kFirstRowLeft = 200;
// Hidden blocks: the shape is this much wider than the widest word.
constexpr double kHiddenBlockExtra = 200;
// The reshuffle's limits: places in its order and rows.
constexpr int kMaxPlaces = 100;
constexpr int kMaxRows = 20;
// Falling words: the row's top, the top the blocks rise to, and the step after the last right word.
constexpr double kFallingRowTop = 100;
constexpr double kTopLine = 80;
constexpr double kLiftStep = -150;
constexpr double kMaxGap = 800;
constexpr double kMinLeft = BlockRows::kSideRoom;
// Rows of blocks in a small area take smaller fonts, down to this one.
constexpr double kSmallestSize = 8;
// Falling words have at least this far to fall below the rows kept for the sentence: some ten
// seconds for one row at the default speed, and for rows room enough that the words waiting above
// come in while the learner needs them.
constexpr double kLeastFall = 1500;

// Words split at single blanks; an empty text has none.
QStringList splitWords(const QString& text) {
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(' '));
}

QString withoutBlanks(QString text) {
    return text.remove(QLatin1Char(' '));
}

bool isStop(const QString& word) {
    return word == QLatin1String(".") || word == QLatin1String(",");
}

// A falling word's size at the row's size: a stop is written larger, to be seen.
double fallingWordSize(const QString& word, double rowSize) {
    return isStop(word) ? 20 : rowSize;
}

// A word of punctuation marks alone sticks to the word before it in the answer ("here.", "live?").
bool isPunctuationOnly(const QString& word) {
    static const QString marks = QStringLiteral(".,'?!;:");
    return !word.isEmpty() &&
           std::all_of(word.begin(), word.end(), [](QChar c) { return marks.contains(c); });
}

// A font size by the number of characters of the words: the first size whose limit the count is
// below, else the last size.
struct SizeStep {
    qsizetype below;
    double size;
};

double sizeFor(qsizetype characters, std::initializer_list<SizeStep> steps, double otherwise) {
    for (const SizeStep& step : steps)
        if (characters < step.below)
            return step.size;
    return otherwise;
}

// The falling row's words and the solved sentence.
double fallingFontSize(qsizetype characters) {
    return sizeFor(characters, {{20, 18}, {30, 16}, {55, 14}}, 12);
}

double sentenceFontSize(qsizetype characters) {
    return sizeFor(characters, {{20, 18}, {30, 16}, {40, 14}, {55, 11}}, 9);
}

// Where a row of words of this total width starts across the area, and the gap between its words:
// centred (shifted left by leftShift), the gap at most kMaxGap, the row at least kMinLeft from the
// area's left edge. The width is the sum of the labels' own widths, so that the row is as wide as
// planned. A row too wide for the area even so has its gap narrowed until it ends kMinLeft before
// the right edge, though never below the tight gap, at which the row is centred; nothing when the
// words do not fit one row even so, so that no word covers another.
struct RowStart {
    double gap;
    double left;
};

std::optional<RowStart> centredRow(double areaWidth, double rowWidth, int words, double gapReserve,
                                   double leftShift) {
    double gap = static_cast<double>(roundHalfEven((areaWidth - (rowWidth + gapReserve)) / (words + 4)));
    gap = std::min(gap, kMaxGap);
    const double left =
        std::max(((areaWidth - (rowWidth + 1000)) - (words - 1) * gap) / 2 - leftShift, kMinLeft);
    const double overrun = left + rowWidth + (words - 1) * gap - (areaWidth - kMinLeft);
    if (overrun > 0 && words > 1)
        gap -= std::ceil(overrun / (words - 1));
    if (words < 2 || gap >= BlockRows::kTight.wordGap)
        return RowStart{gap, left};
    const double tight = rowWidth + (words - 1) * BlockRows::kTight.wordGap;
    if (tight > areaWidth - 2 * kMinLeft)
        return std::nullopt;
    return RowStart{BlockRows::kTight.wordGap, (areaWidth - tight) / 2};
}

double sumOf(const QVector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// The one row of falling words, as wide as the labels' widths, in an area that wide.
std::optional<RowStart> fallingRow(double areaWidth, const QVector<double>& widths) {
    return centredRow(areaWidth, sumOf(widths), static_cast<int>(widths.size()), 1500, 200);
}

} // namespace

ExerciseGame::ExerciseGame(ExerciseState& exercise, const SetupSettings& settings,
                           std::function<double()> draw, TextMeasure measure)
    : m_exercise(exercise), m_settings(settings), m_draw(std::move(draw)), m_measure(std::move(measure)) {
    Block element0;
    element0.label = QRectF(kFirstRowLeft, kFirstRowTop, 0, LineHeight());
    blocks.append(element0);
    upperHints.append(HintLabel());
    lowerHints.append(HintLabel());
}

double ExerciseGame::LineHeight() const {
    return m_measure.word(QString(), blocks.isEmpty() ? 18 : blocks[0].fontSize).height();
}

ExerciseGame::Block& ExerciseGame::LoadBlock(int index) {
    while (blocks.size() <= index) {
        Block block = blocks[0];
        block.caption.clear();
        block.tag.clear();
        block.shapeTag.clear();
        block.labelShown = block.shapeShown = false;
        blocks.append(block);
    }
    return blocks[index];
}

ExerciseGame::HintLabel& ExerciseGame::LoadHint(QVector<HintLabel>& row, int index) {
    while (row.size() <= index) {
        HintLabel label = row[0];
        label.caption.clear();
        label.tag.clear();
        label.width = 0;
        label.shown = false;
        row.append(label);
    }
    return row[index];
}

void ExerciseGame::SetCaption(Block& block, const QString& caption) {
    block.caption = caption;
    if (block.autoSize)
        block.label.setSize(m_measure.word(caption, block.fontSize));
}

void ExerciseGame::SetFontSize(Block& block, double points) {
    block.fontSize = points;
    if (block.autoSize)
        block.label.setSize(m_measure.word(block.caption, points));
}

void ExerciseGame::SetHintCaption(HintLabel& label, const QString& caption) {
    label.caption = caption;
    label.width = m_measure.hint(caption, HintRowsLayout::kDesignPoints).width();
}

void ExerciseGame::HideAll(bool holdHints) {
    for (Block& block : blocks) {
        block.labelShown = block.shapeShown = false;
        SetCaption(block, QString());
    }
    if (holdHints)
        return;
    for (QVector<HintLabel>* row : {&upperHints, &lowerHints})
        for (HintLabel& label : *row) {
            label.shown = false;
            SetHintCaption(label, QString());
        }
}

QStringList ExerciseGame::BlockList(const QString& bombs, const QString& sentence) {
    QStringList parts;
    for (const QString& part : {bombs, sentence})
        if (!part.isEmpty())
            parts << part;
    return splitWords(parts.join(QLatin1Char(' ')));
}

void ExerciseGame::Shuffle(QStringList& list) {
    for (qsizetype i = list.size() - 1; i >= 1; --i)
        for (qsizetype j = 0; j < i; ++j)
            if (roundHalfEven(m_draw() * 10) % 2 == 0)
                list.swapItemsAt(j, j + 1);
}

bool ExerciseGame::Build(Mode mode, bool preview, const QuestionRecord& question) {
    const bool playable = Prepare(mode, preview, question);
    LayOut(mode, preview);
    return playable;
}

bool ExerciseGame::Prepare(Mode mode, bool preview, const QuestionRecord& question) {
    m_complete = false;
    m_fallTop = kTopLine;
    m_pace = 1;
    m_sentencePlaces.clear();
    m_exercise.AnswerSentence = question.sentence;
    m_exercise.AnswerWords = splitWords(question.sentence);
    m_list = BlockList(question.bombs, question.sentence);
    m_exercise.WordCount = static_cast<qint16>(m_list.size());
    Shuffle(m_list);
    // A sentence without words gives nothing to play: its distractors alone make no game.
    m_playable = !m_exercise.AnswerWords.isEmpty();
    m_areaNeed = m_playable ? NeededHeight(mode, m_list) : 0;

    m_exercise.HintFlashOn = !question.hints.isEmpty();
    if (m_exercise.HintFlashOn)
        BuildHints(question);
    if (!preview) {
        m_exercise.AnswerPos = 1;
        if (mode != FallingWords)
            m_exercise.ShuffleTicks = 0;
    }
    return m_playable;
}

void ExerciseGame::LayOut(Mode mode, bool preview) {
    if (!preview && m_playable) {
        // A mark left by an abandoned game must not act on the blocks of this one.
        for (Block& block : blocks)
            block.shapeTag.clear();
        if (mode == FallingWords)
            LayOutFallingRow(m_list);
        else
            LayOutRows(mode, m_list);
    }
    if (mode != FallingWords)
        ReArrabgeObjects();
}

void ExerciseGame::MakeBlock(Mode mode, int index, const QString& text, double left, double top,
                             double widest) {
    Block& block = LoadBlock(index);
    SetCaption(block, text);
    block.label.moveTo(left, top);
    block.labelShown = true;
    block.foreColor = mode == HiddenBlocks ? m_settings.BlockColor : White;
    block.tag.clear();
    block.shape = block.label.adjusted(-kShapeMargin, -kShapeMargin, kShapeMargin, kShapeMargin);
    block.shapeShown = true;
    block.shapeColor = m_settings.BlockColor;
    if (mode == HiddenBlocks) {
        // Every hidden block is as wide as the widest word, so that no width gives a word away.
        block.shape.setWidth(widest + kHiddenBlockExtra);
        block.autoSize = false;
        block.label.setWidth(block.shape.width() - 2 * kShapeMargin);
    }
}

QVector<double> ExerciseGame::FallingWidths(const QStringList& words, double rowSize) const {
    QVector<double> widths;
    for (const QString& word : words)
        widths.append(m_measure.word(word, fallingWordSize(word, rowSize)).width());
    return widths;
}

void ExerciseGame::LayOutFallingRow(const QStringList& list) {
    const double size = fallingFontSize(list.join(QString()).size());
    // Every block of the row is as high as its words: a stop written larger keeps the row's height.
    const double height = m_measure.word(QString(), size).height();
    const int count = static_cast<int>(list.size());
    QVector<int> indexes;
    QVector<double> widths;
    for (int i = 1; i <= count; ++i) {
        Block& block = LoadBlock(i);
        block.autoSize = true;
        block.fontSize = fallingWordSize(list[i - 1], size);
        MakeBlock(FallingWords, i, list[i - 1], 0, kFallingRowTop, 0);
        block.label.setHeight(height);
        indexes.append(i);
        widths.append(block.label.width());
    }
    if (const std::optional<RowStart> start = fallingRow(places.areaWidth, widths)) {
        PlaceInRow(indexes, widths, start->left, start->gap, kFallingRowTop);
        return;
    }
    LayOutFallingRows(indexes, list, size);
}

double ExerciseGame::NeededHeight(Mode mode, const QStringList& list) const {
    const double line = m_measure.word(QString(), kSmallestSize).height();
    if (mode != FallingWords)
        return BlockRows::Height(TightRows(mode, list, kSmallestSize).rows, line, BlockRows::kTight);
    // One row: the row and the fall below it.
    const double size = fallingFontSize(list.join(QString()).size());
    if (fallingRow(places.areaWidth, FallingWidths(list, size)))
        return kFallingRowTop + m_measure.word(QString(), size).height() + kLeastFall;
    // Rows at the smallest size: the rows kept for the sentence, and below them a row of falling
    // words and the fall.
    const auto sentenceRows =
        static_cast<int>(BlockRows::Wrap(FallingWidths(m_exercise.AnswerWords, kSmallestSize),
                                         places.areaWidth - 2 * kMinLeft, BlockRows::kTight.wordGap)
                             .size());
    return kFallingRowTop + sentenceRows * (line + BlockRows::kTight.rowGap) + line + kLeastFall;
}

void ExerciseGame::LayOutFallingRows(const QVector<int>& indexes, const QStringList& list, double points) {
    const double room = places.areaWidth - 2 * kMinLeft;
    for (double size = points;; --size) {
        const double height = m_measure.word(QString(), size).height();
        QVector<double> widths;
        for (const int i : indexes) {
            SetFontSize(blocks[i], fallingWordSize(list[i - 1], size));
            blocks[i].label.setHeight(height);
            widths.append(blocks[i].label.width());
        }
        const QVector<double> sentenceWidths = FallingWidths(m_exercise.AnswerWords, size);
        // Past this top a block has left the area: the game is lost.
        const double bottomTop = places.areaHeight - height;
        for (const BlockRows::Spacing& spacing : {BlockRows::kRoomy, BlockRows::kTight}) {
            const double pitch = height + spacing.rowGap;
            const QVector<QVector<int>> sentenceRows = BlockRows::Wrap(sentenceWidths, room, spacing.wordGap);
            const QVector<QVector<int>> rows = BlockRows::Wrap(widths, room, spacing.wordGap);
            const double fallTop = kFallingRowTop + sentenceRows.size() * pitch;
            // Each row in the area, the lowest still a row's step above the bottom.
            const int inArea =
                std::clamp(static_cast<int>(std::floor((bottomTop - pitch - fallTop) / pitch)) + 1, 1,
                           static_cast<int>(rows.size()));
            const bool last = size <= kSmallestSize && spacing.wordGap == BlockRows::kTight.wordGap;
            if (inArea < rows.size() && !last)
                continue;

            m_fallTop = fallTop;
            m_sentencePlaces.clear();
            const QVector<double> sentenceLefts =
                BlockRows::CentredLefts(sentenceWidths, sentenceRows, places.areaWidth, spacing.wordGap);
            for (int r = 0; r < sentenceRows.size(); ++r)
                for (const int k : sentenceRows[r])
                    m_sentencePlaces.append(QPointF(sentenceLefts[k], kFallingRowTop + r * pitch));
            // The rows beyond the area's room wait above it, wholly out of sight, the next one
            // lowest.
            const QVector<double> lefts =
                BlockRows::CentredLefts(widths, rows, places.areaWidth, spacing.wordGap);
            for (int r = 0; r < rows.size(); ++r) {
                const double top =
                    r < inArea ? fallTop + r * pitch : -(r - inArea + 1) * pitch - kShapeMargin;
                for (const int k : rows[r])
                    PlaceBlock(blocks[indexes[k]], lefts[k], top);
            }
            // The lowest row takes as long to reach the bottom as one row at the top would.
            const double oneRow = bottomTop - kFallingRowTop;
            const double lowest = fallTop + (inArea - 1) * pitch;
            if (oneRow > 0 && lowest < bottomTop)
                m_pace = std::min(1.0, (bottomTop - lowest) / oneRow);
            return;
        }
    }
}

void ExerciseGame::PlaceBlock(Block& block, double left, double top) {
    block.label.moveTo(left, top);
    block.shape = block.label.adjusted(-kShapeMargin, -kShapeMargin, kShapeMargin, kShapeMargin);
}

void ExerciseGame::PlaceInRow(const QVector<int>& indexes, const QVector<double>& widths, double left,
                              double gap, double top) {
    for (int k = 0; k < indexes.size(); ++k) {
        PlaceBlock(blocks[indexes[k]], left, top);
        left += widths[k] + gap;
    }
}

void ExerciseGame::PlaceInRows(const QVector<int>& indexes, const QVector<double>& widths,
                               const QVector<QVector<int>>& rows, double gap, double top, double rowStep) {
    const QVector<double> lefts = BlockRows::CentredLefts(widths, rows, places.areaWidth, gap);
    for (const QVector<int>& row : rows) {
        for (const int k : row)
            PlaceBlock(blocks[indexes[k]], lefts[k], top);
        top += rowStep;
    }
}

void ExerciseGame::LayOutRows(Mode mode, const QStringList& list) {
    const double size = RowsFontSize(mode, list);
    double widest = 0;
    if (mode == HiddenBlocks)
        for (const QString& text : list)
            widest = std::max(widest, m_measure.word(text, size).width());
    double x = kFirstRowLeft;
    double y = kFirstRowTop;
    for (int i = 1; i <= list.size(); ++i) {
        Block& block = LoadBlock(i);
        block.fontSize = size;
        // Sized to the word first, so that its height follows the size; a hidden block's label then
        // takes its shape's width.
        block.autoSize = true;
        MakeBlock(mode, i, list[i - 1], x, y, widest);
        const double width = mode == HiddenBlocks ? block.shape.width() : block.label.width();
        if (x + width + 800 >= places.areaWidth) {
            x = kFirstRowLeft;
            y += blocks[0].label.height() + 400;
        } else {
            x += width + kWordGap;
        }
    }
}

ExerciseGame::TightRowsPlan ExerciseGame::TightRows(Mode mode, const QStringList& list, double size) const {
    const double room = places.areaWidth - 2 * kMinLeft;
    QVector<double> widths;
    for (const QString& text : list)
        widths.append(m_measure.word(text, size).width());
    const double widest = widths.isEmpty() ? 0 : *std::max_element(widths.begin(), widths.end());
    if (mode != HiddenBlocks)
        return {BlockRows::MostRows(widths, room, BlockRows::kTight.wordGap), widest};
    // Hidden blocks are all as wide as the widest word: any order fills the rows alike.
    const double widestLabel = widest + kHiddenBlockExtra - 2 * kShapeMargin;
    widths.fill(widestLabel);
    return {static_cast<int>(BlockRows::Wrap(widths, room, BlockRows::kTight.wordGap).size()), widestLabel};
}

double ExerciseGame::RowsFontSize(Mode mode, const QStringList& list) const {
    // Reshuffled and hidden words are written at 18 points, unless the area cannot hold their tight
    // rows in every order at that size: then at the largest smaller size at which it can. Blocks
    // too many for the reshuffle keep the size of the builder's own rows.
    const double room = places.areaWidth - 2 * kMinLeft;
    double size = 18;
    if (list.size() > kMaxPlaces)
        return size;
    for (; size > kSmallestSize; --size) {
        const TightRowsPlan plan = TightRows(mode, list, size);
        if (plan.widestLabel <= room &&
            BlockRows::FitHeight(plan.rows, m_measure.word(QString(), size).height(), BlockRows::kTight,
                                 places.areaHeight))
            break;
    }
    return size;
}

void ExerciseGame::BuildHints(const QuestionRecord& question) {
    for (int k = 1; k <= question.hints.size(); ++k) {
        const QuestionRecord::Hint& hint = question.hints[k - 1];
        // Each label starts where the one before it ends, the first right of the row's caption.
        // A row switched off in the settings stays hidden, also between games.
        HintLabel& upper = LoadHint(upperHints, k);
        upper.left = k == 1 ? places.upperHintLeft : upperHints[k - 1].left + upperHints[k - 1].width;
        upper.shown = m_settings.ShowTranslation;
        SetHintCaption(upper, hint.group);
        upper.tag = hint.last;
        HintLabel& lower = LoadHint(lowerHints, k);
        lower.left = k == 1 ? places.lowerHintLeft : lowerHints[k - 1].left + lowerHints[k - 1].width;
        lower.shown = m_settings.ShowHint;
        SetHintCaption(lower, hint.part.value_or(QString()));
        lower.tag = hint.order;
    }
    ResetHintColor();
    m_exercise.HintPos = 1;
    NextHintWord();

    // The lower row shows the sentence parts in the order the sentence is built.
    double x = places.lowerHintLeft;
    for (const int i : question.showOrder) {
        const std::optional<QString>& part = question.hints[i].part;
        if (!part)
            continue;
        for (HintLabel& label : lowerHints)
            if (label.caption == *part) {
                label.left = x;
                x += label.width;
            }
    }
}

void ExerciseGame::NextHintWord() {
    const QString step = QString::number(m_exercise.HintPos);
    for (int i = 0; i < lowerHints.size(); ++i) {
        if (lowerHints[i].tag != step)
            continue;
        m_exercise.HintWord = i < upperHints.size() ? upperHints[i].tag : QString();
        if (!m_exercise.HintWord.isEmpty())
            break;
    }
}

bool ExerciseGame::AllChosen() const {
    for (int i = 1; i <= m_exercise.WordCount; ++i)
        if (i >= blocks.size() || blocks[i].tag != Chosen)
            return false;
    return true;
}

ExerciseGame::Outcome ExerciseGame::TimedOutcome() const {
    // A sentence completed in time is won, also when this tick used the last second.
    if (AllChosen())
        return Outcome::Won;
    if (m_exercise.TimeLeft < 1 && m_exercise.WordCount >= 1)
        return Outcome::Lost;
    return Outcome::Playing;
}

ExerciseGame::Outcome ExerciseGame::FallTick() {
    const bool inRows = !m_sentencePlaces.isEmpty();
    // In rows, the chosen words rest in their places already: the complete sentence is won.
    if (inRows && m_complete)
        return Outcome::Won;
    bool allAtTop = true;
    QVector<int> waiting;
    const int count = std::min<int>(m_exercise.WordCount, static_cast<int>(blocks.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        Block& block = blocks[i];
        const bool chosen = block.tag == Chosen;
        if (inRows && chosen)
            continue;
        // Unchosen words mostly fall, now and then rise; chosen ones rise to the top line.
        double step = -20;
        if (!chosen) {
            step = static_cast<double>(roundHalfEven(20 * m_draw()) + 1);
            if (roundHalfEven(50 * m_draw()) > 40)
                step = -step;
        }
        // The sentence is complete: every block rises to the top line, and the game is won there.
        if (m_complete)
            step = kLiftStep;
        const double was = block.label.top();
        if (was < 0 && inRows) {
            // It waits above the area: it comes in once the words in the area have moved.
            waiting.append(i);
            allAtTop = false;
            continue;
        }
        double top = was + (5 + step) * m_pace;
        if (was >= m_fallTop)
            top = std::max(top, m_fallTop);
        // A word in play never moves onto another's face (the rows of a long sentence fall at random
        // steps): it waits where it is.
        if (!chosen && top != was && CoversAWordInPlay(i, top))
            top = was;
        block.label.moveTop(top);
        if (top != m_fallTop)
            allAtTop = false;
        block.companionTop = top + 20;
        block.shape.moveTop(top - kShapeMargin);
        if (top > places.areaHeight - block.label.height())
            return Outcome::Lost;
    }
    // Words waiting above the area come in at the top of the falling words in the order the learner
    // needs them, each as soon as there is room for it there, as near its own place as the room lies.
    // None takes the room of a word needed sooner: that one would wait while the words after it fall.
    for (const int i : InOrderOfNeed(waiting)) {
        const std::optional<double> left = RoomAt(i, m_fallTop);
        if (!left)
            break;
        PlaceBlock(blocks[i], *left, m_fallTop);
        blocks[i].companionTop = m_fallTop + 20;
    }
    // Unchosen words that merely stand at the top line do not win.
    return allAtTop && m_complete && AllChosen() ? Outcome::Won : Outcome::Playing;
}

QVector<int> ExerciseGame::InOrderOfNeed(const QVector<int>& waiting) const {
    if (waiting.isEmpty())
        return waiting;
    // Each word in play stands for the first place of its word in what the sentence still needs
    // that no word before it stands for, the words in the area first. A word that stands for none
    // (a distractor) comes in after the waiting word before it in the shuffled list.
    const QStringList needed = m_exercise.AnswerWords.mid(m_exercise.AnswerPos - 1);
    QVector<bool> claimed(needed.size(), false);
    const auto claim = [&](int i) -> std::optional<int> {
        for (int p = 0; p < needed.size(); ++p)
            if (!claimed[p] && needed[p] == blocks[i].caption) {
                claimed[p] = true;
                return p;
            }
        return std::nullopt;
    };
    const int count = std::min<int>(m_exercise.WordCount, static_cast<int>(blocks.size()) - 1);
    for (int i = 1; i <= count; ++i)
        if (blocks[i].tag != Chosen && !waiting.contains(i))
            claim(i);
    QVector<std::pair<int, int>> ranked;
    int before = -1;
    for (const int i : waiting) {
        before = claim(i).value_or(before);
        ranked.append({before, i});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QVector<int> order;
    for (const auto& [rank, i] : ranked)
        order.append(i);
    return order;
}

bool ExerciseGame::CoversAWordInPlay(int index, double top) const {
    const QRectF shape = blocks[index].shape.translated(0, top - blocks[index].label.top());
    for (int j = 1; j <= m_exercise.WordCount && j < blocks.size(); ++j) {
        const Block& other = blocks[j];
        if (j != index && other.tag != Chosen && other.shapeShown && shape.intersects(other.shape))
            return true;
    }
    return false;
}

std::optional<double> ExerciseGame::RoomAt(int index, double top) const {
    const QRectF& shape = blocks[index].shape;
    // Faces stand apart as in tight rows, and inside the area's width.
    constexpr double apart = BlockRows::kTight.wordGap - 2 * kShapeMargin;
    const double leftmost = kMinLeft - kShapeMargin;
    const double rightmost = places.areaWidth - kMinLeft + kShapeMargin - shape.width();
    if (rightmost < leftmost)
        return std::nullopt;
    const double shapeTop = top - kShapeMargin;
    QVector<std::pair<double, double>> taken;
    for (int j = 1; j <= m_exercise.WordCount && j < blocks.size(); ++j) {
        const Block& other = blocks[j];
        if (j != index && other.tag != Chosen && other.shapeShown &&
            other.shape.top() < shapeTop + shape.height() + apart && other.shape.bottom() > shapeTop - apart)
            taken.append({other.shape.left() - apart, other.shape.right() + apart});
    }
    // The shape's own place, or one touching the room another face leaves, whichever is free and
    // nearest to its own.
    const double own = shape.left();
    QVector<double> candidates = {std::clamp(own, leftmost, rightmost)};
    for (const auto& [from, to] : taken)
        candidates << from - shape.width() << to;
    std::optional<double> best;
    for (const double x : candidates) {
        const bool free = x >= leftmost && x <= rightmost &&
                          std::none_of(taken.begin(), taken.end(), [&](const std::pair<double, double>& t) {
                              return x < t.second && x + shape.width() > t.first;
                          });
        if (free && (!best || std::abs(x - own) < std::abs(*best - own)))
            best = x;
    }
    if (!best)
        return std::nullopt;
    return *best + kShapeMargin;
}

bool ExerciseGame::ReshuffleTick() {
    --m_exercise.TimeLeft;
    if (++m_exercise.ShuffleTicks != 3)
        return false;
    m_exercise.ShuffleTicks = 0;
    return true;
}

ExerciseGame::Outcome ExerciseGame::HiddenTick() {
    --m_exercise.TimeLeft;
    for (Block& block : blocks) {
        if (block.shapeTag.isEmpty())
            continue;
        if (block.shapeTag == Cleared) {
            block.labelShown = block.shapeShown = false;
            block.shapeTag.clear();
            continue;
        }
        // A revealed word counts down to its hiding.
        block.shapeTag = QString::number(block.shapeTag.toInt() - 1);
        if (block.shapeTag == QLatin1String("0")) {
            block.foreColor = m_settings.BlockColor;
            block.shapeTag.clear();
        }
    }
    return TimedOutcome();
}

double ExerciseGame::TimeBarWidth(double frameWidth) const {
    if (m_exercise.TimeTotal <= 0)
        return 0;
    return std::clamp(m_exercise.TimeLeft / static_cast<double>(m_exercise.TimeTotal) * frameWidth, 0.0,
                      frameWidth);
}

ExerciseGame::Choice ExerciseGame::Choose(Mode mode, int index, QString& answer) {
    if (index < 1 || index >= blocks.size() || blocks[index].tag == Chosen)
        return Choice::Ignored;
    // Every word of the sentence is chosen already: there is nothing to compare with.
    if (m_exercise.AnswerPos < 1 || m_exercise.AnswerPos > m_exercise.AnswerWords.size())
        return Choice::Ignored;
    Block& block = blocks[index];
    const QString word = block.caption;

    // The hint word ends its step, right or wrong.
    if (word == m_exercise.HintWord) {
        ResetHintColor();
        ++m_exercise.HintPos;
        NextHintWord();
    }

    const QString expected = m_exercise.AnswerWords[m_exercise.AnswerPos - 1];
    if (word != expected)
        return Choice::Wrong;
    if (mode == FallingWords) {
        block.shapeColor = ChosenGrey;
        // In rows, the word goes at once to its place in the sentence being built, where no falling
        // word comes.
        if (!m_sentencePlaces.isEmpty()) {
            const QPointF place = m_sentencePlaces[m_exercise.AnswerPos - 1];
            PlaceBlock(block, place.x(), place.y());
            block.companionTop = place.y() + 20;
            block.foreColor = ChosenText;
        }
    }
    block.tag = Chosen;
    if (!isPunctuationOnly(expected))
        answer += QLatin1Char(' ');
    answer += expected;
    ++m_exercise.AnswerPos;
    if (mode == ReshuffledWords) {
        block.shapeShown = false;
        ReArrabgeObjects();
    } else if (mode == HiddenBlocks) {
        block.foreColor = Yellow;
        block.shapeTag = Cleared;
    }

    if (withoutBlanks(answer) != withoutBlanks(m_exercise.AnswerSentence))
        return Choice::Right;
    // Distractors left over can no longer be chosen.
    for (int i = 1; i <= m_exercise.WordCount && i < blocks.size(); ++i)
        blocks[i].tag = Chosen;
    ResetHintColor();
    m_complete = true;
    return Choice::Completed;
}

void ExerciseGame::Recolour(Mode mode) {
    for (int i = 1; i < blocks.size(); ++i) {
        Block& block = blocks[i];
        if (block.tag == Chosen)
            continue;
        block.shapeColor = m_settings.BlockColor;
        if (mode == HiddenBlocks && block.shapeTag.isEmpty())
            block.foreColor = m_settings.BlockColor;
    }
}

void ExerciseGame::Reveal(int index) {
    if (index < 1 || index >= blocks.size() || blocks[index].tag == Chosen)
        return;
    blocks[index].foreColor = White;
    blocks[index].shapeTag = Revealed;
}

bool ExerciseGame::ReArrabgeObjects() {
    const int count = m_exercise.WordCount;
    if (count > kMaxPlaces)
        return false;
    QVector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i + 1;
    for (int k = count; k >= 2; --k)
        for (int j = 1; j <= k - 1; ++j)
            if (roundHalfEven(m_draw() * 10) % 2 == 0)
                order.swapItemsAt(j - 1, j);

    // Row plan: a row closes with the block that takes its width past the limit, unless that block
    // would take the centred row past the area's edges: then it opens the next row. Blocks not made
    // yet (a preview) take no place.
    std::array<int, kMaxRows + 2> first{};
    std::array<double, kMaxRows + 2> left{};
    const double limit = places.areaWidth - 2500;
    const double room = places.areaWidth - 2 * kShapeMargin;
    double x = 0;
    int row = 1;
    for (const int b : order) {
        if (b >= blocks.size())
            continue;
        if (x == 0) {
            if (row > kMaxRows)
                return false;
            first[row] = b;
        }
        if (blocks[b].tag == Chosen)
            continue;
        const double step = blocks[b].label.width() + kWordGap;
        if (x != 0 && x + step > room) {
            left[row] = (places.areaWidth - x) / 2;
            if (++row > kMaxRows)
                return false;
            first[row] = b;
            x = 0;
        }
        x += step;
        if (x > limit) {
            left[row] = (places.areaWidth - x) / 2;
            x = 0;
            ++row;
        }
    }
    if (x != 0)
        left[row] = (places.areaWidth - x) / 2;

    // Placement: each row centred, each further row lower by its first label's height + the gap.
    QVector<int> placed;
    QVector<QPointF> at;
    row = 1;
    x = left[1];
    double y = kFirstRowTop;
    for (const int b : order) {
        if (b >= blocks.size())
            continue;
        Block& block = blocks[b];
        if (block.tag == Chosen) {
            block.labelShown = false;
            continue;
        }
        if (row <= kMaxRows && first[row] == b) {
            x = left[row];
            if (row != 1)
                y += block.label.height() + kWordGap;
            ++row;
        }
        placed.append(b);
        at.append({x, y});
        x += block.label.width() + kWordGap;
    }
    // Rows that run out of the area give way to rows across its whole width, and then to tight ones.
    if (!InsideArea(placed, at))
        at = CompactRows(placed);
    for (int k = 0; k < placed.size(); ++k)
        PlaceBlock(blocks[placed[k]], at[k].x(), at[k].y());
    return true;
}

bool ExerciseGame::InsideArea(const QVector<int>& indexes, const QVector<QPointF>& at) const {
    const QRectF area(0, 0, places.areaWidth, places.areaHeight);
    for (int k = 0; k < indexes.size(); ++k) {
        const QRectF label(at[k], blocks[indexes[k]].label.size());
        if (!area.contains(label.adjusted(-kShapeMargin, -kShapeMargin, kShapeMargin, kShapeMargin)))
            return false;
    }
    return true;
}

QVector<QPointF> ExerciseGame::CompactRows(const QVector<int>& indexes) const {
    QVector<double> widths;
    double height = 0;
    for (const int b : indexes) {
        widths.append(blocks[b].label.width());
        height = std::max(height, blocks[b].label.height());
    }
    QVector<QPointF> at(indexes.size());
    for (const BlockRows::Spacing& spacing : {BlockRows::kRoomy, BlockRows::kTight}) {
        const QVector<QVector<int>> rows =
            BlockRows::Wrap(widths, places.areaWidth - 2 * kMinLeft, spacing.wordGap);
        const QVector<double> lefts =
            BlockRows::CentredLefts(widths, rows, places.areaWidth, spacing.wordGap);
        for (int r = 0; r < rows.size(); ++r)
            for (const int k : rows[r])
                at[k] = QPointF(lefts[k], spacing.top + r * (height + spacing.rowGap));
        if (BlockRows::FitHeight(static_cast<int>(rows.size()), height, spacing, places.areaHeight))
            break;
    }
    return at;
}

void ExerciseGame::ReGamePosition() {
    HideAll(false);
    m_exercise.AnswerWords = splitWords(m_exercise.AnswerSentence);
    const int count = static_cast<int>(m_exercise.AnswerWords.size());
    m_exercise.WordCount = static_cast<qint16>(count);
    // Every word is shown now, each block in its own word's width (also after the hidden blocks,
    // whose one width for all would make the rows longer), and every block at the row's height.
    QVector<int> indexes;
    for (int i = 1; i <= count; ++i) {
        Block& block = LoadBlock(i);
        block.autoSize = true;
        block.labelShown = block.shapeShown = true;
        block.foreColor = White;
        block.shapeColor = m_settings.BlockColor;
        SetCaption(block, m_exercise.AnswerWords[i - 1]);
        indexes.append(i);
    }
    // One row when the sentence fits one; else it goes on in the rows below, tight ones when the
    // area is low, and a smaller font only when even those do not fit.
    const double room = places.areaWidth - 2 * kMinLeft;
    for (double size = sentenceFontSize(withoutBlanks(m_exercise.AnswerSentence).size());; --size) {
        QVector<double> widths;
        for (const int i : indexes) {
            SetFontSize(blocks[i], size);
            widths.append(blocks[i].label.width());
        }
        const double height = m_measure.word(QString(), size).height();
        if (const std::optional<RowStart> start =
                centredRow(places.areaWidth, sumOf(widths), count, 1000, 0)) {
            PlaceInRow(indexes, widths, start->left, start->gap, kFallingRowTop);
            return;
        }
        for (BlockRows::Spacing spacing : {BlockRows::kRoomy, BlockRows::kTight}) {
            spacing.top = kFallingRowTop;
            const QVector<QVector<int>> rows = BlockRows::Wrap(widths, room, spacing.wordGap);
            const bool fits =
                BlockRows::FitHeight(static_cast<int>(rows.size()), height, spacing, places.areaHeight) &&
                *std::max_element(widths.begin(), widths.end()) <= room;
            if (fits || (size <= kSmallestSize && spacing.wordGap == BlockRows::kTight.wordGap)) {
                PlaceInRows(indexes, widths, rows, spacing.wordGap, kFallingRowTop, height + spacing.rowGap);
                return;
            }
        }
    }
}

void ExerciseGame::ResetHintColor() {
    for (QVector<HintLabel>* row : {&upperHints, &lowerHints})
        for (HintLabel& label : *row)
            label.color = HintGreen;
}

std::array<ExerciseGame::HintRow, 2> ExerciseGame::HintRows() {
    return {HintRow{&upperHints, m_settings.ShowTranslation}, HintRow{&lowerHints, m_settings.ShowHint}};
}

void ExerciseGame::HideSwitchedOffHints() {
    for (const HintRow& row : HintRows())
        if (!row.shown)
            for (HintLabel& label : *row.labels)
                label.shown = false;
}

void ExerciseGame::FlashHints() {
    if (!m_exercise.HintFlashOn)
        return;
    for (const HintRow& row : HintRows()) {
        for (HintLabel& label : *row.labels)
            label.shown = row.shown;
        (*row.labels)[0].shown = false;
    }
    m_exercise.HintFlashColor = m_exercise.HintFlashColor == HintGreen ? HintBlue : HintGreen;
    const QString step = QString::number(m_exercise.HintPos);
    for (int i = 0; i < lowerHints.size(); ++i) {
        if (lowerHints[i].tag != step)
            continue;
        if (m_settings.DynamicOrderHint && i < upperHints.size())
            upperHints[i].color = m_exercise.HintFlashColor;
        if (m_settings.HintFlash)
            lowerHints[i].color = m_exercise.HintFlashColor;
    }
}
