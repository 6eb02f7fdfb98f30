#pragma once

#include "HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class RecordStore;

// What the stand-in of the course service answers, page by page, as the program asks its pages:
// the reachability answer, the program and course versions, the publisher news, the course page
// with its "cmd:" links, the course packages with their signatures, and the record pages (uploads
// of progress and error counts, and their sync). Replies to the program are Big5.
class CourseService {
public:
    struct Options {
        QString accessKey;    // the key every form post must carry
        QString version;      // the program version it reports ("qev")
        QString majorVersion; // and the major version ("qevbig")
    };

    // A course package the service holds: <code>.giz with its signature <code>.giz.sig beside it.
    struct Course {
        QString code;
        QString title;   // line 2 of the schedule file the package brings
        QString version; // the <code>/<code>.ver the package brings, else "1"
        QString package; // the package file
    };
    // The course of a package file; none when it is no signed package of a course.
    static std::optional<Course> ReadCourse(const QString& packagePath, QString* error = nullptr);

    struct Reply {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        QString file; // sent instead of the body when set
    };

    CourseService(Options options, QList<Course> courses, RecordStore& records);

    // The reply to a request for path ("/p_getconn.asp") with the fields of its query string and of
    // its body.
    Reply Answer(const QString& path, const platform::FormFields& query,
                 const platform::FormFields& body) const;

private:
    Reply CoursePage(const QString& installedCodes) const;
    Reply Overview() const;
    const Course* Held(const QString& code) const;

    Options m_options;
    QList<Course> m_courses;
    RecordStore& m_records;
};
