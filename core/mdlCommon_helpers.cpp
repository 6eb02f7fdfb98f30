/*
 * Small helpers that do not depend on each other: page frames and HTML escaping, a counting query,
 * file tests, a request token and text formats for dates, numbers and durations. Bad input mostly
 * gives a plain default, such as 0 or an empty string, instead of an error. The only thing kept
 * between calls here is the locale in FormatWholeNumber.
 */
#include "Clock.h"
#include "Database.h"
#include "Random.h"
#include "Rounding.h"
#include "mdlCommon.h"

#include <QFileInfo>
#include <QLocale>
#include <limits>

namespace mdlCommon {

QString GetHtmlFrame(const QString& part, const QString& backgroundColor) {
    QStringList lines;
    if (part == "HEADER") {
        const QString colour = backgroundColor.isEmpty() ? QStringLiteral("#BBD1FF") : backgroundColor;
        lines = {"<html>",
                 "<head>",
                 "<meta http-equiv='Content-Type' content='text/html; charset=big5'>",
                 "<title></title>",
                 "</head>",
                 "<style>",
                 "body {",
                 "   border-style:none; background-color: " + colour + ";",
                 "}",
                 "</style>"};
    } else if (part == "FOOTER") {
        lines = {"</body>", "</html>"};
    }
    // Each line, the last one too, ends in CR LF, so page content can be appended directly. An
    // unknown part leaves the list empty and the frame with it.
    QString frame;
    for (const QString& line : lines)
        frame += line + "\r\n";
    return frame;
}

qint32 GetSqlCount(const QString& query, const QString& connectionString, const QVariantList& params) {
    const platform::Recordset rs(connectionString, query, params);
    // The order matters: a row must exist before its first field can be tested for Null. Callers
    // cannot tell a failed query from a real count of 0.
    if (!rs.isOpen() || rs.eof() || rs.isNull(0))
        return 0;
    bool ok = false;
    const double value = rs.value(0).toDouble(&ok);
    if (!ok)
        return 0;
    // Ties go to the even number, so 2.5 gives 2 and 3.5 gives 4. The range is checked before
    // narrowing, so 3000000000 gives 0 and not a wrapped number.
    const long long rounded = platform::roundHalfEven(value);
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return 0;
    return static_cast<qint32>(rounded);
}

bool FileExists(const QString& path) {
    // A folder of that name counts as missing here.
    return QFileInfo(path).isFile();
}

bool FolderExists(const QString& path) {
    return QFileInfo(path).isDir();
}

QString MakeRequestToken() {
    const qint64 seconds = platform::Clock::secondsSince(QDateTime(QDate(2006, 1, 1), QTime(0, 0)));
    const long long n = platform::roundHalfEven(platform::Random::next() * 99998);
    // Adding 100000 and keeping the last five digits pads with zeros: n = 41 makes 100042, then
    // "00042".
    return QString::number(seconds) + QString::number(100000 + n + 1).right(5);
}

QString FormatDateYMD(const QDate& date, const QString& separator) {
    // Month and day are not padded: 5 March 2024 with "/" gives "2024/3/5".
    return QString::number(date.year()) + separator + QString::number(date.month()) + separator +
           QString::number(date.day());
}

QString FormatWholeNumber(qint64 number) {
    // Made once: pages write thousands of numbers.
    static const QLocale locale = [] {
        QLocale system = QLocale::system();
        // Clears the option that leaves out separators, so grouping applies even if the system
        // locale has it set.
        system.setNumberOptions(system.numberOptions() & ~QLocale::OmitGroupSeparator);
        return system;
    }();
    return locale.toString(number);
}

QString EscapeHtml(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    // One pass over the source, so the ampersands it inserts are not escaped again. Text that is
    // already escaped is escaped a second time, so call this once per text.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QStringLiteral("&amp;");
            break;
        case '<':
            escaped += QStringLiteral("&lt;");
            break;
        case '>':
            escaped += QStringLiteral("&gt;");
            break;
        case '"':
            escaped += QStringLiteral("&quot;");
            break;
        case '\'':
            escaped += QStringLiteral("&#39;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString FormatSeconds(qint16 seconds) {
    const int h = seconds / 3600;
    const int rest = seconds % 3600;
    // Adding 100 keeps a leading zero: 7 becomes 107, then "07". The largest qint16, 32767, gives
    // "09:06:07", so the hours always fit two digits.
    const auto twoDigits = [](int n) { return QString::number(n + 100).right(2); };
    return twoDigits(h) + ':' + twoDigits(rest / 60) + ':' + twoDigits(rest % 60);
}

} // namespace mdlCommon
