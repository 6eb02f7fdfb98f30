/*
 * Defines the one shared record; the course folder is joined from it at each call.
 */
#include "SharedState.h"

namespace mdlCommon {

SharedState State;

QString CourseRoot() {
    return State.DataRoot + '/' + State.ProductFolder;
}

} // namespace mdlCommon
