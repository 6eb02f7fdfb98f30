#pragma once

#include "SharedState.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

class QWidget;
#include <optional>

namespace mdlCommon {

// Start-up configuration.
void InitGlobals();
void CheckAccessEngine();
void SetConnectionStrings();

// Closes every open window, the last opened first.
void UnloadAllForms();

// Head ("HEADER") or foot ("FOOTER") of the pages built in code; any other part gives "".
QString GetHtmlFrame(const QString& part, const QString& backgroundColor);

// First field of a counting query; 0 on any failure, a Null or a value outside 32 bits. Every value
// that comes from a course, the learner or the service goes in as a parameter.
qint32 GetSqlCount(const QString& query, const QString& connectionString, const QVariantList& params = {});

bool FileExists(const QString& path);
bool FolderExists(const QString& path);

// Whole seconds since 2006-01-01 00:00:00 local time, then five random digits (00001-99999).
QString MakeRequestToken();

QString FormatDateYMD(const QDate& date, const QString& separator);
// A whole number as the pages write it: with the system's digit grouping ("1,234").
QString FormatWholeNumber(qint64 number);
// Text that a page shows as text, also inside an attribute in single or double quotes: "&", "<",
// ">", '"' and "'" become character references.
QString EscapeHtml(const QString& text);
QString FormatSeconds(qint16 seconds);

// Big5 text files: pages, of a course or of another program. Reading skips the first two bytes,
// which the files read this way hold before their text. nullopt when the file cannot be read, and
// for a file longer than kMaxBig5FileBytes, which no real page reaches (the browser views take
// written pages of up to 2 MB); ReadBig5FileIfExists gives "" for a missing file.
inline constexpr qint64 kMaxBig5FileBytes = 4 << 20;
std::optional<QString> ReadBig5File(const QString& path);
std::optional<QString> ReadBig5FileIfExists(const QString& path);
// Creates or replaces the file with the text in Big5, nothing before it; false when it cannot be written.
bool WriteBig5File(const QString& path, const QString& text);

// Small text files in the system code page (CP950), one value per line ended by CR LF. Reading
// takes CR LF, a lone CR or a lone LF as a line end; nullopt when the file cannot be read. Writing
// replaces the whole file at once, so a failed write leaves the old file as it was.
std::optional<QStringList> ReadTextLines(const QString& path);
bool WriteTextLines(const QString& path, const QStringList& lines);
// The bytes WriteTextLines writes; nullopt without the CP950 converter.
std::optional<QByteArray> TextLinesBytes(const QStringList& lines);

// The program's own package: it lies in the install folder's giz/, beside the course packages that
// an installation carries.
QString OwnPackagePath();
// The name under which a course package downloads into the data root until its signature is checked.
QString DownloadingName(const QString& localPackage);
// Data folder and updater files. Each also removes what the program's own staging left in its
// folder (the product folder, the install folder) when a run was killed in the middle; the data
// folder also the course packages that a killed download left under their downloading names.
void PrepareDataFolder();
void InstallUpdater();
QString GetVersionFlagDigit(const QString& version);

// Web service. Every request is a form post to ServerBaseUrl + page whose first field is the
// access key, the fields in the body or, with InAddress, in the query string of the address (with
// an empty body); the reply is decoded from Big5. nullopt when the request itself failed, and with
// SuccessOnly also when the service answered with an HTTP error status. A request takes a few
// seconds at most, during which the windows keep painting but take no input.
using ServiceFields = QList<QPair<QString, QString>>;
enum class ReplyStatus { Any, SuccessOnly };
enum class FieldPlace { InBody, InAddress };
std::optional<QString> PostServiceForm(const QString& page, const ServiceFields& fields,
                                       ReplyStatus accepted = ReplyStatus::Any,
                                       FieldPlace place = FieldPlace::InBody);
// The calls of one step of the learner's, such as the uploads after a wrong word: while an object
// lives, a call that got no answer makes the calls after it fail at once, as offline, instead of
// waiting again. A step of several calls that the learner waits for, such as the sync, may share
// one call's wait among them (OneWaitInAll): once it is spent, the call in progress ends and the
// calls after it fail as offline. Steps may nest; the outermost one counts.
class ServiceCallSequence {
public:
    enum class Wait { EachCall, OneWaitInAll };
    explicit ServiceCallSequence(Wait wait = Wait::EachCall);
    ~ServiceCallSequence();
    ServiceCallSequence(const ServiceCallSequence&) = delete;
    ServiceCallSequence& operator=(const ServiceCallSequence&) = delete;
};
// Settings that name no course service make an installation that works offline by choice: no
// request is made at all, and only what the learner asks of the service (the sync, the course
// download) says so: without a service, CheckCourseService tells the learner (message "2978") and
// is false.
bool CourseServiceSet();
bool CheckCourseService();
bool CheckConnection();
QString GetServerVersion(const QString& type);
QString GetCourseVersion(const QString& courseCode);
QString BytesToBstr(const QByteArray& body);
bool CheckCourseFiles(const QString& courseCode);
QString GetCourseTitle(const QString& courseCode);

// Publisher news and the key=value store.
QString CheckPublisherNews();
QString ReadWriteSetFile(const QString& path, const QString& mode, const QString& key, const QString& value);

// Window helpers.
void CenterForm(QWidget* form);
qint16 FilterInputKey(qint16 keyCode);
// Opens an http, https or file address in the desktop's browser.
void OpenWebPage(const QString& url);
// A whole http or https address with a host: the only kind of address taken from outside (the
// service, the settings) that the program opens.
bool IsWebAddress(const QString& address);
// The Windows virtual-key code of a Qt key (US layout), 0 for keys without one.
qint16 VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace mdlCommon
