#pragma once

#include "CourseWindowTest.h"
#include "FakeMediaPlayer.h"
#include "FakeWebService.h"
#include "PageScript.h"
#include "Random.h"
#include "ScriptedDraws.h"
#include "SideWindows.h"
#include "TimeAllowance.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

// Course "C1" loaded in the main window, talking to a fake web service on 127.0.0.1: exercises E1
// and E2 in the unit P1.htm, E3 alone in the unit "unit two", then the unit V without exercises.
// Each exercise has a sentence, a voice file code and explanation lines; E1 has wrong-word rules
// and the course explains their codes.
class ExerciseWindowTest : public CourseWindowTest {
protected:
    static inline const int kWaitMs = testsupport::allowMs(15000);

    void SetUp() override {
        sandbox.writeSettings(
            {{"ServerBaseUrl", service.baseUrl()}, {"AccessKey", "k&y"}, {"AccountNo", "P7"}});
        service.reply("p_getconn.asp", "ONLINE 2012/01/31");
        CourseWindowTest::SetUp();
        loadCourse("C1");
        courseDb = folder + "/frasewell.mdb";
        userDb = folder + "/userData.mdb";
        testsupport::insertRows(courseDb, "recompos",
                                {{"E1", "I am here .", "was", "", " e1voice "},
                                 {"E2", "the cat saw the dog", "", "", "e2voice"},
                                 {"E3", "we go .", "", "", "e3voice"}});
        testsupport::insertRows(courseDb, "recostru", {{"E1", "我", "I", "主詞", 1, 1}});
        testsupport::insertRows(courseDb, "recohint",
                                {{"E1", " First <b>line</b> "}, {"E1", "Second line"}, {"E2", "Only line"}});
        testsupport::insertRows(courseDb, "recocheck",
                                {{"E1", "were was is", 2, "E1A"}, {"E1", "am are", 1, "E1B"}});
        testsupport::insertRows(
            courseDb, "errpoint",
            {{"E1A", "Note two", 2}, {"E1A", "Note one", 1}, {"990001", "General note", 1}});
        testsupport::insertRows(courseDb, "errmain", {{"E1A", "Outline of E1A"}});
        // Every coin keeps its neighbours: the blocks come in the list's order.
        platform::Random::replace(draws.source());
        requestsAtStart = service.requests().size();
        shownAtStart = script.shown().size();
    }

    // Chooses the exercise and presses Start in the mode.
    void start(ExerciseGame::Mode mode, const QString& key) {
        form->Session().SetMode(mode);
        click(key);
        form->picMenus_Click(ButtonBarLayout::StartButton);
    }

    EventLabel* block(const QString& word) const {
        for (int i = 1; i < form->lblSelect.size(); ++i)
            if (!form->lblSelect[i]->isHidden() && form->lblSelect[i]->text() == word)
                return form->lblSelect[i];
        ADD_FAILURE() << "no block " << word.toStdString();
        return form->lblSelect[0];
    }

    QString visited(const QString& unit) const {
        return testsupport::queryValue(courseDb, "SELECT VISITED FROM unittree WHERE UNITID = ?", {unit})
            .toString();
    }

    QString mistakes() const {
        return testsupport::queryValue(userDb, "SELECT group_concat(errcode || ':' || times, '@') FROM "
                                               "(SELECT * FROM mistakes ORDER BY errcode)")
            .toString();
    }

    // The requests since the set-up, as "page field=value&...".
    QStringList requests() const {
        QStringList lines;
        for (const testsupport::RecordedRequest& r : service.requests().mid(requestsAtStart)) {
            QStringList fields;
            for (const auto& [name, value] : r.fields)
                fields << name + '=' + value;
            lines << r.path.mid(1) + ' ' + fields.join('&');
        }
        return lines;
    }

    QStringList messages() const { return script.shown().mid(shownAtStart); }

    // The path the fake player was asked to play for a sound code of course C1.
    QString voice(const QString& code) const {
        return mdlCommon::CourseRoot() + "/C1/voice/" + code + ".mp3";
    }

    testsupport::FakeWebService service;
    testsupport::ScriptedDraws draws{{}, testsupport::Keep};
    QString courseDb;
    QString userDb;
    qsizetype requestsAtStart = 0;
    qsizetype shownAtStart = 0;
};
