/*
 * Computes how far the learner has come in a course and fills the progress page with it. Load
 * reads the unit tree once and yields a Course with overall counts and counts per unit.
 * ScheduleLag compares the completed exercises with the share of the study plan that has passed.
 * Fill puts the totals, the lag and the table from UnitRows into a template's placeholders. The
 * lag is passed to Fill as a number, so ScheduleLag has to run before it.
 */
#include "ProgressPage.h"

#include "Database.h"
#include "Rounding.h"
#include "mdlCommon.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
// Opens a cell and a font element and leaves both open, as BoldCell does; the caller appends the
// number and the closing tags.
const QString kCellGrey = QStringLiteral(
    "   <TD class=style8 width='10%' height=22><font style='font-family: Arial; font-size: 13px; "
    "color: #666666; '>");

QString Number(qint64 n) {
    return mdlCommon::FormatWholeNumber(n);
}

QString Wrapped(const char* colour, qint64 n) {
    return QStringLiteral("<font style='font-family: Arial; font-size: 15px; color: ") +
           QLatin1String(colour) + QStringLiteral("; font-weight: bold'>") + Number(n) +
           QStringLiteral("</font>");
}

QString BoldCell(const char* colour) {
    return QStringLiteral("   <TD class=style8 width='10%' height=22><font style='font-family: Arial; "
                          "font-size: 15px; color: ") +
           QLatin1String(colour) + QStringLiteral("; font-weight: bold;'>");
}

// A lag of 0 takes the second wording, with 0 as its number. The value is widened before std::abs
// because the lowest 32-bit number has no positive counterpart in 32 bits.
QString Phrase(qint32 lag) {
    return lag > 0 ? QStringLiteral("進度落後 ") + Number(lag) + QStringLiteral(" 題")
                   : QStringLiteral("進度超前 ") + Number(std::abs(static_cast<qint64>(lag))) +
                         QStringLiteral(" 題");
}

// The progress code of a row: '1', '2' or '3', any other value none.
QChar ProgressCode(const QString& visited) {
    // A longer value such as "12" gives the null character, which Count matches with none of its
    // three codes, so such a row adds to no counter.
    const QString code = visited.trimmed();
    return code.size() == 1 ? code.front() : QChar();
}

void Count(QChar code, qint32& notDone, qint32& attempted, qint32& completed) {
    if (code == QLatin1Char('1'))
        ++notDone;
    else if (code == QLatin1Char('2'))
        ++attempted;
    else if (code == QLatin1Char('3'))
        ++completed;
}

} // namespace

ProgressPage::Course ProgressPage::Load(const QString& courseConnection) {
    Course course;
    const std::unique_ptr<platform::Database> db = platform::Database::open(courseConnection);
    if (!db)
        return course;

    // One pass over the table in tree order: the units, and the exercises of the course and of
    // every parent by progress code.
    QHash<QString, Unit> byParent;
    // Runs parallel to course.units: the same index means the same unit in both, so the two must
    // be appended to together.
    QStringList unitIds;
    for (platform::Recordset rows(
             *db, QStringLiteral("SELECT UNITID, PARENT, TEXT, EXERCISE, VISITED FROM unittree "
                                 "ORDER BY treeOrder"));
         rows.isOpen() && !rows.eof(); rows.moveNext()) {
        const QString parent = rows.field(1);
        const QString exercise = rows.field(3).trimmed().toUpper();
        const QChar code = ProgressCode(rows.field(4));
        // An exercise counts for the course even if its parent is not among the listed units, so
        // the course totals can exceed the sum over the units.
        if (exercise == QLatin1String("T")) {
            Count(code, course.notDone, course.attempted, course.completed);
            // The parent is trimmed and upper-cased exactly as the unit ids are below; otherwise
            // the lookup after the loop would miss it. The first exercise of a parent creates its
            // entry with zero counts.
            Unit& unit = byParent[parent.trimmed().toUpper()];
            Count(code, unit.notDone, unit.attempted, unit.completed);
        } else if (exercise == QLatin1String("F") && !parent.contains(QLatin1String("NONE"))) {
            unitIds << rows.field(0).trimmed().toUpper();
            course.units << Unit{rows.field(2).trimmed()};
        }
    }
    // The counts are joined after the loop, since a unit's exercises are not complete when its own
    // row is read. A unit without exercises gets the default Unit, whose counts show as an empty
    // total. Only the counts are copied, because the entries in byParent carry no title.
    for (qsizetype i = 0; i < course.units.size(); ++i) {
        const Unit counts = byParent.value(unitIds[i]);
        course.units[i].notDone = counts.notDone;
        course.units[i].attempted = counts.attempted;
        course.units[i].completed = counts.completed;
    }
    return course;
}

qint32 ProgressPage::ScheduleLag(const Course& course, const QDate& start, qint16 days,
                                 const QDateTime& now) {
    if (!start.isValid() || !now.isValid())
        return 0;
    // Calendar readings, as the plan's days are counted: a change to or from summer time moves nothing.
    constexpr double kSecondsPerDay = 24 * 60 * 60;
    const double gone =
        double(start.daysTo(now.date())) * kSecondsPerDay + now.time().msecsSinceStartOfDay() / 1000.0;
    // Negative days count as 0, so the span is at least one day and the division below has no zero
    // divisor. The sum is formed as int, so the largest qint16 does not overflow.
    const double span = double(std::max<qint16>(days, 0) + 1) * kSecondsPerDay;
    // Before the start the share is 0 and completed exercises count as a lead; after the plan's
    // end it stays 1, so no more than the whole course is due.
    const double share = std::clamp(gone / span, 0.0, 1.0);
    return static_cast<qint32>(platform::roundHalfEven(course.exercises() * share)) - course.completed;
}

QString ProgressPage::UnitRows(const QList<Unit>& units) {
    QString rows;
    // Only an estimate that spares repeated growing of the string; longer rows still fit.
    rows.reserve(units.size() * 720);
    int number = 0;
    for (const Unit& unit : units) {
        // Counting starts at 1, so the first row and every odd one is white and the even ones are
        // tinted.
        ++number;
        const qint32 total = unit.notDone + unit.attempted + unit.completed;
        const QString title = mdlCommon::EscapeHtml(unit.title);
        rows += (number % 2 == 1 ? QStringLiteral("<TR vAlign=center bgColor=#FFFFFF>")
                                 : QStringLiteral("<TR vAlign=center bgColor=#CDDBC6>")) +
                kLineEnd;
        rows += QStringLiteral("   <DIV class=style8 align=center></DIV>") + kLineEnd;
        // A unit without exercises shows its title alone across the row, and the percentage below
        // is never computed with a total of 0.
        if (total == 0) {
            rows += QStringLiteral("   <TD colspan='10' class=style8 align='left' width='100%' height=22>") +
                    title + QStringLiteral("</TD>") + kLineEnd;
        } else {
            rows += QStringLiteral("   <TD class=style8 width='50%' align='left' height=22>") + title +
                    QStringLiteral("</TD>") + kLineEnd;
            rows += QStringLiteral("   <TD class=style8 width='10%' height=22>") + Number(total) +
                    QStringLiteral("</TD>") + kLineEnd;
            rows += (unit.completed > 0 ? BoldCell("#0000FF") : kCellGrey) + Number(unit.completed) +
                    QStringLiteral("</font></TD>") + kLineEnd;
            rows += (unit.attempted > 0 ? BoldCell("#FF0000") : kCellGrey) + Number(unit.attempted) +
                    QStringLiteral("</font></TD>") + kLineEnd;
            rows += kCellGrey + Number(unit.notDone) + QStringLiteral("</font></TD>") + kLineEnd;
            // The share is rounded to a whole number: 1 of 8 is 12.5 and shows as 13%. One of 300
            // rounds to 0% but keeps the bold blue style, since the style depends on the count and
            // not on the rounded share.
            if (unit.completed > 0)
                rows += QStringLiteral(
                            "   <TD class=style8 width='10%' height=32><font style='font-family: Arial; "
                            "font-size: 15px; color: #0000FF; font-weight: bold; '>") +
                        Number(std::llround(100.0 * unit.completed / total)) +
                        QStringLiteral("%</FONT></TD>") + kLineEnd;
            else
                rows += QStringLiteral(
                            "   <TD class=style8 width='10%' height=32><font style='font-family: Arial; "
                            "font-size: 13px; color: #666666; '>0%</FONT></TD>") +
                        kLineEnd;
        }
        rows += QStringLiteral("<DIV></DIV></TR>") + kLineEnd;
    }
    return rows;
}

QString ProgressPage::Fill(const QString& pageTemplate, const Course& course, const QDate& today,
                           qint32 lag) {
    const qint32 all = course.exercises();
    QString page = pageTemplate;
    // Phrase brings its own words for behind or ahead, so the template's fixed words around this
    // placeholder go first. After the lag has been filled in, this pattern would no longer match.
    page.replace(QStringLiteral("進度落後 ##rec_lost## 題"), QStringLiteral("##rec_lost##"));
    page.replace(QStringLiteral("##today##"), mdlCommon::FormatDateYMD(today, QStringLiteral("/")));
    page.replace(QStringLiteral("##rec_all##"), Wrapped("#008800", all));
    page.replace(QStringLiteral("##rec_finish##"), Wrapped("#0000FF", course.completed));
    page.replace(QStringLiteral("##rec_not##"), Wrapped("#A00000", all - course.completed));
    page.replace(QStringLiteral("##rec_lost##"), Phrase(lag));
    // Filled in last, so a unit title that happens to contain one of the other placeholders is
    // left as it is.
    page.replace(QStringLiteral("##elements##"), UnitRows(course.units));
    return page;
}
