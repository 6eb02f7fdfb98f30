#pragma once

#include <QString>

namespace platform {

// Moves every entry of the folder `from` into the folder `to` as one step: a folder into a folder of
// the same name entry by entry, anything else in one rename in place of what stands there. What an
// entry replaces waits in `aside` (an empty folder on the same disk) until every entry is in place.
// A failure at any entry puts back every entry already moved and every one replaced, so that `to`
// is as it was. A file never takes the place of a folder, nor a folder that of a file: such an
// entry fails the move. False, with the reason in error, when the move failed.
bool moveIntoPlace(const QString& from, const QString& to, const QString& aside, QString* error = nullptr);

} // namespace platform
