#pragma once

#include <QString>
#include <QtGlobal>

// The page that tells the learner how the current game mode is played, shown in the exercise area
// until a game starts.
namespace GameTypeDescription {

// The whole page (head, style block, the mode's three paragraphs, foot) for the modes
// ExerciseGame::Mode numbers 1, 2 and 3; any other number gives the page without paragraphs. programFolder is
// the folder of the executable: the pictures of the Start and Pause buttons are 10.gif and 11.gif in its
// folder ui.
QString Page(qint16 gameType, const QString& programFolder);

// The address of that ui folder, ending with "/", escaped for a single-quoted HTML attribute.
QString UiFolderAddress(const QString& programFolder);

} // namespace GameTypeDescription
