#include "CourseWithUserData.h"

std::unique_ptr<platform::Database> OpenCourseWithUserData(const QString& courseConnection,
                                                           const QString& userConnection) {
    // Opened on its own first: a missing file fails here, and a Jet file is converted before it is
    // attached.
    if (!platform::Database::open(userConnection))
        return nullptr;
    std::unique_ptr<platform::Database> db = platform::Database::open(courseConnection);
    if (!db ||
        !db->exec(QStringLiteral("ATTACH DATABASE ? AS userdata"), {platform::databasePath(userConnection)}))
        return nullptr;
    return db;
}
