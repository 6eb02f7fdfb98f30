// Frasewell with a learner's first session scripted: it starts as the program does, then opens every
// page of the main window and every dialog once, each until its pages have loaded, and closes the
// dialogs again. Some seconds after the last one it reports idle (platform::reportIdleWhen), so
// that the start-up benchmark can read how much memory the program keeps once its views are
// closed. A step that does not come to its window within its time ends the program with the step
// named on standard error.
#include "BrowserView.h"
#include "IdleReport.h"
#include "NodeKey.h"
#include "frmClassDownload.h"
#include "frmClassSelect.h"
#include "frmColorPicker.h"
#include "frmCompleteMessage.h"
#include "frmErrSentence.h"
#include "frmErrorForm.h"
#include "frmGeneralForm.h"
#include "frmMain.h"
#include "frmSearch.h"
#include "frmSetup.h"
#include "frmSplash.h"
#include "frmStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

namespace {

constexpr int kTickMs = 50;
constexpr int kSettleMs = 300;
constexpr int kStepLimitMs = 20000;
// Time for the engine to end the renderers of closed views and give their memory back.
constexpr int kAfterMs = 5000;

struct Step {
    const char* what;
    std::function<void()> open;  // none: the window comes by itself
    std::function<bool()> shown; // the step's window is there
    std::function<void()> close; // none: nothing to close
};

template <class Form> bool Showing() {
    return Form::exists() && Form::instance().isVisible();
}

template <class Form> std::function<void()> CloseImage() {
    return [] {
        if (Form::exists())
            Form::instance().imgClose_Click();
    };
}

frmMain& Main() {
    return frmMain::instance();
}

// Selects and clicks the first node whose key starts so, as the tree view does.
void ClickNode(const QString& keyStart) {
    for (int i = 2; i <= Main().TreeNodeCount(); ++i)
        if (QTreeWidgetItem* node = Main().TreeNode(i);
            node->data(0, frmMain::NodeKeyRole).toString().startsWith(keyStart)) {
            Main().treMain->setCurrentItem(node);
            Main().treMain_NodeClick(node);
            return;
        }
}

QList<Step> Session() {
    const auto always = [] { return true; };
    const auto tab = [always](const char* what, qint16 index) {
        return Step{what, [index] { Main().picInfoMenu_Click(index); }, always, {}};
    };
    return {
        tab("error statistics", MainLayout::ErrorStatisticsTab),
        tab("progress overview", MainLayout::ProgressTab),
        tab("manual", MainLayout::ManualTab),
        {"a unit's page", [] { ClickNode(QStringLiteral("B")); }, always, {}},
        {"an exercise", [] { ClickNode(QLatin1String(NodeKey::kExercisePrefix)); }, always, {}},
        {"the answer", [] { Main().picMenus_Click(ButtonBarLayout::AnswerButton); }, Showing<frmGeneralForm>,
         CloseImage<frmGeneralForm>()},
        {"the explanation", [] { Main().picMenus_Click(ButtonBarLayout::ExplainButton); },
         Showing<frmGeneralForm>, CloseImage<frmGeneralForm>()},
        {"a wrong word's explanation",
         [] {
             Main().ShowErrorFormProc(QString::fromUtf8("犯錯說明"), QString(), QStringLiteral("<p>-</p>"));
         },
         Showing<frmErrorForm>, CloseImage<frmErrorForm>()},
        {"the completion window", [] { frmCompleteMessage::instance().show(); }, Showing<frmCompleteMessage>,
         CloseImage<frmCompleteMessage>()},
        {"the settings",
         [] { Main().picMenus_Click(ButtonBarLayout::SettingsButton); },
         Showing<frmSetup>,
         {}},
        {"the colour picker", [] { frmSetup::instance().picColorSelect_Click(); }, Showing<frmColorPicker>,
         [] { frmColorPicker::unload(); }},
        {"the settings, closed", {}, Showing<frmSetup>, CloseImage<frmSetup>()},
        {"the search", [] { Main().picMenus_Click(ButtonBarLayout::SearchButton); }, Showing<frmSearch>,
         CloseImage<frmSearch>()},
        {"the error-sentence list",
         [] {
             frmErrSentence::instance().show();
             frmErrSentence::instance().ShowErrSentence(QStringLiteral("1101"));
         },
         Showing<frmErrSentence>, CloseImage<frmErrSentence>()},
        {"the course chooser", [] { Main().mnuFileOpen_Click(); }, Showing<frmClassSelect>,
         [] { frmClassSelect::instance().cmdDownload_Click(); }},
        {"the course download window", {}, Showing<frmClassDownload>, CloseImage<frmClassDownload>()},
        {"the course chooser again", {}, Showing<frmClassSelect>, CloseImage<frmClassSelect>()},
        {"the about window", [] { Main().mnuAbout_Click(); }, Showing<frmSplash>,
         [] { frmSplash::instance().closeForm(); }},
        tab("practice area", 0),
    };
}

// Runs the steps one after the other from a timer, which also ticks inside the windows' own waits.
class LearnerSession : public QObject {
public:
    explicit LearnerSession(QObject* parent) : QObject(parent), m_steps(Session()) {
        connect(&m_tick, &QTimer::timeout, this, &LearnerSession::tick);
        m_tick.start(kTickMs);
        next();
    }

private:
    void next() {
        ++m_step;
        m_clock.restart();
        m_closing = false;
        if (m_step == m_steps.size()) {
            m_tick.stop();
            QTimer::singleShot(kAfterMs, [] { platform::reportIdleWhen([] { return true; }); });
            return;
        }
        if (m_steps[m_step].open)
            QTimer::singleShot(0, m_steps[m_step].open);
    }

    void tick() {
        if (m_step >= m_steps.size())
            return;
        const Step& step = m_steps[m_step];
        if (m_clock.elapsed() > kStepLimitMs) {
            std::fprintf(stderr, "The session stopped at %s: its window %s.\n", step.what,
                         m_closing ? "did not close" : "did not come or did not load");
            QCoreApplication::exit(1);
            return;
        }
        if (!m_closing) {
            if (!step.shown() || platform::BrowserView::AnyBusy() || m_clock.elapsed() < kSettleMs)
                return;
            m_closing = true;
            if (step.close)
                QTimer::singleShot(0, step.close);
            return;
        }
        if (!step.close || !step.shown())
            next();
    }

    QList<Step> m_steps;
    qsizetype m_step = -1;
    bool m_closing = false;
    QElapsedTimer m_clock;
    QTimer m_tick;
};

} // namespace

int main(int argc, char* argv[]) {
    return frmStartup::RunProgram(argc, argv, [] { new LearnerSession(qApp); });
}
