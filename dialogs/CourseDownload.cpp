/*
 * Turns page links into course codes, codes into addresses and file names, and download results
 * into message numbers and bar sizes. Everything is computed from the arguments, with no state
 * kept between calls. ParseLink has to come first: PackageUrl escapes a code, but LocalPackage
 * joins it to the path unchanged and relies on the check made there.
 */
#include "CourseDownload.h"

#include "Downloader.h"
#include "Rounding.h"

#include <QStringList>
#include <QUrl>

namespace CourseDownload {

namespace {

const QString kInstallPrefix = QStringLiteral("cmd:");
const QString kReinstallPrefix = QStringLiteral("cmd:re:");

bool IsAcceptableCode(const QString& code) {
    if (code.isEmpty() || code.contains(QLatin1String("..")))
        return false;
    for (const QChar c : code)
        if (c.category() == QChar::Other_Control || c == '\\' || c == '/' || c == ':' || c == ',')
            return false;
    return true;
}

QString Encoded(const QString& code) {
    return QString::fromLatin1(QUrl::toPercentEncoding(code));
}

} // namespace

Link ParseLink(const QString& url) {
    Link link;
    if (!url.startsWith(kInstallPrefix))
        return link;
    link.isDownloadLink = true;
    link.reinstall = url.startsWith(kReinstallPrefix);
    // "cmd:re:A1" starts with both prefixes, so the longer one is cut off when it matches; cutting
    // only "cmd:" would leave "re:A1", refused for its colon.
    const QString code = url.mid(link.reinstall ? kReinstallPrefix.size() : kInstallPrefix.size()).trimmed();
    // A refused code still leaves isDownloadLink set, so the window cancels the navigation without
    // downloading.
    if (IsAcceptableCode(code))
        link.code = code;
    return link;
}

QString PageUrl(const QString& serverBaseUrl, const QString& installedCourseCodes, const QString& token) {
    // Codes are escaped one by one so that the separating commas stay plain; "A1,B2," keeps its
    // empty last part and comes back unchanged.
    QStringList codes = installedCourseCodes.split(',');
    for (QString& code : codes)
        code = Encoded(code);
    return serverBaseUrl + QStringLiteral("qev_download/default.asp?c=") + codes.join(',') +
           QStringLiteral("&v=") + Encoded(token);
}

QString PackageUrl(const QString& serverBaseUrl, const QString& code) {
    return serverBaseUrl + QStringLiteral("qev_download/") + Encoded(code) + QStringLiteral(".giz");
}

QString SignatureUrl(const QString& packageUrl) {
    return packageUrl + QStringLiteral(".sig");
}

QString LocalPackage(const QString& dataRoot, const QString& code) {
    return dataRoot + '/' + code + QStringLiteral(".giz");
}

QString PackageFailureMessage(qint32 status) {
    switch (status) {
    case platform::BindStatus::Ok:
    case platform::BindStatus::Aborted:
        return {};
    case platform::BindStatus::ResourceNotFound:
        return QStringLiteral("2988");
    case platform::BindStatus::ConnectionTimeout:
        return QStringLiteral("2985");
    default:
        return QStringLiteral("2984");
    }
}

QString SignatureFailureMessage(qint32 status) {
    return status == platform::BindStatus::ResourceNotFound ? UnverifiedMessage()
                                                            : PackageFailureMessage(status);
}

QString UnverifiedMessage() {
    return QStringLiteral("2989");
}

std::optional<Progress> ProgressOf(qint32 bytesIn, qint32 total, double frameWidth) {
    // A zero total is turned away before the divisions below.
    if (total <= 0 || bytesIn < 0 || bytesIn > total)
        return std::nullopt;
    Progress progress;
    progress.percent =
        static_cast<qint16>(platform::roundHalfEven(static_cast<double>(bytesIn) / total * 100));
    // Scaled to the whole frame and then capped: for 5250 twips, 1 of 5 bytes gives 1050, and a
    // complete download gives 5250, cut to 5220.
    const long long width = platform::roundHalfEven(frameWidth / total * bytesIn);
    const double cap = frameWidth - 30;
    progress.barWidth = static_cast<qint32>(width >= cap ? cap : width);
    return progress;
}

} // namespace CourseDownload
