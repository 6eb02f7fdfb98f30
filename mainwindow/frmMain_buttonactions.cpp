// What the function buttons do when pressed, by the learner or in code. A press in code acts
// whatever the button's look: a button that must not act is greyed and takes no click.
#include "BrowserView.h"
#include "ButtonBarLayout.h"
#include "CourseQuestion.h"
#include "NodeKey.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmGeneralForm.h"
#include "frmMain.h"
#include "frmMediaPlayer.h"
#include "frmSearch.h"
#include "mdlCommon.h"

using mdlCommon::State;
using enum ButtonBarLayout::Button;

void frmMain::picMenus_Click(qint16 Index) {
    const auto button = static_cast<ButtonBarLayout::Button>(Index);
    // The exercise in question is always the node selected in the tree.
    const QString unitId = NodeKey::unitIdOf(SelectedNodeKey());
    if (button == ProgressButton || button == ErrorRecordButton || button == ExitButton)
        StartGameProcess(QStringLiteral("OFF"));

    switch (button) {
    case SettingsButton:
        mnuSysSetup_Click();
        break;
    case ProgressButton:
    case ErrorRecordButton:
        for (const ButtonBarLayout::Button exerciseButton : ButtonBarLayout::ExerciseButtons)
            SetMenuButtons(exerciseButton, ButtonBarLayout::GreyedLook);
        SetRightAreaStyle(false, false);
        if (button == ProgressButton) {
            SetInfoMenu(MainLayout::ProgressTab, CurrentInfoTab, false);
            CalcProgressPage();
        } else {
            SetInfoMenu(MainLayout::ErrorStatisticsTab, CurrentInfoTab, false);
            GetHtmlListAllErrType();
        }
        break;
    case SearchButton: {
        // The exercise in play is built anew and waits while the learner searches.
        picMenus_Click(RedoButton);
        frmSearch& search = frmSearch::instance();
        search.show();
        search.raise();
        search.activateWindow();
        break;
    }
    case RedoButton:
        m_session->Redo();
        break;
    case StartButton:
        m_session->StartOrPause();
        break;
    case ReadAloudButton:
        frmMediaPlayer::instance().PlaySound(unitId);
        break;
    case AnswerButton:
        // The sentence is shown as text; a unit without one opens nothing.
        if (const std::optional<QString> sentence = CourseQuestion::Sentence(State.ConnCourse, unitId))
            ShowGeneralFormProc(QStringLiteral("本題解答"), QStringLiteral("ALL_DISABLE"),
                                QStringLiteral("1"), mdlCommon::EscapeHtml(*sentence));
        break;
    case ExplainButton:
        m_session->OpenExplanation();
        break;
    case ExitButton:
        QueryForCloseProc();
        break;
    default:
        break;
    }
}

void frmMain::lblMenus_Click(qint16 Index) {
    picMenus_Click(Index);
}

// ---- What the exercise in play asks of the button bar's actions ----------------------------------

void frmMain::ReadAloud() {
    picMenus_Click(ReadAloudButton);
}

void frmMain::ShowExplanation(const QString& html) {
    ShowGeneralFormProc(QStringLiteral("本題解說"), QStringLiteral("START_ENABLE"), QString(), html);
}

void frmMain::CloseExplanation() {
    if (State.GeneralFormOpen && frmGeneralForm::exists())
        frmGeneralForm::instance().imgClose_Click();
}
