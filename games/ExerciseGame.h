#pragma once

#include "CourseQuestion.h"
#include "ExerciseState.h"
#include "HintRowsLayout.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

struct SetupSettings;

// The exercise in play, apart from any widget: the word blocks and hint labels as the exercise area
// shows them (element 0 of each list is the template a new element starts from and is never
// shown), and the steps that change them: a build, the tick of each mode, a word choice, the
// reshuffle, the success layout and the hint flash. The exercise fields (answer, position, hint
// step, time) live in the record it is given, the learner's settings in the other. Lengths are
// twips; colours 0x00BBGGRR.
class ExerciseGame {
public:
    enum Mode : qint16 { FallingWords = 1, ReshuffledWords = 2, HiddenBlocks = 3 };

    static constexpr qint32 White = 0xFFFFFF;
    static constexpr qint32 Yellow = 0x00FFFF;
    static constexpr qint32 ChosenGrey = 0xC8C8C8;
    // The word of a chosen block resting in the sentence's rows: dark, to read on the grey.
    static constexpr qint32 ChosenText = 0x333333;
    static constexpr qint32 HintGreen = 0x008000;
    static constexpr qint32 HintBlue = 0xFF0000;
    static inline const QString Chosen = QStringLiteral("UP");
    static inline const QString Revealed = QStringLiteral("1");
    static inline const QString Cleared = QStringLiteral("CLEAR");

    // One word block: the label with the word in front of its rounded shape, and a companion label
    // that travels with it unseen.
    struct Block {
        QString caption;
        QString tag;      // Chosen once the word was chosen right or the sentence is complete
        QString shapeTag; // hidden blocks: Revealed until the next tick, Cleared for a right word
        QRectF label;
        QRectF shape;
        double companionTop = 0;
        double fontSize = 18;
        bool autoSize = true; // the label takes the size of its text
        qint32 foreColor = White;
        qint32 shapeColor = 0;
        bool labelShown = false;
        bool shapeShown = false;
    };

    // One label of a hint row; its top is the row's.
    struct HintLabel {
        QString caption;
        QString tag; // upper row: the word that ends the step; lower row: the step number
        double left = 0;
        double width = 0;
        bool shown = false;
        qint32 color = HintGreen;
    };

    // Sizes of texts: a word block's label (bold) and a hint label, at a point size.
    struct TextMeasure {
        std::function<QSizeF(const QString& text, double points)> word;
        HintRowsLayout::Measure hint;
    };

    // Where things are, read afresh from the window before each step.
    struct Places {
        double areaWidth = 0;
        double areaHeight = 0;
        double upperHintLeft = 0; // where each hint row starts
        double lowerHintLeft = 0;
    };

    enum class Outcome { Playing, Won, Lost };
    enum class Choice { Ignored, Right, Completed, Wrong };

    // draw gives the random draws in [0, 1). The records must outlive the game.
    ExerciseGame(ExerciseState& exercise, const SetupSettings& settings, std::function<double()> draw,
                 TextMeasure measure);

    QVector<Block> blocks;
    QVector<HintLabel> upperHints;
    QVector<HintLabel> lowerHints;
    Places places;

    // Hides every block and empties its word; the hint rows too unless they are held. Tags stay.
    void HideAll(bool holdHints);

    // The distractor words, then the sentence's words, split at single blanks.
    static QStringList BlockList(const QString& bombs, const QString& sentence);
    // Swaps neighbours by a coin of the random source, n(n-1)/2 draws.
    void Shuffle(QStringList& list);

    // Builds the question in the mode in the area as places has it: Prepare, then LayOut.
    bool Build(Mode mode, bool preview, const QuestionRecord& question);
    // The first part of a build, over blocks and rows hidden before: the exercise fields, the
    // shuffled block list, the hint rows, and the height the mode needs of the exercise area to be
    // played with this list in an area as wide as places has it. False when its sentence has no
    // word to play.
    bool Prepare(Mode mode, bool preview, const QuestionRecord& question);
    // The second part, in the area as places has it now (the hint rows have taken their place): the
    // blocks of the list (not for a preview) and the pace of falling words. Falling words too many
    // for one row fall in rows below the rows kept for the sentence being built, smaller when the
    // area cannot hold them otherwise; reshuffled and hidden words take a smaller font when the area
    // cannot hold them otherwise.
    void LayOut(Mode mode, bool preview);
    // The least height of the exercise area in which the prepared question can be played: its
    // blocks whole inside at the smallest size they take, and falling words room to fall.
    double AreaNeed() const { return m_areaNeed; }

    // One tick of each mode. A falling tick after the last right word lifts every block; a falling
    // word in play waits rather than move onto another's face. Falling words in several rows fall
    // at a pace that gives the lowest row the time one row has to cross the area, and a word that
    // waits above the area comes in at the top of the falling rows as soon as there is room for it
    // there, under its own place or wherever the room is; the words the learner needs soonest
    // take the room first.
    Outcome FallTick();
    // Mode B counts a second down; true at every third tick, when the blocks are due for their
    // reshuffle. Its outcome is the timed one.
    bool ReshuffleTick();
    Outcome HiddenTick();
    // The end of a timed game: won once every block is chosen, else lost when the time is out.
    Outcome TimedOutcome() const;
    // Width of the time bar in a frame of that width.
    double TimeBarWidth(double frameWidth) const;

    // The learner chooses block index; a right word is added to the answer text. A right falling
    // word of a sentence in several rows goes to its place in the sentence's rows at once.
    Choice Choose(Mode mode, int index, QString& answer);
    // A click on a hidden block shows its word until the next tick.
    void Reveal(int index);

    // New order of all blocks, the unanswered ones laid out in centred rows; rows that would run out
    // of the area go across its whole width instead, closer when need be. False when the blocks
    // need more than 100 places or 20 rows: then nothing moves.
    bool ReArrabgeObjects();
    // The solved sentence near the top, in order: in one row when it fits one, else going on in the
    // rows below, closer and then smaller when the area is low.
    void ReGamePosition();
    void ResetHintColor();
    // The blocks still in play take the block colour of the settings; in the hidden-blocks mode so
    // does the word of a hidden block (neither chosen nor shown), or the new colour would show it.
    void Recolour(Mode mode);
    // One flash of the current hint step, as the settings ask.
    void FlashHints();
    // A hint row whose setting is off is hidden at once, not only at the next flash.
    void HideSwitchedOffHints();

    // The fields of the exercise, which the steps above keep.
    const ExerciseState& exercise() const { return m_exercise; }

private:
    Block& LoadBlock(int index);
    HintLabel& LoadHint(QVector<HintLabel>& row, int index);
    // The two hint rows, each with the setting that shows it.
    struct HintRow {
        QVector<HintLabel>* labels;
        bool shown;
    };
    std::array<HintRow, 2> HintRows();
    void SetCaption(Block& block, const QString& caption);
    void SetFontSize(Block& block, double points);
    void SetHintCaption(HintLabel& label, const QString& caption);
    void MakeBlock(Mode mode, int index, const QString& text, double left, double top, double widest);
    void LayOutFallingRow(const QStringList& list);
    // The widths of falling words' labels in a row of that size.
    QVector<double> FallingWidths(const QStringList& words, double rowSize) const;
    double NeededHeight(Mode mode, const QStringList& list) const;
    // Falling words too many for one row: the rows for the sentence being built, and the words'
    // rows below them, at the largest size up to points at which they fit.
    void LayOutFallingRows(const QVector<int>& indexes, const QStringList& list, double points);
    void LayOutRows(Mode mode, const QStringList& list);
    double RowsFontSize(Mode mode, const QStringList& list) const;
    // Reshuffled or hidden words at that size in tight rows across the area: the most rows any
    // order takes, and the widest label.
    struct TightRowsPlan {
        int rows;
        double widestLabel;
    };
    TightRowsPlan TightRows(Mode mode, const QStringList& list, double size) const;
    // The label at that place, its shape round it.
    void PlaceBlock(Block& block, double left, double top);
    // Blocks (by index) in one row from left, or in rows each centred, the first at top and each
    // further one rowStep lower (higher when negative); widths are their labels'.
    void PlaceInRow(const QVector<int>& indexes, const QVector<double>& widths, double left, double gap,
                    double top);
    void PlaceInRows(const QVector<int>& indexes, const QVector<double>& widths,
                     const QVector<QVector<int>>& rows, double gap, double top, double rowStep);
    // Whether the blocks' shapes lie inside the exercise area with their labels at those places.
    bool InsideArea(const QVector<int>& indexes, const QVector<QPointF>& at) const;
    // The places of the blocks, in their order, in centred rows across the area's whole width.
    QVector<QPointF> CompactRows(const QVector<int>& indexes) const;
    // Whether block index, its label's top moved there, would lie over a word still in play.
    bool CoversAWordInPlay(int index, double top) const;
    // The blocks waiting above the area in the order they are to come in: the words of the sentence
    // in the order the learner needs them, then the others.
    QVector<int> InOrderOfNeed(const QVector<int>& waiting) const;
    // The left edge nearest to its own at which block index, its label's top moved there, lies
    // inside the area's width and stands apart from every word in play; none when there is no room.
    std::optional<double> RoomAt(int index, double top) const;
    void BuildHints(const QuestionRecord& question);
    void NextHintWord();
    bool AllChosen() const;
    double LineHeight() const;

    ExerciseState& m_exercise;
    const SetupSettings& m_settings;
    std::function<double()> m_draw;
    TextMeasure m_measure;
    bool m_complete = false; // the sentence is complete
    // The shuffled block list of the question prepared, whether it can be played, and what it needs
    // of the area's height.
    QStringList m_list;
    bool m_playable = false;
    double m_areaNeed = 0;
    // Falling words: the line they rise no higher than, the share of the one-row pace they fall
    // at, and, when they fall in several rows, the place of each word of the sentence once chosen.
    double m_fallTop = 0;
    double m_pace = 1;
    QVector<QPointF> m_sentencePlaces;
};
