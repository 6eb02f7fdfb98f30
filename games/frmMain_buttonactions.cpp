// What the function buttons do when pressed, by the learner or in code. The settings dialog, the
// progress and error-record pages, the search, redo and Start act; the other buttons act once their
// windows exist.
#include "BrowserView.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmMain.h"
#include "frmSearch.h"

using mdlCommon::State;

namespace {

constexpr qint16 kSettingsButton = 0;
constexpr qint16 kProgressButton = 1;
constexpr qint16 kErrorRecordButton = 2;
constexpr qint16 kSearchButton = 3;
constexpr qint16 kRedoButton = 4;
constexpr qint16 kStartButton = 5;
constexpr qint16 kReadAloudButton = 6;
constexpr qint16 kNoGame = 99;

} // namespace

void frmMain::picMenus_Click(qint16 Index) {
    switch (Index) {
    case kSettingsButton:
        mnuSysSetup_Click();
        break;
    case kProgressButton:
    case kErrorRecordButton:
        StartGameProcess(QStringLiteral("OFF"));
        for (qint16 i = 4; i <= 8; ++i)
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
        frmSearch& search = frmSearch::instance();
        search.show();
        search.raise();
        search.activateWindow();
        break;
    }
    case kRedoButton:
        // The question is built anew and waits for Start.
        State.GameState = kNoGame;
        BuildCurrentMode(QString());
        StartGameProcess(QStringLiteral("OFF"));
        State.GameState = kNoGame;
        break;
    case kStartButton:
        if (State.GameState != kNoGame) {
            StartGameProcess(QString());
            break;
        }
        BuildCurrentMode(QString());
        if (State.AutoSound == 1)
            picMenus_Click(kReadAloudButton);
        webGameTypeDesc->hide();
        platform::pumpPending();
        PaintMainAreaDecoration();
        break;
    default:
        break;
    }
}

void frmMain::lblMenus_Click(qint16 Index) {
    picMenus_Click(Index);
}
