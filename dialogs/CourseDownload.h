#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// What the course download window decides without a window: the addresses it uses, the download
// links of the service's course page, and the progress display's arithmetic.
namespace CourseDownload {

// A link of the course page as the window reads it.
struct Link {
    bool isDownloadLink = false; // starts with "cmd:": the view never goes there
    bool reinstall = false;      // "cmd:re:"
    QString code;                // empty when the link names no acceptable course code
};

// The code is the rest of the link after "cmd:" or "cmd:re:", without blanks around it. It names a
// file in the data root and goes into the package's address, so one that is empty, holds a control
// character, "\", "/", ":", "," or ".." is refused.
Link ParseLink(const QString& url);

// The course page for the installed courses ("A1,B2," or "") and a fresh request token.
QString PageUrl(const QString& serverBaseUrl, const QString& installedCourseCodes, const QString& token);
// The package of a course and its signature, which lies beside it at the same address plus ".sig".
QString PackageUrl(const QString& serverBaseUrl, const QString& code);
QString SignatureUrl(const QString& packageUrl);
// The package's place in the data root once its signature has been checked (downloaded until then
// under mdlCommon::DownloadingName, which the start clears after a killed download).
QString LocalPackage(const QString& dataRoot, const QString& code);

// The numbered message that tells the learner why the package's download failed, by its end status
// (a BindStatus code): not found, too slow or no answer, any other failure. "" when there is nothing
// to tell: it succeeded, or the learner ended it.
QString PackageFailureMessage(qint32 status);
// The same for the download of the package's signature: one that is not there leaves the package
// unverified.
QString SignatureFailureMessage(qint32 status);
// A package whose signature is missing or was not made by a trusted key.
QString UnverifiedMessage();

// The progress display for bytesIn of total: the percentage and the filled part's width in twips
// for a frame of frameWidth twips, whose border of 15 twips on either side stays uncovered.
// Nothing for a report that is out of range.
struct Progress {
    qint16 percent = 0;
    qint32 barWidth = 0;
};
std::optional<Progress> ProgressOf(qint32 bytesIn, qint32 total, double frameWidth);

} // namespace CourseDownload
