#pragma once

#include <QtGlobal>

// Seconds allowed for a game of modes B and C: a number of seconds per word block by the fall
// speed, the slower the more. A fall speed the settings do not offer counts as the default speed
// (80), so that a game never starts with no time at all.
qint16 GameTimeLimit(qint16 fallSpeed, qint16 wordCount);
