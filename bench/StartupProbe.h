#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QtGlobal>

// Starts a program that reports "FRASEWELL_IDLE" on its standard output once it stands idle and
// ends when its standard input closes (platform::reportIdleWhen), and measures it: the time until it
// reports, its memory at that point, and the peak memory of its whole process tree meanwhile.
namespace StartupProbe {

struct Program {
    QString name;
    QString path;
    QList<QPair<QString, QString>> environment; // added to the benchmark's own
};

struct Outcome {
    bool idle = false;
    QString why; // when not idle: what happened instead
    double ms = 0;
    qint64 rssKb = 0;     // main process, at idle
    qint64 peakRssKb = 0; // main process, its peak up to idle (VmHWM)
    qint64 treePssKb = 0; // the process and all its descendants, the peak of the samples
};

// Runs the program once; its standard error goes to logPath.
Outcome startUntilIdle(const Program& program, const QString& logPath);

// The outcomes of each program, and their medians.
class Samples {
public:
    void add(const QString& name, const Outcome& outcome) { m_outcomes[name].append(outcome); }
    const Outcome& last(const QString& name) const { return m_outcomes[name].last(); }
    qsizetype count(const QString& name) const { return m_outcomes.value(name).size(); }
    double median(const QString& name, double Outcome::*field) const;
    double median(const QString& name, qint64 Outcome::*field) const;

private:
    QMap<QString, QList<Outcome>> m_outcomes;
};

// One line of the report: both values, their ratio and the goal for it.
void printRatio(const char* what, double value, double floor, const char* unit, double goal);

} // namespace StartupProbe
