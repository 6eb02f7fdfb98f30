#include "ManualPage.h"

#include "frmMessage.h"
#include "mdlCommon.h"

namespace ManualPage {

std::optional<QString> Address(const QString& webSiteUrl) {
    if (!mdlCommon::IsWebAddress(webSiteUrl))
        return std::nullopt;
    return webSiteUrl + QStringLiteral("vukWeb/_manuals/qev/index.htm");
}

QString NoSitePage() {
    // The same words as the message box of the web menu items, one paragraph per line.
    QString body;
    for (const QString& line : frmMessage::MessageText(QStringLiteral("2977")).split(QStringLiteral("\r\n")))
        body += QStringLiteral("<p>") + mdlCommon::EscapeHtml(line) + QStringLiteral("</p>");
    return mdlCommon::GetHtmlFrame(QStringLiteral("HEADER"), QStringLiteral("#FFFFFF")) +
           QStringLiteral(
               "<body><div style='margin: 40px; font-size: 16px; color: #0052CC; line-height: 180%;'>") +
           body + QStringLiteral("</div>") + mdlCommon::GetHtmlFrame(QStringLiteral("FOOTER"), QString());
}

} // namespace ManualPage
