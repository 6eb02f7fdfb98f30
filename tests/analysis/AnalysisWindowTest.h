/*
 * Gives window tests a loaded course and the means to look at the result. SetUp shortens the
 * form's two timers before loadCourse, which fills the course database, writes the schedule file
 * and then has ReloadClass load both into the form. Tests then read pages through js and
 * showsText, and the databases through count.
 */
#pragma once

#include "BrowserView.h"
#include "Fixtures.h"
#include "MainFormTest.h"
#include "MessageBoxScript.h"
#include "PageScript.h"
#include "ScheduleFile.h"
#include "TimeAllowance.h"

#include <QDate>
#include <QDateTime>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWebEnginePage>
#include <gtest/gtest.h>

// The main window after its set-up with course "C1" loaded: three units of exercises and a heading
// unit, in several progress states, and a thirty-day schedule from 2024-01-01. The reload
// hand-shake and the result message come after a few milliseconds instead of seconds.
class AnalysisWindowTest : public MainFormTest {
protected:
    static inline const int kWaitMs = testsupport::allowMs(15000);

    void SetUp() override {
        MainFormTest::SetUp();
        form->tmrReloadClassWaitProc->setInterval(20);
        form->tmrSyncMessageWait->setInterval(20);
        loadCourse();
    }

    void loadCourse() {
        mdlCommon::State.CourseCode = "C1";
        course = std::make_unique<testsupport::CourseFixture>(sandbox.dataRoot(), "C1");
        // Each row names its parent in the second value, and parents come before their children.
        // U2 hangs from the heading H, one level deeper than U1 and U3. Exercises carry "T", and
        // only their fifth value varies ("1" to "3"); the last value runs from 1 to 19.
        testsupport::insertRows(course->courseDb, "unittree",
                                {{"R", "NONE", "Course", "F", "1", 1},
                                 {"U1", "R", "Unit one", "F", "1", 2},
                                 {"E11", "U1", "one-one", "T", "3", 3},
                                 {"E12", "U1", "one-two", "T", "1", 4},
                                 {"E13", "U1", "one-three", "T", "2", 5},
                                 {"H", "R", "Heading <&>", "F", "1", 6},
                                 {"U2", "H", "Unit two", "F", "1", 7},
                                 {"E21", "U2", "two-1", "T", "3", 8},
                                 {"E22", "U2", "two-2", "T", "1", 9},
                                 {"E23", "U2", "two-3", "T", "1", 10},
                                 {"E24", "U2", "two-4", "T", "1", 11},
                                 {"E25", "U2", "two-5", "T", "1", 12},
                                 {"E26", "U2", "two-6", "T", "1", 13},
                                 {"E27", "U2", "two-7", "T", "1", 14},
                                 {"E28", "U2", "two-8", "T", "1", 15},
                                 {"U3", "R", "Unit three", "F", "1", 16},
                                 {"E31", "U3", "three-1", "T", "3", 17},
                                 {"E32", "U3", "three-2", "T", "3", 18},
                                 {"E33", "U3", "three-3", "T", "1", 19}});
        // The end is the start date plus 30 days, 1 January to 31 January, taken to its last
        // second.
        ScheduleFile::CourseSchedule schedule{"R",
                                              "Course",
                                              "Plan",
                                              30,
                                              QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                                              QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59))};
        ASSERT_TRUE(ScheduleFile::write(mdlCommon::CourseRoot() + "/C1.wox", schedule));
        frmClassSelect::ReloadClass("C1");
        // A failed assertion returns from loadCourse only: a derived SetUp still runs its
        // remaining lines, and then gtest skips the test body.
        ASSERT_TRUE(form->treMain->topLevelItemCount() > 0);
    }

    static QVariant js(platform::BrowserView* view, const QString& script) {
        return testsupport::runScript(view, script, kWaitMs);
    }

    // Waits until the view shows a page whose text holds `text`.
    static bool showsText(platform::BrowserView* view, const QString& text) {
        return platform::pumpUntil(
            [&] {
                // A document may have no body yet while it loads; the empty text then lets the
                // polling go on instead of raising a script error.
                return js(view, "document.body ? document.body.innerText : ''").toString().contains(text);
            },
            kWaitMs);
    }

    QString userDb() const { return course->userDb; }
    QString courseDb() const { return course->courseDb; }

    // A null or non-numeric value also reads as 0.
    qint64 count(const QString& db, const QString& sql, const QVariantList& params = {}) const {
        return testsupport::queryValue(db, sql, params).toLongLong();
    }

    // Null until loadCourse has run, so userDb and courseDb may be called only after it.
    std::unique_ptr<testsupport::CourseFixture> course;
};
