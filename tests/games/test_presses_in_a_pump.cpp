// What a handler's pump lets through while the handler is not done: another press, which does
// nothing, and a quit, which ends the handler and the program.
#include "Controls.h"
#include "ExerciseWindowTest.h"
#include "PointerClick.h"
#include "frmErrSentence.h"
#include "frmSearch.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/qtestspontaneevent.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using mdlCommon::State;
using enum ButtonBarLayout::Button;

namespace {

// Notes every window of the program that shows while it lives.
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }

    QStringList names() const { return m_names; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            m_names << watched->objectName();
        return false;
    }

private:
    QStringList m_names;
};

class PressInAPumpTest : public ExerciseWindowTest {
protected:
    void SetUp() override {
        ExerciseWindowTest::SetUp();
        State.Settings.AutoSound = false;
        click("QUIZ_E1");
    }

    // The completion window over the exercise in play, faded in.
    static frmCompleteMessage& completion() {
        frmCompleteMessage& window = frmCompleteMessage::instance();
        window.lblMessage[0]->setText(QString::fromUtf8("恭喜您，本題已完成，請選取下一動作……"));
        fadeDone<frmCompleteMessage>();
        return window;
    }

    // The search window with a hit found, E2 below E1, and 移至此題 shown.
    frmSearch& searchWithAHit() {
        form->picMenus_Click(SearchButton);
        frmSearch& window = frmSearch::instance();
        fadeDone<frmSearch>();
        window.txtSearch->setText("cat");
        window.cmdSearch_Click();
        return window;
    }

    // The learner's click on a link of the main page view: the view offers it to the window.
    void link(const QString& address) const {
        bool cancel = false;
        emit form->webMain->BeforeNavigate2(QUrl(address), cancel);
    }

    EventLabel* errorStatisticsTab() const { return form->picInfoMenu[MainLayout::ErrorStatisticsTab]; }

    template <class Form> static bool goingOrGone() {
        return !Form::exists() || Form::instance().step() == SkinnedDialogBase::kFadeOutStep;
    }
};

// A click made while the program is busy, as postClickAt has it; look runs once the control's own
// handling of the click is over.
void postClickThenLook(QWidget* window, QWidget* control, QWidget* clip, const std::function<void()>& look) {
    testsupport::postClickAt(window, control, clip);
    QWidget* target = testsupport::targetAt(window, control, clip).first;
    if (auto* label = qobject_cast<EventLabel*>(target))
        QObject::connect(label, &EventLabel::Click, label, look, Qt::SingleShotConnection);
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        QObject::connect(button, &QAbstractButton::clicked, button, look, Qt::SingleShotConnection);
}

// Two presses in a row, the second made before the program has taken the first: the first press's
// action lets the second through while it is not done (a build, a node handled, a page written),
// and the second does nothing.
TEST_F(PressInAPumpTest, ASecondPressLetThroughByTheFirstsActionDoesNothing) {
    using Look = std::function<void()>;
    const struct {
        const char* name;
        // Makes both presses before the program takes either; look follows the second's handling.
        std::function<void(const Look& look)> presses;
        std::function<bool()> secondActed;
    } cases[] = {
        {"取消 while 移至此題 goes to the exercise found",
         [this](const Look& look) {
             frmSearch& window = searchWithAHit();
             testsupport::postClickAt(&window, window.cmdLocate, &window);
             postClickThenLook(&window, window.cmdCancel, &window, look);
         },
         &goingOrGone<frmSearch>},
        {"移至此題 while 取消 goes back",
         [this](const Look& look) {
             frmSearch& window = searchWithAHit();
             testsupport::postClickAt(&window, window.cmdCancel, &window);
             postClickThenLook(&window, window.cmdLocate, &window, look);
         },
         &goingOrGone<frmSearch>},
        {"搜尋 while 移至此題 goes to the exercise found",
         [this](const Look& look) {
             frmSearch& window = searchWithAHit();
             testsupport::postClickAt(&window, window.cmdLocate, &window);
             postClickThenLook(&window, window.cmdSearch, &window, look);
         },
         [] {
             return !frmSearch::exists() ||
                    frmSearch::instance().lblMessage->text() != QString::fromUtf8("已找到一個符合的內容");
         }},
        {"the close image while 下題 builds the next exercise",
         [](const Look& look) {
             frmCompleteMessage& window = completion();
             testsupport::postClickAt(&window, window.cmdButtons[0], &window);
             postClickThenLook(&window, window.imgClose, &window, look);
         },
         &goingOrGone<frmCompleteMessage>},
        {"the window manager's close while 下題 builds the next exercise",
         [](const Look& look) {
             frmCompleteMessage& window = completion();
             testsupport::postClickAt(&window, window.cmdButtons[0], &window);
             QMetaObject::invokeMethod(
                 &window,
                 [&window, look] {
                     QCloseEvent close;
                     QSpontaneKeyEvent::setSpontaneous(&close);
                     QApplication::instance()->notify(&window, &close);
                     look();
                 },
                 Qt::QueuedConnection);
         },
         &goingOrGone<frmCompleteMessage>},
        {"玩法(C) while 玩法(B) builds the exercise",
         [this](const Look& look) {
             testsupport::postClickAt(form, form->picGameType[1], form->picMenu);
             postClickThenLook(form, form->picGameType[2], form->picMenu, look);
         },
         [this] { return form->Session().mode() == ExerciseGame::HiddenBlocks; }},
        {"進度總覽 while 犯錯統計 writes its page",
         [this](const Look& look) {
             testsupport::postClickAt(form, errorStatisticsTab(), form->picInfoArea);
             postClickThenLook(form, form->picInfoMenu[MainLayout::ProgressTab], form->picInfoArea, look);
         },
         [this] {
             return samePicture(form->picInfoMenu[MainLayout::ProgressTab]->pixmap(), form->imgInfoMenuOn);
         }},
        {"a link of the error statistics while 犯錯統計 writes its page",
         [this](const Look& look) {
             testsupport::postClickAt(form, errorStatisticsTab(), form->picInfoArea);
             link("cmd:errcode:E1A");
             QMetaObject::invokeMethod(form, look, Qt::QueuedConnection);
         },
         &frmErrSentence::exists},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<bool> acted;
        c.presses([&] { acted = c.secondActed(); });
        ASSERT_TRUE(platform::pumpUntil([&] { return acted.has_value(); }, kWaitMs));
        EXPECT_FALSE(*acted);

        for (const QPointer<QWidget>& window : mdlCommon::ShownForms())
            if (window && window != form)
                window->close();
        State.GeneralFormOpen = State.ErrSentenceFormOpen = State.SearchFormOpen = false;
        form->setEnabled(true);
        form->treMain->setEnabled(true);
        form->picInfoMenu_Click(MainLayout::PracticeTab);
        click("QUIZ_E1");
    }
}

// The next exercise built as 下題 builds it, the explanations opening by themselves, and a press of
// 結束離開 waiting meanwhile, its question answered OK: the build's first pump lets the press
// through. The build goes no further (the explanation stays shut), no window shows from the
// question on, and the event loop ends with code 0, which the program ends with.
TEST_F(PressInAPumpTest, AQuitInTheFirstPumpOfNextEndsItAndNoWindowShowsAfterIt) {
    State.Settings.AutoExplain = true;
    // The function buttons as a loaded course has them, 結束離開 among them.
    form->RestoreMenuButtons();
    script.answer("40", "OK");
    bool asked = false;
    std::optional<ShownWindows> shownFromTheQuestion;
    QObject context;
    QObject::connect(&frmMessage::notifier(), &frmMessageNotifier::shown, &context,
                     [&](const QString& id, bool) {
                         if (id == "40" && !asked) {
                             asked = true;
                             shownFromTheQuestion.emplace();
                         }
                     });
    QMetaObject::invokeMethod(
        form, [this] { form->NextExercise(); }, Qt::QueuedConnection);
    testsupport::postClickAt(form, form->picMenus[ExitButton], form->picMenu);
    // A program that never ends fails the test instead of keeping it waiting.
    QTimer endless;
    endless.callOnTimeout([] { QCoreApplication::exit(1); });
    endless.start(kWaitMs);

    EXPECT_EQ(QApplication::exec(), 0);

    EXPECT_TRUE(asked);
    ASSERT_TRUE(shownFromTheQuestion);
    EXPECT_TRUE(shownFromTheQuestion->names().isEmpty())
        << "shown from the question on: " << shownFromTheQuestion->names().join(' ').toStdString();
    EXPECT_FALSE(State.GeneralFormOpen) << "the explanation was opened";
    EXPECT_FALSE(frmGeneralForm::exists());
}

} // namespace
