// What every window of the program shares as a desktop window: Enter and the title a task switcher
// shows.
#include "CourseWindowTest.h"
#include "ExplanationWindow.h"
#include "KeyPress.h"
#include "SideWindows.h"
#include "frmClassDownload.h"
#include "frmColorPicker.h"
#include "frmErrSentence.h"
#include "frmErrorForm.h"
#include "frmGeneralForm.h"
#include "frmPublisher.h"
#include "frmSearch.h"
#include "frmSetup.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <functional>

using mdlCommon::State;

namespace {

// Fixture whose openers each bring up one side window the way its case needs it and hand it back
// as a plain QWidget pointer, so that both tests can walk one table of windows. The windows come
// from instance() calls and carry state from one case to the next, which is why closeSideWindows()
// has to run between cases.
class WindowsTest : public CourseWindowTest {
protected:
    // The base set-up comes first, since the course folder the rows go into is built on it. The
    // recompos and recohint rows are there before QUIZ_E1 is clicked, so the exercise opens with
    // its answer text and its explanation already in the database.
    void SetUp() override {
        CourseWindowTest::SetUp();
        loadCourse("C1");
        const QString db = folder + "/frasewell.mdb";
        testsupport::insertRows(db, "recompos",
                                {{"E1", "I am here .", "", "", ""}, {"E2", "we go .", "", "", ""}});
        testsupport::insertRows(db, "recohint", {{"E1", "Why it is so"}});
        State.Settings.AutoSound = false;
        click("QUIZ_E1");
    }

    // Each window as the program opens it.
    QWidget* completion() {
        frmCompleteMessage& window = frmCompleteMessage::instance();
        window.lblMessage[0]->setText(QString::fromUtf8("恭喜您，本題已完成，請選取下一動作……"));
        return &window;
    }
    QWidget* setup() {
        form->mnuSysSetup->trigger();
        return &frmSetup::instance();
    }
    static QWidget* chooser() {
        frmClassSelect& window = frmClassSelect::instance();
        window.show();
        return &window;
    }
    QWidget* explanation(ButtonBarLayout::Button button) {
        form->picMenus_Click(button);
        return &frmGeneralForm::instance();
    }
    static QWidget* errorWindow() {
        // This opener calls ShowPage() directly, so it sets the open flag itself;
        // closeSideWindows() clears it again for the next case.
        State.ErrorFormOpen = true;
        frmErrorForm::instance().ShowPage(QString::fromUtf8("錯誤說明"),
                                          ExplanationWindow::Page("", "why", frmErrorForm::kPlainPixels));
        return &frmErrorForm::instance();
    }
    static QWidget* errSentence() {
        frmErrSentence::instance().ShowErrSentence("1302");
        return &frmErrSentence::instance();
    }
    QWidget* search() {
        form->picMenus_Click(ButtonBarLayout::SearchButton);
        return &frmSearch::instance();
    }
    static QWidget* colorPicker() { return &frmColorPicker::instance(); }
    static QWidget* publisher() {
        frmPublisher& window = frmPublisher::instance();
        window.show();
        return &window;
    }

    // Every window but the main one closed at once, and the main window as a new exercise finds it.
    void closeSideWindows() {
        // Closing one window can destroy another, so each guarded pointer is tested right before
        // its use. The main window is left out because the following cases still drive it.
        for (const QPointer<QWidget>& window : mdlCommon::ShownForms())
            if (window && window != form)
                window->close();
        // Lets the events that closing queued run out before the flags are reset, so that a late
        // handler cannot change them afterwards.
        platform::pumpPending();
        State.GeneralFormOpen = State.ErrorFormOpen = false;
        // The main window may still be disabled by a side window that was open over it, and the
        // click on the next line needs it enabled.
        form->setEnabled(true);
        click("QUIZ_E1");
    }

    // The control of the window with that caption (a button) or that name.
    static QWidget* control(QWidget* window, const QString& name) {
        // Captions are tried before object names: "取消" finds a button by its text, while
        // "chkAutoSound" matches no caption and falls through to findChild(). The result is null
        // when neither matches, which callers must check.
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->text() == name)
                return button;
        return window->findChild<QWidget*>(name);
    }
};

// Each case opens a window, moves the focus by Tab if it names a control, presses the key once and
// compares what reacted with the expected caption. A focused button must win over the default one,
// and a focused control that is no button must leave the key to the default.
TEST_F(WindowsTest, EnterPressesTheFocusedButtonElseTheWindowsDefault) {
    const struct {
        const char* name;
        std::function<QWidget*()> open;
        const char* focus; // the control the learner tabs to; nullptr: the focus the window opens with
        // Key_Return is the main Enter key and Key_Enter the one on the keypad; the cases mix them
        // so that both are covered.
        Qt::Key key;
        const char* pressed; // the button's caption, or "close" for the close image
    } cases[] = {
        {"completion, as it opens", [this] { return completion(); }, nullptr, Qt::Key_Return, "確認"},
        {"completion, on 下題", [this] { return completion(); }, "下題", Qt::Key_Return, "下題"},
        {"completion, on 重做", [this] { return completion(); }, "重做", Qt::Key_Enter, "重做"},
        {"settings, as it opens", [this] { return setup(); }, nullptr, Qt::Key_Return, "儲存設定"},
        {"settings, on a check box", [this] { return setup(); }, "chkAutoSound", Qt::Key_Enter, "儲存設定"},
        {"settings, on 取消", [this] { return setup(); }, "取消", Qt::Key_Return, "取消"},
        {"chooser, on the list", &chooser, "lstClass", Qt::Key_Return, "載入所選擇的課程"},
        {"chooser, on 下載其他課程", &chooser, "下載其他課程", Qt::Key_Return, "下載其他課程"},
        {"explanation", [this] { return explanation(ButtonBarLayout::ExplainButton); }, nullptr,
         Qt::Key_Return, "close"},
        {"answer", [this] { return explanation(ButtonBarLayout::AnswerButton); }, nullptr, Qt::Key_Enter,
         "close"},
        {"wrong word", &errorWindow, nullptr, Qt::Key_Return, "close"},
        {"error sentences", &errSentence, nullptr, Qt::Key_Return, "close"},
        {"search, on a direction", [this] { return search(); }, "optDirect", Qt::Key_Return, "搜尋"},
        {"search, on 清除", [this] { return search(); }, "清除", Qt::Key_Return, "清除"},
        {"colour picker, as it opens", &colorPicker, nullptr, Qt::Key_Return, "確定"},
        {"colour picker, on 取消", &colorPicker, "取消", Qt::Key_Enter, "取消"},
        {"publisher news, on its check box", &publisher, "chkNoShow", Qt::Key_Return, "確定"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* opened = c.open();
        ASSERT_TRUE(opened);
        // Guarded because the key press may close the window and destroy it while the test still
        // refers to it.
        const QPointer<QWidget> window(opened);
        if (c.focus) {
            QWidget* target = control(window, QString::fromUtf8(c.focus));
            ASSERT_TRUE(target);
            // Walks the real tab order instead of calling setFocus(), so a control the keyboard
            // cannot reach fails the case. Twenty steps bound the walk, and the assertion after it
            // reports a target that was not reached.
            for (int i = 0; i < 20 && window->focusWidget() != target; ++i)
                testsupport::pressKey(window, Qt::Key_Tab);
            ASSERT_EQ(window->focusWidget(), target);
        }
        // All buttons of the window are watched, not just the expected one, so a wrong button
        // shows up by its caption in the failure message.
        QStringList pressed;
        for (QPushButton* button : window->findChildren<QPushButton*>())
            QObject::connect(button, &QPushButton::clicked,
                             [&pressed, button] { pressed << button->text(); });
        // Null for a window that is not a SkinnedDialogBase; for such a window only a button click
        // can count as a reaction.
        const QPointer<SkinnedDialogBase> skinned(qobject_cast<SkinnedDialogBase*>(opened));

        testsupport::pressKey(window, c.key);
        // A page view that has the focus hands the key on to its window once the page left it.
        platform::pumpUntil(
            [&] {
                // A window closed by its image emits no button click, so reaching the fade-out
                // step stands for "close". The wait ends at the first of the two signs, or after
                // five seconds with neither.
                return !pressed.isEmpty() || (skinned && skinned->step() == SkinnedDialogBase::kFadeOutStep);
            },
            5000);
        // A click takes precedence over the fade-out, because a button such as 確認 may also close
        // its window. Two clicks would be joined by a comma and match no expected caption, and no
        // reaction gives an empty string, which fails as well.
        const QString seen = !pressed.isEmpty() ? pressed.join(',')
                             : skinned && skinned->step() == SkinnedDialogBase::kFadeOutStep
                                 ? QStringLiteral("close")
                                 : QString();
        EXPECT_EQ(seen, QString::fromUtf8(c.pressed));

        closeSideWindows();
    }
}

// The visible caption label and the window title are both compared with the same literal, so they
// cannot drift apart without one of the two checks failing.
TEST_F(WindowsTest, EveryWindowCarriesTheCaptionOfItsTitleBarAsItsTitle) {
    const struct {
        const char* title;
        std::function<QWidget*()> open;
    } cases[] = {
        {"載入已安裝的課程", &chooser},
        {"請選取您所購買的課程", [] { return &frmClassDownload::instance(); }},
        {"系統設定", [this] { return setup(); }},
        {"題目搜尋", [this] { return search(); }},
        {"訊息", [this] { return completion(); }},
        {"本題解說", [this] { return explanation(ButtonBarLayout::ExplainButton); }},
        {"本題解答", [this] { return explanation(ButtonBarLayout::AnswerButton); }},
        {"錯誤說明", &errorWindow},
        {"犯錯句子", &errSentence},
        {"同步資料",
         [] {
             // The two message cases share the one frmMessage and differ only in the call that
             // fills it, so each must set the title anew.
             frmMessage::instance().MessageBox("50", 1, "OK", "4");
             return &frmMessage::instance();
         }},
        {"請稍候",
         [] {
             frmMessage::instance().ProgressMsgBox("4001", 0, "", "0");
             return &frmMessage::instance();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QPointer<QWidget> window(c.open());
        ASSERT_TRUE(window);
        const QLabel* caption = window->findChild<QLabel*>("lblCaption");
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));

        // Runs after every case, including those that opened no message, so that the progress case
        // does not start from the message box before it.
        frmMessage::unload();
        closeSideWindows();
    }
}

} // namespace
