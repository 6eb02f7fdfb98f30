/*
 * Builds the HTML that explains a game mode to the learner, from fixed UTF-8 texts and the address
 * of the picture folder. Page joins the frame's head, the style lines with an opened table cell,
 * the mode's paragraphs and the closing tags in that order. The mode number picks the texts, and
 * the folder path is turned into an address once and handed down to both pictures.
 */
#include "GameTypeDescription.h"

#include "mdlCommon.h"

#include <QUrl>
#include <array>

namespace GameTypeDescription {

namespace {

// What each mode says: the heading, how a game starts and plays, and the rule of its time limit.
struct ModeText {
    const char* heading;
    // Carries on the sentence that paragraphs begins with 按下 and the Start button's picture, so it
    // has to open with 按鈕.
    const char* play;
    const char* rule;
};

// Modes A and B show the words themselves.
constexpr const char* kWordsPlay = "按鈕表示開始。右方練習區會出現字詞順序被打亂的英文句子，您的任務就是依據"
                                   "語音及提示，以滑鼠逐一選取字詞，直到排列出正確的句子。";

// clang-format off
constexpr std::array<ModeText, 3> kModes = {{
    {"玩法 (A) — 俄羅斯方塊",
     kWordsPlay,
     "本練習有時間限制，操作期間字詞會一直往下墜，您必須在字詞下墜到底部前完成任務，否則視為失敗。"},
    {"玩法 (B) — 移形換影",
     kWordsPlay,
     "本練習有時間限制，操作期間每三秒所有字詞會重新排列一次，您必須在計時器終止前完成任務，否則視為失敗。"},
    {"玩法 (C) — 靈光一閃",
     "按鈕表示開始。右方練習區會出現一排方塊，這些方塊隱藏著組成英文句子的字詞。當您用滑鼠點取某方塊，此方塊隱藏的字詞會顯示約一秒，若用滑鼠快速點擊二次，表示選取這個字詞。您的任務就是依據語音及提示，以滑鼠逐一選取字詞，直到排列出正確的句子。",
     "本練習有時間限制，您必須在計時器終止前完成任務，否則視為失敗。"},
}};
// clang-format on

const char* const kStyleLines[] = {
    "<style type='text/css'>",
    ".style1 {",
    "                line-height: 150%;",
    "                font-size: 15px;",
    "                text-align: center;",
    "                color: #FF3300;",
    "                font-weight: bold;",
    "}",
    ".style2 {",
    "                line-height: 150%;",
    "                font-size: 15px;",
    "                text-align: left;",
    "}",
    "</style>",
    "<body scroll='no' topmargin='0' leftmargin='0' rightmargin='0' bottommargin='0' "
    "ONDRAGSTART='window.event.returnValue=false' ONCONTEXTMENU='window.event.returnValue=false' "
    "onSelectStart='event.returnValue=false'>",
    "<table style='width: 100%' align='center'>",
    "<td align='left' width='100%'>",
};

// The file name is appended as it is, so uiFolder must end with "/" and be escaped already, as
// UiFolderAddress returns it.
QString picture(const QString& uiFolder, const char* file) {
    return QStringLiteral("<img alt='' src='") + uiFolder + QLatin1String(file) + QStringLiteral("' />");
}

QString paragraphs(const ModeText& mode, const QString& uiFolder) {
    return QStringLiteral("<p class='style1'>") + QString::fromUtf8(mode.heading) + QStringLiteral("</p>") +
           QStringLiteral("<p class='style2'>按下") + picture(uiFolder, "10.gif") +
           QString::fromUtf8(mode.play) + QStringLiteral("</p>") + QStringLiteral("<p class='style2'>") +
           QString::fromUtf8(mode.rule) + QStringLiteral("<br />您可以隨時按") + picture(uiFolder, "11.gif") +
           QStringLiteral("要求暫停。</p>");
}

} // namespace

QString UiFolderAddress(const QString& programFolder) {
    return mdlCommon::EscapeHtml(
        QUrl::fromLocalFile(programFolder + QStringLiteral("/ui/")).toString(QUrl::FullyEncoded));
}

QString Page(qint16 gameType, const QString& programFolder) {
    QString page = mdlCommon::GetHtmlFrame(QStringLiteral("HEADER"), QStringLiteral("#FFFFF2"));
    for (const char* line : kStyleLines)
        page += QString::fromUtf8(line) + QStringLiteral("\r\n");
    // Modes count from 1 and the array from 0, so mode 3 reads kModes[2]; the check keeps 0,
    // negative numbers and 4 from indexing outside it.
    if (gameType >= 1 && gameType <= static_cast<qint16>(kModes.size()))
        page += paragraphs(kModes[gameType - 1], UiFolderAddress(programFolder));
    page += QStringLiteral("</td>\r\n</table>\r\n");
    page += mdlCommon::GetHtmlFrame(QStringLiteral("FOOTER"), QString());
    return page;
}

} // namespace GameTypeDescription
