#include "Cp950.h"
#include "FormBody.h"
#include "HttpClient.h"
#include "InstallSettings.h"
#include "PumpUntil.h"
#include "frmMessage.h"
#include "mdlCommon.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>

namespace mdlCommon {

namespace {

const QString kConnectFailed = QStringLiteral("ERR_CONNECT_FAILED");

// Every call is a small request answered by a few lines (a course's progress at most): a service
// that has not answered one in this time keeps the learner waiting for nothing.
constexpr int kServiceTimeoutMs = 5000;

// When the calls of the outermost open ServiceCallSequence must have ended by; forever when each
// call has its own wait.
QDeadlineTimer sequenceDeadline(QDeadlineTimer::Forever);

// How long the next call may wait for its answer; 0 once its sequence's wait is spent.
int callTimeoutMs() {
    if (sequenceDeadline.isForever())
        return kServiceTimeoutMs;
    return static_cast<int>(std::clamp<qint64>(sequenceDeadline.remainingTime(), 0, kServiceTimeoutMs));
}

// The date the service's host writes after "ONLINE": year/month/day with "/" or "-", then maybe a
// time, 24-hour or 12-hour with 上午/下午 (AM/PM) before or AM/PM after it:
// "2012/01/31", "2012-1-31 下午 03:04:05", "2012/1/31 15:04:05".
bool isServiceDate(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([0-9]{4})([/-])([0-9]{1,2})\2([0-9]{1,2})(?:\s+(?:(上午|下午)\s*)?([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?(?:\s*(AM|PM))?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() ||
        !QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt()).isValid())
        return false;
    if (m.captured(6).isEmpty())
        return true;
    const bool twelveHour = m.hasCaptured(5) || m.hasCaptured(9);
    if (m.hasCaptured(5) && m.hasCaptured(9))
        return false;
    const int hour = m.captured(6).toInt();
    if (twelveHour ? (hour < 1 || hour > 12) : hour > 23)
        return false;
    return QTime(hour, m.captured(7).toInt(), m.captured(8).toInt()).isValid();
}

// "ONLINE", one separating character of any kind, then a date.
bool isOnlineReply(const QString& reply) {
    return reply.startsWith(QLatin1String("ONLINE")) && isServiceDate(reply.mid(7).trimmed());
}

// A version the service reports is one word; a page of the web server (an error page, a login page)
// or an empty answer is no version and means the service could not really be asked.
bool isVersionText(const QString& trimmed) {
    return !trimmed.isEmpty() && !trimmed.contains('<') &&
           std::none_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); });
}

// A course code names files in the product folder; one that could name something outside it names
// no course.
bool isPlainCode(const QString& code) {
    return !code.isEmpty() && code != "." && code != ".." && !code.contains('/') && !code.contains('\\');
}

} // namespace

std::optional<QString> PostServiceForm(const QString& page, const ServiceFields& fields, ReplyStatus accepted,
                                       FieldPlace place) {
    if (!CourseServiceSet())
        return std::nullopt;
    const bool inSequence = State.StartupServiceCalls || State.ServiceCallSequences > 0;
    const int timeoutMs = callTimeoutMs();
    if (inSequence && (State.ServiceOffline || timeoutMs == 0))
        return std::nullopt;
    platform::FormFields body{{QStringLiteral("key"), platform::InstallSettings::load().accessKey()}};
    body += fields;
    QString address = State.ServerBaseUrl + page;
    if (place == FieldPlace::InAddress) {
        address += '?' + QString::fromLatin1(platform::encodeFormBody(body));
        body.clear();
    }
    platform::HttpReply reply;
    platform::runWhilePainting([&] { reply = platform::httpPostForm(address, body, timeoutMs, timeoutMs); });
    if (!reply.ok) {
        State.ServiceOffline = inSequence;
        return std::nullopt;
    }
    if (accepted == ReplyStatus::SuccessOnly && (reply.status < 200 || reply.status > 299))
        return std::nullopt;
    return BytesToBstr(reply.body);
}

ServiceCallSequence::ServiceCallSequence(Wait wait) {
    if (State.ServiceCallSequences++ > 0)
        return;
    if (!State.StartupServiceCalls)
        State.ServiceOffline = false;
    sequenceDeadline = wait == Wait::OneWaitInAll ? QDeadlineTimer(kServiceTimeoutMs)
                                                  : QDeadlineTimer(QDeadlineTimer::Forever);
}

ServiceCallSequence::~ServiceCallSequence() {
    if (--State.ServiceCallSequences > 0)
        return;
    if (!State.StartupServiceCalls)
        State.ServiceOffline = false;
    sequenceDeadline = QDeadlineTimer(QDeadlineTimer::Forever);
}

bool CourseServiceSet() {
    return !State.ServerBaseUrl.isEmpty();
}

bool CheckCourseService() {
    if (CourseServiceSet())
        return true;
    frmMessage::Ask(QStringLiteral("2978"), 1, QStringLiteral("OK"), QStringLiteral("1"));
    return false;
}

bool CheckConnection() {
    const std::optional<QString> reply = PostServiceForm(QStringLiteral("p_getconn.asp"), {});
    return reply && isOnlineReply(*reply);
}

QString GetServerVersion(const QString& type) {
    if (!CheckConnection())
        return kConnectFailed;
    return PostServiceForm(QStringLiteral("p_getversion.asp"), {{QStringLiteral("type"), type}})
        .value_or(kConnectFailed);
}

QString GetCourseVersion(const QString& courseCode) {
    if (!CheckConnection())
        return kConnectFailed;
    return PostServiceForm(QStringLiteral("p_qev_getcoursever.asp"),
                           {{QStringLiteral("courseId"), courseCode}})
        .value_or(kConnectFailed);
}

QString BytesToBstr(const QByteArray& body) {
    return platform::cp950Decode(body);
}

bool CheckCourseFiles(const QString& courseCode) {
    if (!FolderExists(CourseRoot()))
        QDir().mkpath(CourseRoot());
    const QString courseFolder = CourseRoot() + '/' + courseCode;
    if (!isPlainCode(courseCode) || !FileExists(courseFolder + "/frasewell.mdb") ||
        !FileExists(courseFolder + "/userData.mdb")) {
        frmMessage::Ask(QStringLiteral("2983"), 1, QStringLiteral("OK"), QStringLiteral("0"));
        return false;
    }

    const QString reply = GetCourseVersion(courseCode);
    const QString version = reply.trimmed();
    if (reply == kConnectFailed || !isVersionText(version))
        return true;

    const QString versionFile = courseFolder + '/' + courseCode + ".ver";
    const std::optional<QStringList> lines = ReadTextLines(versionFile);
    // A missing, unreadable or empty file holds no version: the service's one is kept.
    if (!lines || lines->isEmpty() || lines->first().trimmed().isEmpty()) {
        WriteTextLines(versionFile, {version});
        return true;
    }
    if (lines->first().trimmed() == version)
        return true;
    frmMessage::Ask(QStringLiteral("2974"), 1, QStringLiteral("OK"), QStringLiteral("1"));
    return false;
}

QString GetCourseTitle(const QString& courseCode) {
    if (!isPlainCode(courseCode))
        return {};
    const std::optional<QStringList> lines = ReadTextLines(CourseRoot() + '/' + courseCode + ".wox");
    return lines && lines->size() >= 2 ? lines->at(1) : QString();
}

} // namespace mdlCommon
