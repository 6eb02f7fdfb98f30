// What the function buttons do when pressed, by the learner or in code. A press in code acts
// whatever the button's look: a button that must not act is greyed and takes no click.
#include "BrowserView.h"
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

namespace {

constexpr qint16 kSettingsButton = 0;
constexpr qint16 kProgressButton = 1;
constexpr qint16 kErrorRecordButton = 2;
constexpr qint16 kSearchButton = 3;
constexpr qint16 kRedoButton = 4;
constexpr qint16 kStartButton = 5;
constexpr qint16 kReadAloudButton = 6;
constexpr qint16 kAnswerButton = 7;
constexpr qint16 kExplainButton = 8;
constexpr qint16 kExitButton = 10;

} // namespace

void frmMain::picMenus_Click(qint16 Index) {
    // The exercise in question is always the node selected in the tree.
    const QString unitId = NodeKey::unitIdOf(SelectedNodeKey());
    if (Index == kProgressButton || Index == kErrorRecordButton || Index == kExitButton)
        StartGameProcess(QStringLiteral("OFF"));

    switch (Index) {
    case kSettingsButton:
        mnuSysSetup_Click();
        break;
    case kProgressButton:
    case kErrorRecordButton:
        for (qint16 i = kRedoButton; i <= kExplainButton; ++i)
            SetMenuButtons(i, 3);
        SetRightAreaStyle(false, false);
        if (Index == kProgressButton) {
            SetInfoMenu(2, CurrentInfoTab, false);
            CalcProgressPage();
        } else {
            SetInfoMenu(1, CurrentInfoTab, false);
            GetHtmlListAllErrType();
        }
        break;
    case kSearchButton: {
        // The exercise in play is built anew and waits while the learner searches.
        picMenus_Click(kRedoButton);
        frmSearch& search = frmSearch::instance();
        search.show();
        search.raise();
        search.activateWindow();
        break;
    }
    case kRedoButton:
        // The question is built anew and waits for Start.
        State.GameState = mdlCommon::kNoGame;
        BuildCurrentMode(QString());
        StartGameProcess(QStringLiteral("OFF"));
        State.GameState = mdlCommon::kNoGame;
        break;
    case kStartButton:
        if (State.GameState != mdlCommon::kNoGame) {
            StartGameProcess(QString());
        } else {
            BuildCurrentMode(QString());
            if (State.Settings.AutoSound)
                picMenus_Click(kReadAloudButton);
            webGameTypeDesc->hide();
            platform::pumpPending();
            PaintMainAreaDecoration();
        }
        // Start is the way on from the explanation, which it closes.
        if (State.GeneralFormOpen && frmGeneralForm::exists())
            frmGeneralForm::instance().imgClose_Click();
        break;
    case kReadAloudButton:
        frmMediaPlayer::instance().PlaySound(unitId);
        break;
    case kAnswerButton:
        // The sentence is shown as text; a unit without one opens nothing.
        if (const std::optional<QString> sentence = CourseQuestion::Sentence(State.ConnCourse, unitId))
            ShowGeneralFormProc(QStringLiteral("本題解答"), QStringLiteral("ALL_DISABLE"),
                                QStringLiteral("1"), mdlCommon::EscapeHtml(*sentence));
        break;
    case kExplainButton: {
        const QString explanation = CourseQuestion::Explanation(State.ConnCourse, unitId);
        StartGameProcess(QStringLiteral("OFF"));
        ShowGeneralFormProc(QStringLiteral("本題解說"), QStringLiteral("START_ENABLE"), QString(),
                            explanation);
        break;
    }
    case kExitButton:
        QueryForCloseProc();
        break;
    default:
        break;
    }
}

void frmMain::lblMenus_Click(qint16 Index) {
    picMenus_Click(Index);
}
