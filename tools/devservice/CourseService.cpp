/*
 * Turns the path and form fields of a request into a Reply by comparing the path with one page
 * after another. ReadCourse unpacks a package once to learn its code, title and version; the
 * constructor takes the finished list, which stays unchanged from then on. Answer first serves the
 * download folder and the root page, then checks the key, and only then reaches the pages that
 * read or write the RecordStore. A Reply carries either a body or the path of a file to send in
 * its place.
 */
#include "CourseService.h"

#include "ArchiveUnpacker.h"
#include "Cp950.h"
#include "RecordStore.h"
#include "mdlCommon.h"

#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QByteArray kBig5Text = "text/plain; charset=big5";
const QByteArray kBig5Page = "text/html; charset=big5";
// The closing slash matters: Answer cuts this prefix off by its length and must be left with the
// bare file name.
const QString kDownloadFolder = QStringLiteral("/qev_download/");

// The first field of that name wins, which Answer relies on to rank the body above the query.
// Names compare with case, and a missing field gives a null string.
QString FieldOf(const platform::FormFields& fields, const QString& name) {
    for (const auto& [key, value] : fields)
        if (key == name)
            return value;
    return {};
}

// Text stays Unicode until this point. The type passed in must name the charset that cp950Encode
// writes, as both constants above do.
CourseService::Reply Big5(const QString& text, const QByteArray& type = kBig5Text) {
    return {200, type, platform::cp950Encode(text), {}};
}

CourseService::Reply NotFound() {
    return {404, "text/plain", "not found", {}};
}

} // namespace

// The file name decides the code, and the code decides what is looked up inside: ab12.giz gives
// AB12, then AB12.wox and AB12/AB12.ver. Each failure puts its reason into error, when one was
// passed, and returns none.
std::optional<CourseService::Course> CourseService::ReadCourse(const QString& packagePath, QString* error) {
    const QFileInfo file(packagePath);
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!file.isFile() || !QFileInfo(packagePath + ".sig").isFile())
        return fail(packagePath + " is no package with its signature beside it");
    // The folder goes with its contents when the function returns, so everything Course keeps is
    // copied out before that. Its package member names the archive, not an unpacked file.
    QTemporaryDir unpacked;
    if (!platform::unpackArchive(packagePath, unpacked.path()).complete)
        return fail(packagePath + " does not unpack");

    Course course;
    course.code = file.completeBaseName().toUpper();
    course.package = file.absoluteFilePath();
    const std::optional<QStringList> schedule =
        mdlCommon::ReadTextLines(unpacked.filePath(course.code + ".wox"));
    // The title is read at index 1 below, so a list of fewer than two lines must be turned away
    // first.
    if (!schedule || schedule->size() < 2)
        return fail(packagePath + " brings no schedule file " + course.code + ".wox");
    course.title = schedule->at(1);
    const std::optional<QStringList> version =
        mdlCommon::ReadTextLines(unpacked.filePath(course.code + '/' + course.code + ".ver"));
    // A missing or empty version file does not refuse the package. The "1" used instead is also
    // what Answer reports for a course that is not held.
    course.version = version && !version->isEmpty() ? version->first().trimmed() : QStringLiteral("1");
    return course;
}

// The store is kept as a reference, so it must outlive the service. The reference is also what
// lets the const Answer write records.
CourseService::CourseService(Options options, QList<Course> courses, RecordStore& records)
    : m_options(std::move(options)), m_courses(std::move(courses)), m_records(records) {}

// The pointer leads into m_courses and is good for as long as the service lives. When two packages
// share a code, the earlier one is found.
const CourseService::Course* CourseService::Held(const QString& code) const {
    for (const Course& course : m_courses)
        if (course.code.compare(code, Qt::CaseInsensitive) == 0)
            return &course;
    return nullptr;
}

CourseService::Reply CourseService::Answer(const QString& path, const platform::FormFields& query,
                                           const platform::FormFields& body) const {
    // The course page and the packages are open to anyone; every other page wants the access key.
    if (path == kDownloadFolder + "default.asp")
        return CoursePage(FieldOf(query, "c"));
    if (path.startsWith(kDownloadFolder)) {
        const QString name = path.mid(kDownloadFolder.size());
        // The cut lengths are those of ".giz.sig" (8) and ".giz" (4), so AB12.giz.sig and AB12.giz
        // both leave AB12.
        const bool signature = name.endsWith(".giz.sig");
        const QString code = name.chopped(signature ? 8 : 4);
        // The name only selects an entry of the list; the path that is sent comes from that entry.
        const Course* course = name.endsWith(".giz") || signature ? Held(code) : nullptr;
        if (!course)
            return NotFound();
        return {200, "application/octet-stream", {}, course->package + (signature ? ".sig" : "")};
    }
    if (path == "/")
        return Overview();

    // The fields of a page come in the body; those of the progress sync may also come in the
    // address, as its request was first written. A field of the body wins.
    const platform::FormFields fields = body + query;
    const auto field = [&fields](const char* name) { return FieldOf(fields, name); };
    // This one test covers every branch below it. A page added above it would answer without the
    // key.
    if (field("key") != m_options.accessKey)
        return {403, kBig5Text, "ERR_ACCESS_KEY", {}};

    if (path == "/p_getconn.asp")
        return Big5("ONLINE " + QDate::currentDate().toString("yyyy/MM/dd"));
    // Only the exact value "qevbig" asks for the major version; another type, or none, gets the
    // program version.
    if (path == "/p_getversion.asp")
        return Big5(field("type") == "qevbig" ? m_options.majorVersion : m_options.version);
    if (path == "/p_qev_getcoursever.asp") {
        const Course* course = Held(field("courseId"));
        return Big5(course ? course->version : QStringLiteral("1"));
    }
    if (path == "/p_publisher_news.asp")
        return Big5("NO_NEWS");
    if (path == "/p_qev_setprogress.asp") {
        m_records.SetProgress(field("pno"), field("courseId"), field("unitid"), field("flag"));
        return Big5("<html><body>OK</body></html>", kBig5Page);
    }
    if (path == "/p_qev_proc_seterr.asp") {
        m_records.SetErrors(field("pno"), field("courseId"), field("errstr"));
        return Big5("<html><body>OK</body></html>", kBig5Page);
    }
    // This page reads "courseid" in lower case where the others read "courseId". FieldOf compares
    // with case, so the two spellings are not interchangeable.
    if (path == "/p_qev_getprogress.asp")
        return Big5(m_records.Progress(field("pno"), field("courseid")));
    if (path == "/p_qev_proc_geterr.asp")
        return Big5(m_records.Errors(field("pno"), field("courseId")));
    return NotFound();
}

// The codes come as one comma-separated field. Empty parts are dropped and case is ignored:
// "AB12,,cd34" marks AB12 and CD34 as installed.
CourseService::Reply CourseService::CoursePage(const QString& installedCodes) const {
    const QStringList installed = installedCodes.split(',', Qt::SkipEmptyParts);
    QString rows;
    for (const Course& course : m_courses) {
        const bool has = installed.contains(course.code, Qt::CaseInsensitive);
        const QString code = course.code.toHtmlEscaped();
        // All four values go in through one arg call, so a "%3" inside a title stays text instead
        // of being filled by a later value. The link of an installed course carries the extra
        // "re:" before its code.
        rows +=
            QStringLiteral("<tr><td class='code'>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                .arg(
                    code, course.title.toHtmlEscaped(),
                    has ? QString::fromUtf8("已安裝") : QString::fromUtf8("尚未安裝"),
                    has ? QStringLiteral("<a href='cmd:re:%1'>%2</a>")
                              .arg(code, QString::fromUtf8("重新安裝"))
                        : QStringLiteral("<a href='cmd:%1'>%2</a>").arg(code, QString::fromUtf8("下載安裝")));
    }
    // Each held course adds a row whether installed or not, so this means the list itself is
    // empty.
    if (rows.isEmpty())
        rows = QString::fromUtf8("<tr><td colspan='4'>目前沒有可下載的課程。</td></tr>");
    const QString page =
        QString::fromUtf8("<html><head><meta http-equiv='Content-Type' content='text/html; charset=big5'>"
                          "<title>課程下載</title><style>"
                          "body{font-family:sans-serif;font-size:14px;color:#333;margin:16px;}"
                          "h1{font-size:18px;color:#D06A10;}"
                          "table{border-collapse:collapse;width:100%;}"
                          "th,td{border-bottom:1px solid #E0C7A8;padding:8px;text-align:left;}"
                          "th{background:#FFF7EC;} td.code{font-weight:bold;}"
                          "a{color:#fff;background:#F08A24;padding:4px 10px;border-radius:4px;"
                          "text-decoration:none;}"
                          "</style></head><body><h1>課程下載</h1>"
                          "<p>請選取您所購買的課程，按下「下載安裝」即可下載並安裝。</p>"
                          "<table><tr><th>代碼</th><th>課程名稱</th><th>狀態</th><th></th></tr>\n") +
        rows + QStringLiteral("</table></body></html>");
    return Big5(page, kBig5Page);
}

CourseService::Reply CourseService::Overview() const {
    QString courses;
    for (const Course& course : m_courses)
        courses += QStringLiteral("<li>%1 %2 (version %3)</li>")
                       .arg(course.code.toHtmlEscaped(), course.title.toHtmlEscaped(),
                            course.version.toHtmlEscaped());
    QString records;
    // All returns a copy made under the store's lock, so the page is built without holding up
    // other requests.
    for (const RecordStore::Row& row : m_records.All())
        records += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                       .arg(row.pno.toHtmlEscaped(), row.courseId.toHtmlEscaped(), row.item.toHtmlEscaped(),
                            row.value.toHtmlEscaped());
    const QString page =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset='utf-8'><title>Course service "
                       "stand-in</title></head><body><h1>Local stand-in of the course service</h1>"
                       "<p>For development only: this is not the vendor's service.</p>"
                       "<h2>Courses</h2><ul>%1</ul><h2>Records</h2><table border='1'>"
                       "<tr><th>pno</th><th>course</th><th>unit</th><th>value</th></tr>%2</table>"
                       "</body></html>")
            .arg(courses, records);
    return {200, "text/html; charset=utf-8", page.toUtf8(), {}};
}
