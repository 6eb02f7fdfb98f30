#pragma once

#include <QtGlobal>
#include <optional>

// Seconds allowed for a game of modes B and C: a number of seconds per word block by the fall
// speed, the slower the more. A fall speed the settings do not offer gives no limit: the one in
// force stays.
std::optional<qint16> GameTimeLimit(qint16 fallSpeed, qint16 wordCount);
