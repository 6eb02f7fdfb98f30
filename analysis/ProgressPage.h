#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

// The progress page: the progress template filled with today's date, the course's counts, a phrase
// on the learning schedule and one table row per unit.
class ProgressPage {
public:
    struct Unit {
        QString title;
        qint32 notDone = 0;   // exercises with progress code '1'
        qint32 attempted = 0; // '2'
        qint32 completed = 0; // '3'
    };

    struct Course {
        // The course's exercises by progress code, as the unit rows count theirs: the root and the
        // units are no exercises, whatever code they hold.
        qint32 notDone = 0;
        qint32 attempted = 0;
        qint32 completed = 0;
        QList<Unit> units; // every unit but the root, in tree order

        qint32 exercises() const { return notDone + attempted + completed; }
    };

    // The course database's counts; an unreadable database reads as an empty course.
    static Course Load(const QString& courseConnection);

    // How many exercises the learner is behind the schedule (ahead when negative): the exercises
    // due by now, round(exercises × the share of the plan's time gone by) with halves to even, less
    // the exercises completed. A plan of `days` days runs from its first day at 00:00:00 to the end
    // of the day `days` days later, so it spans days + 1 calendar days (a plan of 0 days, or less,
    // spans its first day). Without a start date there is no lag.
    static qint32 ScheduleLag(const Course& course, const QDate& start, qint16 days, const QDateTime& now);

    // The template with every marker replaced.
    static QString Fill(const QString& pageTemplate, const Course& course, const QDate& today, qint32 lag);

    // One table row per unit; a unit without exercises is a heading across the row.
    static QString UnitRows(const QList<Unit>& units);
};
