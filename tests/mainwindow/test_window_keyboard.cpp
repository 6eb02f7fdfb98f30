// On a desktop with a window manager, every window that opens above the main window takes the
// keyboard: the learner's next key goes to it, and Esc (or Enter, where the window has no other use
// for it) closes it.
#include "CourseWindowTest.h"
#include "Desktop.h"
#include "MessageBoxScript.h"
#include "TimeAllowance.h"
#include "frmCompleteMessage.h"
#include "frmErrorForm.h"
#include "frmGeneralForm.h"
#include "frmSetup.h"
#include "frmSplash.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <functional>

using mdlCommon::State;

namespace {

// How long the window system may take to hand the keyboard to a new window.
const int kActivationMs = testsupport::allowMs(3000);

// Waits for the window to come up (and for the moment the case names, when it names one), notes
// whether it has the keyboard, and types the key through the window system as the learner does.
// A window that never gets the keyboard is closed, so that the test goes on.
class KeyboardProbe {
public:
    KeyboardProbe(std::function<QWidget*()> window, QString key, std::function<bool()> settled)
        : m_window(std::move(window)), m_key(std::move(key)), m_settled(std::move(settled)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { look(); });
        m_poll.start(20);
    }

    bool typed() const { return m_typed; }
    bool hadKeyboard() const { return m_hadKeyboard; }
    // The window the key went to has closed.
    bool closed() const { return m_typed && (!m_typedTo || !m_typedTo->isVisible()); }

private:
    void look() {
        QWidget* window = m_typed ? nullptr : m_window();
        if (!window || !window->isVisible() || (m_settled && !m_settled()))
            return;
        if (!m_since.isValid())
            m_since.start();
        const bool active = QApplication::activeWindow() == window;
        if (!active && m_since.elapsed() < kActivationMs)
            return;
        m_typed = true;
        m_hadKeyboard = active;
        m_typedTo = window;
        if (!active || !testsupport::Desktop::typeKey(m_key))
            window->close();
    }

    std::function<QWidget*()> m_window;
    QString m_key;
    std::function<bool()> m_settled;
    QTimer m_poll;
    QElapsedTimer m_since;
    bool m_typed = false;
    bool m_hadKeyboard = false;
    QPointer<QWidget> m_typedTo;
};

template <class Form> QWidget* shown() {
    return Form::exists() ? &Form::instance() : nullptr;
}

class WindowKeyboardTest : public CourseWindowTest {
protected:
    void SetUp() override {
        if (!testsupport::Desktop::current())
            GTEST_SKIP() << "needs a desktop (Xvfb, openbox and xdotool)";
        CourseWindowTest::SetUp();
        form->tmrReloadClassWaitProc->setInterval(20);
        form->tmrSyncMessageWait->setInterval(20);
        loadCourse("C1");
        testsupport::insertRows(folder + "/frasewell.mdb", "recompos", {{"E1", "I am here .", "", "", ""}});
        testsupport::insertRows(folder + "/frasewell.mdb", "recohint", {{"E1", "why it is so"}});
        State.Settings.AutoSound = false;
        click("QUIZ_E1");
    }

    // The learner works in the main window.
    void workInMainWindow() {
        form->activateWindow();
        EXPECT_TRUE(platform::pumpUntil([this] { return form->isActiveWindow(); }, kActivationMs));
    }

    void closeSideWindows() {
        for (const QPointer<QWidget>& window : mdlCommon::ShownForms())
            if (window && window != form)
                window->close();
        platform::pumpUntil([] { return !frmMessage::exists(); }, 5000);
        State.GeneralFormOpen = State.ErrorFormOpen = false;
        State.Settings.AutoExplain = false;
        form->setEnabled(true);
        click("QUIZ_E1");
    }
};

TEST_F(WindowKeyboardTest, AWindowThatOpensTakesTheKeyboard) {
    bool asked = false;
    const struct {
        const char* name;
        std::function<void()> open; // may wait until the window has closed
        std::function<QWidget*()> window;
        const char* key;
        std::function<bool()> settled; // the window is looked at from then on
    } cases[] = {
        {"explanation",
         [this] { form->picMenus_Click(ButtonBarLayout::ExplainButton); },
         &shown<frmGeneralForm>,
         "Escape",
         {}},
        {"answer",
         [this] { form->picMenus_Click(ButtonBarLayout::AnswerButton); },
         &shown<frmGeneralForm>,
         "Escape",
         {}},
        {"answer asked while the explanation is open",
         [&] {
             form->picMenus_Click(ButtonBarLayout::ExplainButton);
             platform::pumpUntil(
                 [] { return frmGeneralForm::exists() && frmGeneralForm::instance().isActiveWindow(); },
                 kActivationMs);
             workInMainWindow();
             form->picMenus_Click(ButtonBarLayout::AnswerButton);
             asked = true;
         },
         &shown<frmGeneralForm>, "Escape", [&] { return asked; }},
        {"explanation reopened by clearing the learning records",
         [&] {
             State.Settings.AutoExplain = true;
             form->mnuCleanSchedule_Click();
         },
         &shown<frmGeneralForm>, "Escape",
         [&] { return script.shown().contains("2995") && !frmMessage::exists(); }},
        {"wrong word",
         [this] { form->ShowErrorFormProc(QString::fromUtf8("錯誤說明"), QString(), "why"); },
         &shown<frmErrorForm>,
         "Escape",
         {}},
        {"settings", [this] { form->mnuSysSetup->trigger(); }, &shown<frmSetup>, "Escape", {}},
        {"course chooser", [this] { form->mnuFileOpen->trigger(); }, &shown<frmClassSelect>, "Escape", {}},
        {"completion",
         [] {
             frmCompleteMessage::instance().lblMessage[0]->setText(
                 QString::fromUtf8("恭喜您，本題已完成，請選取下一動作……"));
         },
         &shown<frmCompleteMessage>,
         "Escape",
         {}},
        {"about, closed with Esc", [this] { form->mnuAbout->trigger(); }, &shown<frmSplash>, "Escape", {}},
        {"about, closed with Enter", [this] { form->mnuAbout->trigger(); }, &shown<frmSplash>, "Return", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked = false;
        workInMainWindow();
        const KeyboardProbe probe(c.window, QString::fromLatin1(c.key), c.settled);
        c.open();
        EXPECT_TRUE(platform::pumpUntil([&] { return probe.closed(); }, 15000));
        EXPECT_TRUE(probe.hadKeyboard());
        closeSideWindows();
    }
}

// The explanation opened from the bar leaves the main window enabled with its bar greyed: a click
// on the greyed bar activates the main window, which gives the keyboard back to the explanation, so
// that Esc still closes it.
TEST_F(WindowKeyboardTest, AClickOnTheBarThatTheExplanationGreysLeavesItTheKeyboard) {
    workInMainWindow();
    form->picMenus_Click(ButtonBarLayout::ExplainButton);
    ASSERT_TRUE(platform::pumpUntil(
        [] { return frmGeneralForm::exists() && frmGeneralForm::instance().isActiveWindow(); },
        kActivationMs));
    QWidget* greyed = form->picMenus[ButtonBarLayout::ProgressButton];
    ASSERT_FALSE(greyed->isEnabled());
    bool mainActivated = false;
    const QObject watch;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &watch, [&](QWindow* window) {
        mainActivated = mainActivated || window == form->windowHandle();
    });

    testsupport::Desktop::click(greyed->mapToGlobal(greyed->rect().center()));
    ASSERT_TRUE(platform::pumpUntil([&] { return mainActivated; }, kActivationMs))
        << "the click did not reach the main window";
    EXPECT_TRUE(platform::pumpUntil(
        [] { return frmGeneralForm::exists() && frmGeneralForm::instance().isActiveWindow(); },
        kActivationMs));
    ASSERT_TRUE(testsupport::Desktop::typeKey("Escape"));
    EXPECT_TRUE(platform::pumpUntil([] { return !frmGeneralForm::exists(); }, testsupport::allowMs(5000)))
        << "Esc left the explanation open";
}

} // namespace
