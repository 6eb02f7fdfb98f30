#pragma once

#include <QString>

namespace platform {

// Where new entries wait inside a staging folder until moveIntoPlace moves them.
QString unpackedPart(const QString& staging);

// Moves every entry of the staging folder's unpacked part into the folder `to` (on the same disk)
// as one step. A folder merges into a folder of the same name entry by entry, so that whatever is
// replaced is a file or a link; a file never takes the place of a folder, nor a folder that of a
// file, and a name that is not plain (a backslash in it, say) is not moved: such an entry fails the
// move before anything moves. Each original first gets a second name in the staging folder (a hard
// link), then its new entry takes its place in one rename over it, so that at no instant is any
// entry missing from `to`. Before the first rename the plan (each entry's path and the identities
// of its new entry and of the original it replaces) is written whole to the staging folder, so that
// however the process ends, settleReplacement can tell from the disk what has moved. A failure at
// any entry puts everything back, so that `to` is as it was. False, with the reason in error, when
// the move failed.
bool moveIntoPlace(const QString& staging, const QString& to, QString* error = nullptr);

// Brings `to` to a whole set after a replacement from staging ended midway. The staging folder may
// be damaged or hostile: its plan is read only from a regular file of a bounded size, no link in
// it or on a path of the plan is followed, and nothing from outside it is moved. When every new
// entry demonstrably stands at its target (its identity there), they stay; otherwise every original
// goes back over its new entry in one rename and every new entry that replaced nothing goes into the
// staging folder. A staging folder without a plan never moved anything (unless it keeps aside an
// entry that has no other name). True when the staging folder holds nothing of `to` any more and
// may be removed. False, with a warning, when the staging folder must stay as it is: its plan
// cannot be read, a part of it or a path of its plan is not what it should be, or an original
// cannot be put back (an original is never given up).
bool settleReplacement(const QString& staging, const QString& to);

} // namespace platform
