/*
 * Turns a course schedule into six text lines and back, and moves them to and from disk. Writing
 * goes from format through a byte conversion that can fail to a prepared file, which takes the old
 * one's place only on putInPlace. Reading goes from the file's lines through parse. A step that
 * fails gives nothing, null or false.
 */
#include "ScheduleFile.h"

#include "mdlCommon.h"

namespace ScheduleFile {

namespace {

constexpr int kLineCount = 6;
const QString kDateSeparator = QStringLiteral("/");

std::optional<QDate> parseDay(const QString& line) {
    const QStringList parts = line.trimmed().split(kDateSeparator);
    if (parts.size() != 3)
        return std::nullopt;
    bool okYear = false;
    bool okMonth = false;
    bool okDay = false;
    const QDate date(parts[0].toInt(&okYear), parts[1].toInt(&okMonth), parts[2].toInt(&okDay));
    // Three whole numbers are not enough: 2023/2/29 converts without error but is no day in the
    // calendar, so isValid turns it away.
    if (!okYear || !okMonth || !okDay || !date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

QStringList format(const CourseSchedule& schedule) {
    return {schedule.rootId,
            schedule.title,
            schedule.label,
            QString::number(schedule.days),
            mdlCommon::FormatDateYMD(schedule.start.date(), kDateSeparator),
            mdlCommon::FormatDateYMD(schedule.end.date(), kDateSeparator)};
}

std::optional<CourseSchedule> parse(const QStringList& lines) {
    if (lines.size() < kLineCount)
        return std::nullopt;

    bool okDays = false;
    const int days = lines[3].trimmed().toInt(&okDays);
    const std::optional<QDate> first = parseDay(lines[4]);
    const std::optional<QDate> last = parseDay(lines[5]);
    // The range is checked while the count is still an int, because the cast to qint16 below would
    // turn 40000 into -25536.
    if (!okDays || days < -32768 || days > 32767 || !first || !last)
        return std::nullopt;

    CourseSchedule schedule;
    schedule.rootId = lines[0];
    schedule.title = lines[1];
    schedule.label = lines[2];
    schedule.days = static_cast<qint16>(days);
    schedule.start = QDateTime(*first, QTime(0, 0, 0));
    schedule.end = QDateTime(*last, QTime(23, 59, 59));
    return schedule;
}

std::unique_ptr<platform::PreparedFile> prepare(const QString& path, const CourseSchedule& schedule) {
    const std::optional<QByteArray> bytes = mdlCommon::TextLinesBytes(format(schedule));
    if (!bytes)
        return nullptr;
    auto file = std::make_unique<platform::PreparedFile>(path, *bytes);
    // A file that is not ready is dropped here, so write and other callers need to test only for
    // null before putInPlace.
    return file->isReady() ? std::move(file) : nullptr;
}

bool write(const QString& path, const CourseSchedule& schedule) {
    const std::unique_ptr<platform::PreparedFile> file = prepare(path, schedule);
    return file && file->putInPlace();
}

std::optional<CourseSchedule> read(const QString& path) {
    const std::optional<QStringList> lines = mdlCommon::ReadTextLines(path);
    return lines ? parse(*lines) : std::nullopt;
}

} // namespace ScheduleFile
