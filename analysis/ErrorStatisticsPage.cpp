/*
 * Gathers the learner's error counts with the course's explanations and renders them as a page of
 * collapsible headings. Load joins two databases: the counts come from the user database through
 * Mistakes::Read, the explanations from the course. Build then works on the resulting Records
 * alone and calls CategoryRows for each category. The script in kScript and the markup from
 * CategoryRows depend on each other through element ids made of a fixed prefix and the error code,
 * so a change to one needs the same change in the other.
 */
#include "ErrorStatisticsPage.h"

#include "Database.h"
#include "Mistakes.h"
#include "mdlCommon.h"

#include <QUrl>
#include <memory>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The code inside the script string of a javascript: address: every character but letters and
// digits as a \uXXXX escape, so that neither the quotes, nor the attribute, nor the address's own
// percent decoding can change what the script gets.
QString ScriptString(const QString& code) {
    QString escaped;
    // The loop runs over UTF-16 units. A character beyond 16 bits becomes two escapes, which the
    // script reads as the same surrogate pair.
    for (const QChar c : code) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            escaped += c;
        else
            escaped +=
                QStringLiteral("\\u") + QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0'));
    }
    return escaped;
}

// The URL encoding copes with blanks and non-ASCII letters in the installation path. The HTML
// escaping follows because an encoded URL may still hold characters such as "&" that mean
// something in markup.
QString Picture(const QString& installFolder, const char* file) {
    return mdlCommon::EscapeHtml(
        QUrl::fromLocalFile(installFolder + QStringLiteral("/ui/") + QLatin1String(file))
            .toString(QUrl::FullyEncoded));
}

// extendArea finds the block and its two pictures by "div", "imgoff" and "imgon" followed by the
// code. It reads the inline style, which CategoryRows sets to 'none' for the block, so the first
// click opens it. The last entries open the body and the centred division, so these lines must
// precede the page's visible content.
const char* const kScript[] = {
    "<script language='javascript'>",
    "function extendArea(pCode) {",
    "    var block = document.getElementById('div' + pCode);",
    "    var closed = document.getElementById('imgoff' + pCode);",
    "    var opened = document.getElementById('imgon' + pCode);",
    "    if (block.style.display == 'inline') {",
    "        block.style.display = 'none';",
    "        closed.style.display = 'inline';",
    "        opened.style.display = 'none';",
    "    } else {",
    "        block.style.display = 'inline';",
    "        closed.style.display = 'none';",
    "        opened.style.display = 'inline';",
    "    }",
    "}",
    "</script>",
    "<body scroll='auto'  ONDRAGSTART='window.event.returnValue=false' "
    "ONCONTEXTMENU='window.event.returnValue=false' onSelectStart='event.returnValue=false'>",
    "<div align='center'>",
};

QString Notice(bool any) {
    const QString text =
        any ? QStringLiteral("以下是依據您的犯錯類別所歸納整理的犯錯次數統計。<br>"
                             "右方紅色數字即為該類別犯錯次數統計，您可以點選某錯誤說明以展開其下的詳細說明。")
            : QStringLiteral("目前尚無任何犯錯記錄。");
    return QStringLiteral("<table border='0' width='99%' id='table1'>") + kLineEnd +
           QStringLiteral(
               "<tr><td height='55' align='left' colspan='2' width='100%' style='font-family: Arial; "
               "font-size: 15px; color: #336600; line-height:180%;'>") +
           kLineEnd + text + kLineEnd + QStringLiteral("</td></tr>") + kLineEnd + QStringLiteral("</table>") +
           kLineEnd;
}

// The note goes in unescaped because explanations are HTML already; escaping would show their tags
// as text.
QString DetailRow(const QString& note) {
    return QStringLiteral("<tr>\r\n<td width='5%'></td>\r\n<td width='95%' align='left'>\r\n"
                          "<font style='font-family: Arial; font-size: 12px; color: #336600'>") +
           note + QStringLiteral("</font>\r\n</td>\r\n</tr>\r\n");
}

// Produces two table rows: the clickable heading with both pictures and the count, and the hidden
// block with the explanations. Both pictures are always in the markup, and the script only
// switches which one is displayed.
QString CategoryRows(const ErrorStatisticsPage::Category& category, const QString& offPicture,
                     const QString& onPicture) {
    const QString id = mdlCommon::EscapeHtml(category.code);
    // A code without explanations is headed by itself.
    const QString heading = category.notes.isEmpty() ? id : category.notes.first();
    QString rows = QStringLiteral("<tr><td align='left' colspan='2' width='100%'>") + kLineEnd;
    // The code is escaped for script here but for HTML in the ids. Once the browser has decoded
    // both they are the same text, so the lookup by id succeeds. The "rem:" address set on the
    // click is one that MainViewLinks classifies as Private.
    rows += QStringLiteral("<a style='text-decoration: none;' href=\"javascript:extendArea('") +
            ScriptString(category.code) +
            QStringLiteral("');\" onclick=\"document.location.href='rem:clear';\">") + kLineEnd;
    rows += QStringLiteral("<img id = 'imgoff") + id + QStringLiteral("' src='") + offPicture +
            QStringLiteral("' border='0' style='display:inline;'>") + kLineEnd;
    rows += QStringLiteral("<img id = 'imgon") + id + QStringLiteral("' src='") + onPicture +
            QStringLiteral("' border='0' style='display:none;'>") + kLineEnd;
    rows += QStringLiteral("<font style='font-family: Arial; font-size: 15px; color: #DB5700'>") + heading +
            QStringLiteral("</font>") + kLineEnd;
    rows += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;<font style='font-family: Arial; font-size: 16px; "
                           "color: #FF0000; font-weight:bold;'>") +
            mdlCommon::FormatWholeNumber(category.count) + QStringLiteral("</font>") + kLineEnd;
    rows += QStringLiteral("</a>\r\n</td>\r\n</tr>\r\n");
    rows += QStringLiteral("<tr><td align='left' colspan='2' width='100%'>") + kLineEnd;
    rows += QStringLiteral("<table width='100%' id='div") + id + QStringLiteral("' style='display:none;'>") +
            kLineEnd;
    // The first explanation is the heading; it shows again below only when it is the only one.
    const qsizetype first = category.notes.size() == 1 ? 0 : 1;
    // With notes A, B and C the heading is A and the rows are B and C. With A alone, A is both
    // heading and row. With no notes the start is 1 and the size 0, so the block stays empty.
    for (qsizetype i = first; i < category.notes.size(); ++i)
        rows += DetailRow(category.notes[i]);
    rows += QStringLiteral("</table>\r\n</td></tr>\r\n");
    return rows;
}

} // namespace

ErrorStatisticsPage::Records ErrorStatisticsPage::Load(const QString& userConnection,
                                                       const QString& courseConnection) {
    Records records;
    const QList<ErrorRecordString::Item> rows = Mistakes::Read(userConnection);
    // Set before the rows are filtered: if every stored count is 0, any is true while categories
    // stays empty, and Build shows the introduction with an empty table instead of the notice that
    // there are no records.
    records.any = !rows.isEmpty();
    // A course that cannot be opened does not end the load. The categories keep their counts
    // without notes, and CategoryRows then uses the code as heading.
    const std::unique_ptr<platform::Database> course = platform::Database::open(courseConnection);
    for (const ErrorRecordString::Item& row : rows) {
        if (row.count <= 0)
            continue;
        Category category{row.code, row.count, {}};
        if (course) {
            // Codes compare without case, as everywhere else in the program.
            platform::Recordset notes(*course,
                                      QStringLiteral("SELECT ERRNOTES FROM errpoint WHERE "
                                                     "ERRCODE LIKE ? ESCAPE '\\' ORDER BY err_id"),
                                      {platform::likeStartsWith(category.code)});
            for (; notes.isOpen() && !notes.eof(); notes.moveNext())
                category.notes << (notes.isNull(0) ? QStringLiteral("Null") : notes.field(0).trimmed());
        }
        records.categories << category;
    }
    return records;
}

QString ErrorStatisticsPage::Build(const Records& records, const QString& installFolder) {
    QString page = mdlCommon::GetHtmlFrame(QStringLiteral("HEADER"), QStringLiteral("#DEEBC5"));
    if (!records.any)
        return page + Notice(false);
    for (const char* line : kScript)
        page += QString::fromUtf8(line) + kLineEnd;
    page += Notice(true);
    page += QStringLiteral("<table border='0' width='95%' id='table1'>") + kLineEnd;
    const QString offPicture = Picture(installFolder, "folder-off.gif");
    const QString onPicture = Picture(installFolder, "folder-on.gif");
    for (const Category& category : records.categories)
        page += CategoryRows(category, offPicture, onPicture);
    page += QStringLiteral("</table>") + kLineEnd;
    page += mdlCommon::GetHtmlFrame(QStringLiteral("FOOTER"), QString());
    return page;
}
