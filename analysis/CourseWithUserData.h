#pragma once

#include "Database.h"

#include <QString>
#include <memory>

// The course database with the course's user database attached under the name "userdata", so that
// one transaction changes both. Nothing when either cannot be opened; a missing user database is
// never created by attaching it.
std::unique_ptr<platform::Database> OpenCourseWithUserData(const QString& courseConnection,
                                                           const QString& userConnection);
