#pragma once

#include <QString>

namespace mdlCommon {

// The v field of the update request, different at every request so that no cache answers it: the
// whole seconds from 2006-01-01 00:00:00 to now (local time, negative before then), then "00001".
QString MakeRequestStamp();

} // namespace mdlCommon
