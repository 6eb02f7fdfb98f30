/*
 * Turns the sentences stored under one error code into an HTML page. Load reads them from the user
 * database, Build gives each its own table row and list item, and SentenceStyle colours the marked
 * parts. Build takes a plain list of strings and needs no database itself.
 */
#include "ErrSentencePage.h"

#include "Database.h"
#include "mdlCommon.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

QString ErrSentencePage::SentenceStyle(const QString& sentence) {
    QString html;
    const QStringList segments = sentence.split(QLatin1Char('*'));
    // "He *go* home" splits into "He ", "go" and " home", and index 1 is highlighted. A leading
    // "*" yields an empty first segment, so odd positions stay the marked ones.
    for (qsizetype i = 0; i < segments.size(); ++i) {
        // Escaping comes after the split and before the span is added, so it touches the
        // sentence's text but not the markup made here.
        const QString text = mdlCommon::EscapeHtml(segments[i]);
        if (i % 2 == 0)
            html += text;
        else
            html += QStringLiteral("<span style='background-color: #FF0000'><font color='#FFFFFF'>") + text +
                    QStringLiteral("</font></span>");
    }
    return html;
}

QString ErrSentencePage::Build(const QStringList& sentences) {
    QString page = mdlCommon::GetHtmlFrame(QStringLiteral("HEADER"), QStringLiteral("#FFFFFF"));
    page +=
        QStringLiteral("<body scroll='auto' topmargin='0' leftmargin='0' rightmargin='0' bottommargin='0' "
                       "ONDRAGSTART='window.event.returnValue=false' "
                       "ONCONTEXTMENU='window.event.returnValue=false' "
                       "onSelectStart='event.returnValue=false'>") +
        kLineEnd;
    page += QStringLiteral("<div align='left'>") + kLineEnd;
    page += QStringLiteral("<table border='0' width='80%' id='table1'>") + kLineEnd;
    page += QStringLiteral("<td align='left' width='100%'>") + kLineEnd;
    for (const QString& sentence : sentences) {
        page += QStringLiteral(
                    "<tr><td height='24' style='font-family: Arial; font-size: 12pt; color: #008080'>") +
                kLineEnd + QStringLiteral("<li>") + kLineEnd;
        page += SentenceStyle(sentence);
        page += QStringLiteral("</li>") + kLineEnd + QStringLiteral("</td></tr>") + kLineEnd;
    }
    page += QStringLiteral("</td>") + kLineEnd + QStringLiteral("</table>") + kLineEnd;
    page += mdlCommon::GetHtmlFrame(QStringLiteral("FOOTER"), QString());
    return page;
}

QStringList ErrSentencePage::Load(const QString& userConnection, const QString& errorCode) {
    QStringList sentences;
    // A query that cannot be opened ends the loop at once, so the result is an empty list.
    for (platform::Recordset rows(userConnection,
                                  QStringLiteral("SELECT sentence FROM errsentence WHERE errcode = ?"),
                                  {errorCode});
         rows.isOpen() && !rows.eof(); rows.moveNext())
        sentences << rows.field(0).trimmed();
    return sentences;
}
