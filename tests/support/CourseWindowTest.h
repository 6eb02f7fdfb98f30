#pragma once

#include "BrowserView.h"
#include "Cp950.h"
#include "Files.h"
#include "Fixtures.h"
#include "MainFormTest.h"
#include "MessageBoxScript.h"
#include "ScheduleFile.h"
#include "mdlHtmlEncrypt.h"

#include <QDateTime>
#include <QDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

// A course "C1" (or "A0") whose tree the window has built, the first unit handled by the build.
class CourseWindowTest : public MainFormTest {
protected:
    // The unit page of P1.htm, with two pictures.
    static QString unitPage() {
        return QString::fromUtf8(
            "<html><body><img src=\"pic/a.gif\">單元 one<img src='pic/b.gif'></body></html>");
    }

    static QByteArray readBytes(const QString& path) {
        return testsupport::readFile(path).value_or("(missing)");
    }

    // The course with its tree built; P1.htm shows page.
    void loadCourse(const QString& code, const QString& page = unitPage()) {
        // An exercise node opens no explanation of its own here: the explanation window takes the tree
        // and all buttons but Start until it is closed, which the tests of that window show.
        mdlCommon::State.Settings.AutoExplain = false;
        mdlCommon::State.CourseCode = code;
        folder = mdlCommon::CourseRoot() + '/' + code;
        const testsupport::CourseFixture course(sandbox.dataRoot(), code);
        testsupport::insertRows(course.courseDb, "unittree",
                                {{"R", "NONE", "Course", "F", QVariant(), 1},
                                 {"P1.htm", "R", "Page unit", "F", QVariant(), 2},
                                 {"E1", "P1.htm", "Ex one", "T", "1", 3},
                                 {"E2", "P1.htm", "Ex two", "T", "3", 4},
                                 {"U2.htm", "R", "unit two", "F", QVariant(), 5},
                                 {"E3", "U2.htm", "unit practice", "T", "2", 6},
                                 {"V", "R", "No page", "F", QVariant(), 7}});
        ScheduleFile::CourseSchedule schedule;
        schedule.start = schedule.end = QDateTime(QDate(2012, 3, 5), QTime(0, 0));
        ASSERT_TRUE(ScheduleFile::write(mdlCommon::CourseRoot() + '/' + code + ".wox", schedule));
        // Two bytes before the text, as the course pages have them.
        writeFile(folder + "/P1.xtm",
                  "\r\n" + platform::cp950Encode(mdlHtmlEncrypt::EncodeHtmlText(page, {90, 60, 30, 5})));
        form->GetListTree();
        ASSERT_EQ(mdlCommon::State.CurrentNodeKey, "P1.htm");
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        testsupport::writeFile(path, bytes);
    }

    // The local page the view goes to because of the action.
    QUrl addressShownBy(const std::function<void()>& action) const {
        const QString before = form->webMain->LocationURL();
        action();
        platform::pumpUntil(
            [&] {
                const QString now = form->webMain->LocationURL();
                return now != before && QUrl(now).isLocalFile();
            },
            10000);
        return QUrl(form->webMain->LocationURL());
    }

    QString tmpPage() const { return mdlCommon::CourseRoot() + "/manual/tmp.htm"; }
    QString nodeSet() const { return folder + "/node.set"; }

    testsupport::MessageBoxScript script;
    QString folder;
};
