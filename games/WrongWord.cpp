/*
 * Looks up why a word is wrong and builds the HTML that explains it. ErrorCode expects a word from
 * Normalize and finds its code in the course's rules; that code is the key for Summary and Detail,
 * whose texts Page joins. A query that does not open is treated like one without rows, so callers
 * get the fallback value and no error.
 */
#include "WrongWord.h"

#include "Database.h"

namespace WrongWord {

QString Normalize(const QString& caption) {
    QString word = caption.trimmed();
    // The bare apostrophe comes last: taken out first, it would turn "it's" into "its" and leave
    // no "'s" to find. Case counts, so "O'clock" loses only its apostrophe and gives "Oclock".
    for (const char* piece : {"'s", "'t", "o'", "I'", "'"})
        word.remove(QLatin1String(piece), Qt::CaseSensitive);
    return word;
}

QString ErrorCode(const QString& connCourse, const QString& unitId, qint16 answerPos, const QString& word) {
    const platform::Recordset rule(connCourse,
                                   QStringLiteral("SELECT TRIM(ERRCODE) FROM recocheck WHERE UNITID = ? AND "
                                                  "WORDORDER = ? AND WORD LIKE ? ESCAPE '\\' ORDER BY rowid"),
                                   {unitId, answerPos, platform::likeContains(word)});
    return rule.isOpen() && !rule.eof() ? rule.field(0) : kNoRuleCode;
}

QString Summary(const QString& connCourse, ExerciseGame::Mode mode, const QString& code) {
    const QString sql =
        mode == ExerciseGame::FallingWords
            ? QStringLiteral("SELECT TRIM(ERRNOTES) FROM errpoint WHERE ERRCODE = ? ORDER BY err_id, rowid")
            : QStringLiteral("SELECT TRIM(outline) FROM errmain WHERE ERRCODE = ? ORDER BY rowid");
    // In falling words this is the same note that Detail lists first, so it appears again when the
    // learner opens the detail.
    const platform::Recordset first(connCourse, sql, {code});
    return first.isOpen() && !first.eof() ? first.field(0) : QString();
}

QString Detail(const QString& connCourse, const QString& code) {
    QString detail;
    bool any = false;
    for (platform::Recordset note(
             connCourse,
             QStringLiteral("SELECT TRIM(ERRNOTES) FROM errpoint WHERE ERRCODE = ? ORDER BY err_id, rowid"),
             {code});
         note.isOpen() && !note.eof(); note.moveNext()) {
        any = true;
        detail += note.field(0) + QStringLiteral("<br>");
    }
    return any ? detail : QStringLiteral("請依題意造句！");
}

QString Page(const QString& summary, const QString& detail) {
    static const char* const kScript[] = {
        "<script>",
        "function expendDiv() ",
        "{",
        "   if (document.getElementById('divDetail').style.display == 'none') ",
        "   {",
        "       document.getElementById('divDetail').style.display = 'inline'; ",
        "       document.getElementById('fontdiv').innerText = '[-] 收合……'; ",
        "   }",
        "   else",
        "   {",
        "       document.getElementById('divDetail').style.display = 'none'; ",
        "       document.getElementById('fontdiv').innerText = '[+] 詳細說明……'; ",
        "   }",
        "}",
        "</script>",
    };
    QString page;
    // The pieces are joined without line breaks, so the script is one long line; a "//" comment in
    // a piece would swallow everything after it.
    for (const char* piece : kScript)
        page += QString::fromUtf8(piece);
    page += summary;
    page += QStringLiteral("<br />");
    page += QStringLiteral(
        "<a class='message3' href='javascript:;' onclick='javascript:expendDiv();'><font id='fontdiv' "
        "style='font-family: Arial; font-size: 12px; color: #DD620F; text-decoration: none;'>[+] "
        "詳細說明……</font></a><br />");
    // The display value must stand in the tag itself, since expendDiv reads the element's own
    // style: without it the first click would find no 'none' and hide the detail instead of
    // showing it.
    page += QStringLiteral("<div id='divDetail' style='display:none;'>");
    page += detail;
    page += QStringLiteral("</div>");
    return page;
}

} // namespace WrongWord
