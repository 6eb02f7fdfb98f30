#pragma once

#include <QString>

namespace platform {

// Where new entries wait inside a staging folder until moveIntoPlace moves them.
QString unpackedPart(const QString& staging);

// Moves every entry of the staging folder's unpacked part into the folder `to` (on the same disk)
// as one step: a folder into a folder of the same name entry by entry, anything else in one rename
// in place of what stands there. What an entry replaces waits in the staging folder until every
// entry is in place. Before the first move, the plan (each entry, and whether it replaces one) is
// written whole to the staging folder, so that however the process ends, settleReplacement can tell
// from the disk what has moved. A failure at any entry puts everything back, so that `to` is as it
// was. A file never takes the place of a folder, nor a folder that of a file: such an entry fails
// the move before anything moves. False, with the reason in error, when the move failed.
bool moveIntoPlace(const QString& staging, const QString& to, QString* error = nullptr);

// Brings `to` to a whole set after a replacement from staging ended midway: when every new entry
// is in place, they stay; otherwise every moved entry goes back to the staging folder and every
// original back to its place. A staging folder without a plan never moved anything. True when the
// staging folder holds nothing of `to` any more and may be removed; false when the plan cannot be
// read or an entry cannot be moved back (the staging folder must then stay, originals and all).
bool settleReplacement(const QString& staging, const QString& to);

} // namespace platform
