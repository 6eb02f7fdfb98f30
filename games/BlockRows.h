#pragma once

#include <QVector>

// Word blocks laid out in rows, in twips: the blocks, in the order given, go into a row while it has
// room, and each row is centred across the area. Widths and heights are the word labels'; each
// block's shape lies 50 twips round its label.
namespace BlockRows {

// The space between labels: from one label's right edge to the next one's left edge in a row, from
// one row's labels to the next row's, and the first row's top.
struct Spacing {
    double wordGap;
    double rowGap;
    double top;
};
// The reshuffle's spacing, and the tighter one that lets more rows into a small area: its faces
// still stand 60 twips (four pixels) apart.
inline constexpr Spacing kRoomy{200, 200, 200};
inline constexpr Spacing kTight{160, 160, 100};
// Labels keep this far from the area's left and right edges, so that the shapes lie inside it.
inline constexpr double kSideRoom = 100;
// A block's shape stands this far out of its label on every side.
inline constexpr double kShapeMargin = 50;

// The rows of blocks of these widths, in order: each row holds the indexes of its blocks. A row takes
// the next block while its labels and the gaps between them stay within room; a block wider than
// room has a row of its own.
QVector<QVector<int>> Wrap(const QVector<double>& widths, double room, double wordGap);

// The most rows that Wrap can give blocks of these widths, whatever their order: every row but the
// last is full up to less than the widest block's step.
int MostRows(const QVector<double>& widths, double room, double wordGap);

// The left edge of each label when each row is centred in an area of that width.
QVector<double> CentredLefts(const QVector<double>& widths, const QVector<QVector<int>>& rows,
                             double areaWidth, double wordGap);

// The height from the area's top to the lowest shape of rows of labels this high, spaced so.
double Height(int rows, double lineHeight, const Spacing& spacing);

// Whether rows of labels this high, spaced so, lie inside an area this high with their shapes.
bool FitHeight(int rows, double lineHeight, const Spacing& spacing, double areaHeight);

} // namespace BlockRows
