#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <mutex>

namespace platform {
class Database;
}

// The learners' records that the program uploads and brings back by its sync, kept in an SQLite
// file of the service's own: the latest progress code of each exercise and the latest error record
// string of each learner and course. Requests arrive on several threads; each call runs alone.
class RecordStore {
public:
    // Opens the file, creating it and its tables when needed; none when that fails.
    static std::unique_ptr<RecordStore> open(const QString& path, QString* error = nullptr);
    ~RecordStore();

    bool SetProgress(const QString& pno, const QString& courseId, const QString& unitId, const QString& flag);
    bool SetErrors(const QString& pno, const QString& courseId, const QString& errors);
    // "unit:flag" items joined by ",", in the order of the unit ids; "" when there is none.
    QString Progress(const QString& pno, const QString& courseId);
    // The error record string stored last; "" when there is none.
    QString Errors(const QString& pno, const QString& courseId);

    // Everything held, for the service's own overview page.
    struct Row {
        QString pno, courseId, item, value; // item: a unit id, or "errors"
    };
    QList<Row> All();

private:
    explicit RecordStore(std::unique_ptr<platform::Database> db);
    std::mutex m_lock;
    std::unique_ptr<platform::Database> m_db;
};
