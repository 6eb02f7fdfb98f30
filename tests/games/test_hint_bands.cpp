// The hint bands of the question area as the learner sees them in the main window, with the real
// fonts: every line of a hint that shows shows whole, scrolled or not, and a band has a scroll bar
// only when some of its lines are hidden.
#include "CourseWindowTest.h"
#include "Database.h"
#include "PointerClick.h"
#include "TestScreens.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

struct Step {
    const char* upper; // the translation words
    const char* last;  // the step's last word
    const char* lower; // the sentence part
};

class HintBandsTest : public CourseWindowTest {
protected:
    void SetUp() override {
        CourseWindowTest::SetUp();
        loadCourse("C1");
        courseDb = folder + "/frasewell.mdb";
        testsupport::insertRows(courseDb, "recompos", {{"E2", "the cat saw the dog", "", "", ""}});
        testsupport::insertRows(courseDb, "recostru", {{"E2", "貓", "cat", "主詞", 1, 1}});
    }

    // Exercise E1 with the sentence and its hints, one step each.
    void writeExercise(const char* sentence, const QVector<Step>& steps) {
        {
            auto db = platform::Database::openFile(courseDb);
            ASSERT_TRUE(db && db->exec("DELETE FROM recompos WHERE UNITID = 'E1'", {}) &&
                        db->exec("DELETE FROM recostru WHERE UNITID = 'E1'", {}));
        }
        testsupport::insertRows(courseDb, "recompos", {{"E1", sentence, "", "", ""}});
        QList<QVariantList> rows;
        for (int k = 0; k < steps.size(); ++k)
            rows.append({"E1", QString::fromUtf8(steps[k].upper), steps[k].last,
                         QString::fromUtf8(steps[k].lower), k + 1, k + 1});
        testsupport::insertRows(courseDb, "recostru", rows);
    }

    QRect inWindow(const QWidget* control) const {
        return QRect(control->mapTo(form, QPoint(0, 0)), control->size());
    }

    // Where a hint's label draws each line of its text, in the window.
    static QList<QRectF> drawnLines(const EventLabel* hint, const QRect& place) {
        const QFontMetricsF metrics(hint->font());
        const QStringList lines = hint->text().split('\n');
        const QRectF text = metrics.boundingRect(QRectF(place), hint->alignment(), hint->text());
        const auto height = [&](const QString& part) {
            return metrics.boundingRect(QRectF(), Qt::AlignLeft | Qt::AlignTop, part).height();
        };
        QList<QRectF> drawn;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const double bottom = text.top() + height(lines.first(i + 1).join('\n'));
            const double line = height(lines[i]);
            drawn << QRectF(place.left(), bottom - line, place.width(), line);
        }
        return drawn;
    }

    // In both bands, every line of a hint in view shows whole, and a band has its scroll bar when, and
    // only when, some of its lines are hidden.
    void expectWholeLines(const std::string& when) const {
        for (int r = 0; r < 2; ++r) {
            const QVector<EventLabel*>& row = r == 0 ? form->lblHintU : form->lblHintD;
            const QScrollBar* bar = form->vsbHintRow[r];
            QRect view = inWindow(form->picHintRow[r]) & inWindow(form->picHint) &
                         inWindow(form->picQuizArea) & form->rect();
            if (bar->isVisibleTo(form))
                view.setRight(inWindow(bar).left() - 1);
            int hidden = 0;
            for (int k = 1; k < row.size(); ++k) {
                const EventLabel* hint = row[k];
                if (!hint->isVisibleTo(form) || hint->text().isEmpty())
                    continue;
                const QRect place = inWindow(hint);
                for (const QRectF& line : drawnLines(hint, place)) {
                    if (!line.intersects(QRectF(view))) {
                        ++hidden;
                        continue;
                    }
                    EXPECT_TRUE(QRectF(view & place).contains(line))
                        << when << ", band " << r << ": " << hint->text().toStdString() << " line at "
                        << line.top() << " to " << line.bottom() << " in " << view.top() << " to "
                        << view.bottom() + 1;
                }
            }
            EXPECT_EQ(bar->isVisibleTo(form), hidden > 0)
                << when << ", band " << r << ": " << hidden << " hidden";
        }
    }

    QString courseDb;
};

// Hint rows from one line each to rows of several lines, on each screen: at the design size, in a
// smaller font, or at the smallest size in bands that scroll. Each band is seen as it opens and
// then turned by the wheel over it to each of its lines.
TEST_F(HintBandsTest, EveryLineInViewShowsWholeAndABandScrollsOnlyWhenLinesAreHidden) {
    const struct {
        const char* name;
        const char* sentence;
        QVector<Step> steps;
    } exercises[] = {
        {"4 words",
         "I am here .",
         {{"我", "I", "主詞"}, {"是", "am", "動詞"}, {"這裡", "here", "地點"}, {"。", ".", "句號"}}},
        {"18 words",
         "Nevertheless , the inexperienced administrators underestimated the complexity of the "
         "negotiations , which collapsed , didn't they ?",
         {{"儘管如此，", "Nevertheless", "轉折副詞與逗號"},
          {"那些缺乏經驗的行政管理人員", "administrators", "主詞（名詞片語）"},
          {"嚴重低估了", "underestimated", "及物動詞（過去式）"},
          {"這些國際談判的複雜程度", "negotiations", "受詞（名詞片語）與介系詞片語"},
          {"而這些談判最後破裂了", "collapsed", "非限定關係子句"},
          {"不是嗎", "?", "附加問句"}}},
        {"23 words",
         "The young teacher who moved here last spring quickly earned the trust of her students and their "
         "worried parents in the village .",
         {{"那位年輕的老師", "teacher", "主詞（名詞片語）"},
          {"去年春天才搬到這裡", "spring", "關係子句（修飾主詞）"},
          {"很快就贏得了", "earned", "副詞＋及物動詞（過去式）"},
          {"她的學生們的信任", "students", "受詞（名詞片語）與介系詞片語"},
          {"以及他們憂心的家長", "parents", "對等連接詞＋名詞片語"},
          {"在這個村子裡", "village", "地點副詞片語"},
          {"。", ".", "句號"}}},
        {"28 words",
         "The young teacher who moved here last spring quickly earned the trust of all her students and "
         "their worried parents in the small village by the river .",
         {{"那位年輕的老師", "teacher", "主詞（名詞片語）"},
          {"去年春天才搬到這裡", "spring", "關係子句（修飾主詞）"},
          {"很快就贏得了", "earned", "副詞＋及物動詞（過去式）"},
          {"她所有學生們的信任", "students", "受詞與介系詞片語"},
          {"以及他們憂心忡忡的家長", "parents", "對等連接詞＋名詞片語"},
          {"在河邊的那個小村子裡", "river", "地點副詞片語"},
          {"。", ".", "句號"}}},
        {"30 words",
         "Nevertheless , the inexperienced administrators underestimated the extraordinary complexity of "
         "the international negotiations , which eventually collapsed last year because nobody understood "
         "the responsibilities and obligations involved in them .",
         {{"儘管如此，", "Nevertheless", "轉折副詞與逗號（放在句首，後面要接逗號）"},
          {"那些缺乏經驗而且剛上任不久的行政管理人員", "administrators",
           "主詞（名詞片語：冠詞＋形容詞＋名詞）"},
          {"嚴重地低估了", "underestimated", "及物動詞（過去式，表示已經發生的事）"},
          {"這些國際談判本身極其複雜的程度", "negotiations", "受詞（名詞片語）與介系詞片語"},
          {"而這些談判在去年最後還是破裂了，因為沒有人真正了解其中所涉及的責任與義務", "them",
           "非限定關係子句（以逗號與前面的主要子句隔開，修飾整個受詞，說明談判後來的結果與原因）"},
          {"。", ".", "句號"}}},
    };
    std::set<std::pair<double, bool>> seen; // the rows' font size, whether a band scrolls
    for (const QSize screen :
         {testsupport::kWindow1280x800, testsupport::kWindow1366x768, testsupport::kSmallestWindow}) {
        ASSERT_TRUE(maximiseAs(screen));
        for (const auto& e : exercises) {
            const std::string when = std::string(e.name) + " at " + std::to_string(screen.width()) + "x" +
                                     std::to_string(screen.height());
            writeExercise(e.sentence, e.steps);
            click("QUIZ_E2");
            click("QUIZ_E1");
            expectWholeLines(when);
            seen.insert({form->lblHintU[1]->font().pointSizeF(),
                         form->vsbHintRow[0]->isVisibleTo(form) || form->vsbHintRow[1]->isVisibleTo(form)});
            for (int r = 0; r < 2; ++r) {
                const QScrollBar* bar = form->vsbHintRow[r];
                for (const int notch : {-1, 1})
                    for (int turns = notch < 0 ? bar->value() : bar->maximum(); turns > 0; --turns) {
                        testsupport::turnWheelAt(form, form->picHintRow[r], form->picQuizArea, notch);
                        expectWholeLines(when + ", band " + std::to_string(r) + " at line " +
                                         std::to_string(bar->value()));
                    }
                EXPECT_EQ(bar->value(), bar->maximum()) << when << ", band " << r;
            }
        }
    }
    // The table holds rows at the design size and at the smallest, scrolling and not.
    for (const auto& kind : {std::pair{12.0, false}, std::pair{9.0, false}, std::pair{9.0, true}})
        EXPECT_TRUE(seen.contains(kind)) << kind.first << " points" << (kind.second ? ", scrolling" : "");
}

} // namespace
