#pragma once

#include "ReplaceFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>

// A course's schedule file <code>.wox beside its course folder: six CP950 lines, each ended by
// CR LF – root unit id, course title, plan name, planned days, first day, last day (days written
// as year/month/day without leading zeros). The times of day are not stored: the first day reads
// back at 00:00:00 and the last at 23:59:59.
namespace ScheduleFile {

struct CourseSchedule {
    QString rootId;
    QString title;
    QString label;
    qint16 days = 0;
    QDateTime start;
    QDateTime end;
};

QStringList format(const CourseSchedule& schedule);
// Nothing when there are fewer than six lines, the day count is no 16-bit whole number, or a day
// is no date. Lines after the sixth are not read.
std::optional<CourseSchedule> parse(const QStringList& lines);

// The new file written beside the old one, to be put in place later; nothing when it could not be
// written.
std::unique_ptr<platform::PreparedFile> prepare(const QString& path, const CourseSchedule& schedule);
// Replaces the file as a whole: the lines go to a temporary file that is then renamed over the old
// one, so a failed write leaves the old file as it was. False when the file could not be written.
bool write(const QString& path, const CourseSchedule& schedule);
std::optional<CourseSchedule> read(const QString& path);

} // namespace ScheduleFile
