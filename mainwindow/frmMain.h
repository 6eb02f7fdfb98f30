#pragma once

#include "ButtonBarLayout.h"
#include "CompletionHost.h"
#include "Controls.h"
#include "DownloadHost.h"
#include "ExerciseSession.h"
#include "ExerciseView.h"
#include "ExplanationHost.h"
#include "MainLayout.h"
#include "SearchHost.h"
#include "SetupHost.h"
#include "SingleForm.h"

#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QVector>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QScrollBar;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;
class CourseTree;
namespace platform {
class BrowserView;
class PreparedFile;
} // namespace platform

// The main window: the function-button bar on top, the course tree on the left, the page view or
// the exercise area on the right. Its procedures are split by concern over several files, all in
// this folder:
//   frmMain.cpp              construction, Form_Load, Form_Resize, window close
//   frmMain_frame.cpp        the frame's controls;  frmMain_layout.cpp the layout arithmetic and tabs
//   frmMain_menus.cpp        the menu bar;  frmMain_menuhandlers.cpp the menu handlers and info tabs
//   frmMain_timers.cpp       the timers, UI state helpers and exit
//   frmMain_setupfile.cpp    the settings file;  frmMain_setup.cpp the settings applied to the game
//   frmMain_install.cpp      courses loaded and installed
//   frmMain_tree.cpp         the course tree;  frmMain_nodeclick.cpp the node click and unit page
//   frmMain_game.cpp         the game control;  frmMain_gametype.cpp the game modes
//   frmMain_buttons.cpp      the function-button bar;  frmMain_buttonactions.cpp what its buttons do
//   frmMain_schedule.cpp     the schedule file
//   frmMain_question.cpp, frmMain_ticks.cpp, frmMain_choice.cpp, frmMain_draw.cpp an exercise in
//                            play, which ExerciseSession decides and these show;  frmMain_wrongword.cpp
//                            a wrong word
//   frmMain_popups.cpp       the explanation windows;  frmMain_uploads.cpp the uploads of the records
//   frmMain_engine.cpp       the answer box and the analysis program
//   frmMain_links.cpp        the page view's links;  frmMain_pages.cpp the error and progress pages
//   frmMain_records.cpp      sync and clearing of the records
//   frmMain_hosts.cpp        what the completion window, the search and the explanation window ask
//                            of this window, and its registration as their host
// The windows of the games, analysis and dialogs libraries know nothing of this class: they reach it
// through the small interfaces declared beside them (CompletionHost, ExplanationHost, SearchHost,
// SetupHost, DownloadHost), which it implements. The exercise in play is an ExerciseSession, which
// decides the game and has this window show it through ExerciseView; the game's procedures here
// forward to it.
class frmMain : public SingleForm<frmMain, QMainWindow>,
                public ExerciseView,
                public CompletionHost,
                public ExplanationHost,
                public SearchHost,
                public SetupHost,
                public DownloadHost {
    Q_OBJECT
public:
    frmMain();
    void Form_Load();

    // ---- Frame and layout --------------------------------------------------------------------
    EventLabel* picMenu = nullptr;
    EventLabel* picLeft = nullptr;
    QTreeWidget* treMain = nullptr;
    EventLabel* picRight = nullptr;
    EventLabel* picInfoArea = nullptr;
    EventLabel* picQuizArea = nullptr;
    EventLabel* picAnsArea = nullptr;
    platform::BrowserView* webMain = nullptr;
    EventLabel* picMainArea = nullptr;
    EventLabel* picHint = nullptr;
    QLineEdit* txtInput = nullptr;
    QVector<EventLabel*> picInfoMenu;
    QVector<EventLabel*> lblInfoMenu;
    QStatusBar* stbStatus = nullptr;
    QPixmap imgInfoMenuOn;
    QPixmap imgInfoMenuOff;
    QPixmap imgCapTmp[2];

    float SplitRatio = 0;
    bool SplitterDragging = false;
    qint16 ButtonImageMode = 0;
    MainLayout::InfoTab CurrentInfoTab = MainLayout::PracticeTab;
    ButtonBarLayout::Button HoverMenuIndex = ButtonBarLayout::SettingsButton;
    bool TreeLoading = false;

    void ArrangeMainWindow();
    void ReSizeRight(float pQuizHeight, float pAnsHeight);
    void SetRightAreaStyle(bool pStyle, bool pNeedResize);
    void SetInfoMenu(MainLayout::InfoTab pIndex, MainLayout::InfoTab pDisableIndex, bool Preset);
    void InitialClassInterface(bool pOuterCall);
    void Form_Resize();
    void Form_MouseDown(Qt::MouseButton button, QPointF twips);
    void Form_MouseMove(QPointF twips);
    void Form_MouseUp();
    void picLeft_Resize();
    void picRight_Resize();
    void picMenu_MouseMove();
    void picInfoMenu_Click(qint16 Index);
    // A tree node's key ("QUIZ_" + UNITID for an exercise) is kept in its column 0 under this role.
    static constexpr int NodeKeyRole = Qt::UserRole + 1;
    // The key of the tree's selected node; empty when nothing is selected.
    QString SelectedNodeKey() const override;

    // ---- Menus -------------------------------------------------------------------------------
    QMenu* mnuFile = nullptr;
    QMenu* mnuSetup = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuSync = nullptr;
    QAction* mnuPrintSetup = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintPreview = nullptr;
    QAction* mnuExit = nullptr;
    QVector<QAction*> mnuButtonImages;
    QAction* mnuSchedule = nullptr;
    QAction* mnuCleanError = nullptr;
    QAction* mnuCleanSchedule = nullptr;
    QAction* mnuCleanRec = nullptr;
    QAction* mnuSysSetup = nullptr;
    QAction* mnuManual = nullptr;
    QAction* mnuLearnWeb = nullptr;
    QAction* mnuWeb = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuDownloadCourse = nullptr;
    QAction* mnuFileInstall = nullptr;
    QMenu* mnuButtonImage = nullptr;
    QMenu* mnuFontSize = nullptr;
    QVector<QAction*> mnuFontSizes;
    QAction* mnuAgentShow = nullptr;

    void mnuExit_Click();
    void mnuButtonImages_Click(qint16 Index);
    void mnuManual_Click();

    // ---- Timers, UI state helpers and exit ---------------------------------------------------
    QTimer* tmrFormMoveControl = nullptr;
    QTimer* tmrMessage = nullptr;
    QTimer* tmrReloadClassWaitProc = nullptr;
    TaggedTimer* tmrSyncMessageWait = nullptr;

    void tmrFormMoveControl_Timer();
    void tmrMessage_Timer();
    void tmrReloadClassWaitProc_Timer();
    void tmrSyncMessageWait_Timer();
    void InvisableAllObject(const QString& pStyle);
    void CloseOtherUpForm();
    void DisableAllButtonMenus(bool pDisable);
    void QueryForCloseProc();

    // ---- Settings file -----------------------------------------------------------------------
    void ReadSetupFile();
    bool WriteSetupFile() override;

    // ---- Game control ------------------------------------------------------------------------
    QTimer* tmrFallControl = nullptr;
    QTimer* tmrHintFlash = nullptr;
    EventLabel* lblTimer = nullptr;
    EventLabel* picTimeProgress = nullptr;
    EventLabel* imgTimeProgressInner = nullptr;
    QVector<EventLabel*> lblSelect;
    QVector<EventLabel*> lblSelectB;
    QVector<EventLabel*> imgSelect;
    QVector<EventLabel*> lblHintU;
    QVector<EventLabel*> lblHintD;
    // The hint rows' bands in the hint area, the upper row's over the lower row's, each with the
    // labels of its row's lines and the scroll bar that shows when the band cannot show all of them.
    QVector<EventLabel*> picHintRow;
    QVector<QScrollBar*> vsbHintRow;

    // "OFF" stops the game, any other text toggles it (ExerciseSession::Stop and Toggle).
    void StartGameProcess(const QString& pSwitch);
    void SetGameTime();
    // The menus File, Setup and Help, which a running game and the explanation window take away.
    void EnableGameMenus(bool pEnabled) override;
    // The exercise in play.
    ExerciseSession& Session() { return *m_session; }

    // ---- Function-button bar -----------------------------------------------------------------
    QVector<EventLabel*> picMenus;
    QVector<EventLabel*> imgMenus;
    QVector<EventLabel*> lblMenus;
    QPixmap imgMenusBtn[3];
    QPixmap imgMenusSmallBtn[3];
    QVector<QPixmap> imgMenusPic;
    QVector<QPixmap> imgMenusPicDisable;
    QPixmap imgOnGame[2];

    void SetMenuButtons(ButtonBarLayout::Button pIndex, ButtonBarLayout::Look pStyle);
    // The plan of the bar at that width, from the sizes its controls have now; and every control of
    // the bar put where the plan for the bar's width has it, the bar's height with them.
    ButtonBarLayout::BarPlan PlanButtonBar(double barWidth) const;
    void PlaceBarControls();
    // Every function button usable again; only Exit while the course tree is empty
    // (frmMain_timers.cpp).
    void RestoreMenuButtons();
    // The pressed and hover looks under the mouse, any mouse button (frmMain_buttons.cpp).
    void picMenus_MouseDown(qint16 Index);
    void picMenus_MouseMove(qint16 Index);
    void picMenus_MouseUp(qint16 Index);
    // The pointer has left the button, or was released outside it: its rest look.
    void picMenus_MouseLeave(qint16 Index);
    void lblMenus_MouseDown(qint16 Index);
    void lblMenus_MouseMove(qint16 Index);
    void lblMenus_MouseUp(qint16 Index);

    // ---- Schedule file -----------------------------------------------------------------------
    bool WriteScheduleSetFile();
    // The schedule fields of the loaded course written beside its schedule file, to be put in
    // place once the records that go with them are stored; nothing when they could not be written.
    std::unique_ptr<platform::PreparedFile> PrepareScheduleSetFile();

    // ---- Course loading and package installation (frmMain_install.cpp) -----------------------
    // Installs a course package, a signed archive, into the product folder and tells the learner
    // how it went; false when it was refused or did not unpack whole.
    bool InstallCourseProc(const QString& pCourseFile) override;
    void mnuFileInstall_Click();
    void mnuFileOpen_Click();
    // The code of the course loaded last (registry value "lastCourse") while its folder is there.
    QString LastCourseCode() const;

private:
    void ConnectCourseMenus();

public:
    // ---- Game modes (frmMain_gametype.cpp) ---------------------------------------------------
    // The three mode buttons (index = the mode's number - 1), their pictures in the large mode, the
    // decoration of the exercise area and the view that describes the current mode.
    QVector<EventLabel*> picGameType;
    QVector<EventLabel*> imgGameType;
    QVector<EventLabel*> lblGameType;
    QPixmap imgGameTypeOff[3];
    QPixmap imgGameTypeOn[3];
    QPixmap imgGameTypeOver[3];
    // The faces of compact mode buttons, in the rest, selected and hover looks.
    QPixmap imgGameTypeCompact[3];
    EventLabel* picTemp = nullptr;
    platform::BrowserView* webGameTypeDesc = nullptr;

    void SetGameTypeButtons(qint16 pIndex, ButtonBarLayout::Look pStyle);
    // The index of the mode in play's button.
    qint16 ModeButtonIndex() const;
    // The mode in play applied (ExerciseSession::ApplyMode).
    void SetGameType();
    // Clears what was drawn on the exercise area and paints picTemp's picture into its lower right
    // corner (also when a game starts).
    void PaintMainAreaDecoration();
    // Clears what was drawn on the exercise area, the decoration too.
    void ClearMainArea();
    void picGameType_Click(qint16 Index);
    void picGameType_MouseDown(qint16 Index);
    void picGameType_MouseMove(qint16 Index);
    void picGameType_MouseLeave(qint16 Index);
    void lblGameType_Click(qint16 Index);
    void lblGameType_MouseDown(qint16 Index);
    void lblGameType_MouseMove(qint16 Index);

private:
    void CreateGameTypeButtons();
    // The mode buttons and the time display where the bar's plan has them.
    void PlaceGameTypeButtons();
    // The face of mode button i in a look (PressedLook for the selected mode), by the button-image
    // mode and the bar's plan; nothing in an unknown button-image mode.
    const QPixmap* ModeButtonPicture(int i, ButtonBarLayout::Look look) const;
    // The bar as it was placed last.
    ButtonBarLayout::BarPlan m_barPlan;
    void PlaceGameTypeDescription();
    // The exercise area shows the decoration (kept in its corner when the area is resized).
    bool m_mainAreaDecorated = false;

public:
    // ---- Menu handlers (frmMain_menuhandlers.cpp) ---------------------------------------------
    void mnuLearnWeb_Click();
    void mnuWeb_Click();
    void mnuAbout_Click();
    void mnuDownloadCourse_Click();
    void mnuFileSave_Click();
    void mnuPrint_Click();
    void mnuPrintPreview_Click();
    void mnuPrintSetup_Click();
    void mnuSchedule_Click();
    void mnuFontSizes_Click(qint16 Index);
    // A right-button release in the answer box offers the text menu of frmMenu.
    void txtInput_MouseUp(Qt::MouseButton Button);

private:
    void ConnectMenuHandlers();

public:
    // ---- Course tree (frmMain_tree.cpp) and node click (frmMain_nodeclick.cpp) ----------------
    // A tree node's tag (its unit id), the numbers of its pictures and its number in the order the
    // tree was built, in column 0.
    static constexpr int NodeTagRole = Qt::UserRole + 2;
    static constexpr int NodeImageRole = Qt::UserRole + 3;
    static constexpr int NodeSelectedImageRole = Qt::UserRole + 4;
    static constexpr int NodeNumberRole = Qt::UserRole + 5;
    // The tree's pictures, numbered 1 to 8.
    static QPixmap istTree(qint16 Index);
    void GetListTree();
    void SetTreeIcon(qint16 pTreeIndex, qint16 pImageIndex, qint16 pSelectedImageIndex);
    // Nodes by their number in the order the tree was built (the root is 1): nullptr and 0 for none.
    // A node that the view has not shown yet is made when it is asked for.
    QTreeWidgetItem* TreeNode(int pIndex);
    int TreeNodeIndex(const QTreeWidgetItem* Node) const;
    int TreeNodeCount() const;
    void SetStatusString(bool pIsQuizNode, const QString& pNodeParentKey);
    void treMain_NodeClick(QTreeWidgetItem* Node);

private:
    void FillTree(CourseTree tree);
    QTreeWidgetItem* MakeTreeNode(int index);
    // The children of a node that the view opens, made at its first opening.
    void MakeTreeChildren(QTreeWidgetItem* Node);
    void ShowUnitPage(const QString& pTag);
    // The page of the unit selected in the tree, unless the view shows it already: the practice tab
    // takes it back from another tab's page.
    void ShowSelectedUnitPage();
    // The tree that was built, and its nodes made so far (nullptr: not yet), by number - 1.
    std::shared_ptr<const CourseTree> m_tree;
    QVector<QTreeWidgetItem*> m_treeNodes;
    // The root of the tree that m_treeNodes numbers; invalid once the view removed it.
    QPersistentModelIndex m_treeRoot;

public:
    // ---- Playing an exercise (frmMain_question.cpp, frmMain_ticks.cpp, frmMain_choice.cpp,
    // frmMain_draw.cpp) ---------------------------------------------------------------------------
    // The captions in front of the upper and the lower hint row.
    QVector<EventLabel*> imgHintCap;

    // A preview for "SHOWONLY", else a game.
    void StartGameProcessInit1(const QString& pCallControl);
    void StartGameProcessInit2(const QString& pCallControl);
    void StartGameProcessInit3(const QString& pCallControl);
    // The question text of the exercise, which nothing shows.
    QString GetQuizHint(const QString& pQuizCode);
    void ResetHintColor();
    void ReGamePosition();
    void tmrFallControl_Timer();
    void GameFallControl1();
    void GameFallControl2();
    void GameFallControl3();
    // The mode-B reshuffle: the blocks still in play in a new order, laid out again.
    void GameAddLabelObjects();
    void tmrHintFlash_Timer();
    void lblSelect_Click(qint16 Index);
    void lblSelect_DblClick(qint16 Index);
    void GameObjectSelectPorcess1(qint16 Index);
    void GameObjectSelectPorcess2(qint16 Index);
    void GameObjectSelectPorcess3(qint16 Index);

private:
    // ---- What the exercise in play asks of this window (ExerciseView), beside the procedures of the
    // concern each serves: frmMain_game.cpp the controls of play, frmMain_draw.cpp and
    // frmMain_choice.cpp the exercise area, frmMain_gametype.cpp the modes, frmMain_nodeclick.cpp the
    // practice tab, frmMain_wrongword.cpp, frmMain_uploads.cpp, frmMain_ticks.cpp and
    // frmMain_buttonactions.cpp the windows and records ---------------------------------------------
    ExerciseGame::Places ExercisePlaces() const override;
    QString AnswerText() const override;
    bool Ticking() const override;
    bool CourseLoaded() const override;
    void ShowStartButton(bool running) override;
    void RestartStartBlink() override;
    void StartTicks() override;
    void StopTicks() override;
    void SetTickInterval(int milliseconds) override;
    void StartHintFlash() override;
    void EnableBlocks(bool enabled) override;
    void ClearAnswer() override;
    void ShowAnswer(const QString& answer) override;
    void DrawBlocks(const ExerciseGame& game) override;
    void DrawMovingBlocks(const ExerciseGame& game) override;
    void DrawHints(const ExerciseGame& game) override;
    void DrawTime(const ExerciseGame& game) override;
    void ShowTimeLimit(qint16 seconds) override;
    void ShowMode(ExerciseGame::Mode mode) override;
    void HideModeDescription() override;
    void ShowPracticeTab() override;
    void ReadAloud() override;
    void ShowExplanation(const QString& html) override;
    void CloseExplanation() override;
    void ShowWrongWord(const QString& page) override;
    void ShowCompletion(ExerciseGame::Outcome outcome) override;
    void MarkSelectedNode(Progress progress) override;
    void ShowUnitProgress() override;
    void CountMistake(const QString& code) override;
    void UploadMistakes(const QString& unitId) override;
    void UploadCompletion(const QString& unitId) override;

    // The word blocks drawn; the area where blocks moved.
    QRect DrawBlockControls(const ExerciseGame& game);
    void CreateBlock(int Index);
    // The exercise in play; the controls above show it, its texts measured as they draw them.
    std::unique_ptr<ExerciseSession> m_session;
    ExerciseGame::TextMeasure m_measure;
    // The hint rows placed in the hint area, in the room that the right panel leaves them beside what
    // the exercise area needs, scrolled as the learner or the current step has them; the height they
    // show.
    double PlaceHintRows();
    // The hint rows as the exercise laid them out, the step whose hints are current, what the
    // exercise area needs, and the plan the rows were placed by, with what it was made for.
    HintRowsLayout::Row m_hintRows[2];
    QString m_hintStep;
    double m_mainAreaNeed = 0;
    HintRowsLayout::Plan m_hintPlan;
    struct HintPlanInput {
        HintRowsLayout::Row upper, lower;
        double width = -1, room = 0;
        bool operator==(const HintPlanInput&) const = default;
    } m_hintPlanFor;
    QString m_hintStepShown;
    // What the right panel was last laid out with: the hint rows' height and the exercise area's need.
    double m_hintRowsHeight = 0;
    double m_mainAreaNeedLaidOut = 0;

public:
    // ---- Function-button actions (frmMain_buttonactions.cpp) ---------------------------------
    void picMenus_Click(qint16 Index);
    void lblMenus_Click(qint16 Index);

private:
    // One press, one action: a press of a function button, a mode button, an info tab or a link of
    // the page view runs its action here, and is dropped when it comes while another's action lets
    // events through (a build, a page, a question).
    void ActOnPress(const std::function<void()>& action);
    bool m_pressActing = false;

public:
    // ---- Settings menu (frmMain_menuhandlers.cpp) and the settings applied to the exercise in play
    // (frmMain_setup.cpp) ----------------------------------------------------------------------
    // Stops the game, disables this window and opens the settings dialog, which gives it back.
    void mnuSysSetup_Click();
    // Settings just saved, applied to the exercise in play: the blocks still in play take
    // BlockColor, the tick of mode A FallSpeed, and modes B and C start their time limit again.
    void ApplySetupToGame() override;

public:
    // ---- Sentence analysis and records -------------------------------------------------------
    // The answer box and the analysis program (frmMain_engine.cpp): the seconds of the wait for its
    // reply, counted by tmrEngineResponse.
    QTimer* tmrEngineResponse = nullptr;
    qint16 EngineWaitSeconds = 0;
    void tmrEngineResponse_Timer();
    // A key pressed in the answer box; true when the box must not get it.
    bool txtInput_KeyDown(QKeyEvent* event);
    void PassStringToEngine(const QString& pSentence);
    // The main page view's own links (frmMain_links.cpp).
    void webMain_BeforeNavigate2(const QUrl& URL, bool& Cancel);
    // The error-statistics and progress pages (frmMain_pages.cpp).
    void GetHtmlListAllErrType();
    void CalcProgressPage();
    // The answer and explanation window and the error window (frmMain_popups.cpp).
    void ShowGeneralFormProc(const QString& pCaption, const QString& pFormEnableType,
                             const QString& pFontStyle, const QString& pHtml);
    void ShowErrorFormProc(const QString& pCaption, const QString& pFontStyle, const QString& pHtml);
    // Uploads of the error counts and of an exercise's progress (frmMain_uploads.cpp).
    QString QEVCreateErrorRecByMDB();
    QString QEVInsertErrstringProc(const QString& pPno, const QString& pCourseId, const QString& pErrstring);
    QString QEVInsertProgressProc(const QString& pPno, const QString& pCourseId, const QString& pUnitId,
                                  const QString& pFlag);
    // Sync and clearing of the records (frmMain_records.cpp).
    void mnuSync_Click();
    void mnuCleanError_Click();
    void mnuCleanSchedule_Click();
    void mnuCleanRec_Click();

private:
    void CreateRecordControls();
    void ShowVerdictPage(const QString& pPage, const QString& pEngineFolder);
    void ShowErrSentenceList(const QString& pErrCode);
    void CloseProgressBox();
    // While records change, the window and the record menus take no input.
    void SetRecordsBusy(bool pBusy);
    // The learner's yes to a change of the records (not while one runs).
    bool ConfirmRecordChange(const QString& pQuestionId);
    // What a change of the records came to: whether they changed, and the message that tells why
    // nothing or not all of it changed ("" when all of it did).
    struct RecordChange {
        bool changed = true;
        QString messageId;
    };
    // Runs a change of the records behind the progress box. When the records changed, the course is
    // reloaded; then the change's message, or else the result message named by the tag, follows.
    void ChangeRecords(const QString& pProgressId, const QString& pResultTag,
                       const std::function<RecordChange()>& pChange);
    bool m_engineBusy = false;
    bool m_recordsBusy = false;

public:
    // ---- What the windows of the lower libraries ask of this one (frmMain_hosts.cpp) ---------
    // The completion window (CompletionHost).
    QString SelectedUnitId() const override;
    void NextExercise() override;
    void RedoExercise() override;
    // The answer and explanation window (ExplanationHost).
    void GiveTreeBack() override;
    void GiveWindowBack() override;
    // The question search (SearchHost).
    int SelectedNodeIndex() const override;
    std::optional<QString> NodeKeyAt(int index) override;
    void GoToNode(int index) override;
    void GreyForSearch() override;
    void SearchClosed() override;
    // The settings dialog (SetupHost) asks for ApplySetupToGame and WriteSetupFile, the course
    // download window (DownloadHost) for InstallCourseProc.

private:
    // While this window is open, those windows reach it through the interfaces it implements.
    void RegisterAsHost(bool pOpen);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Maximize();
    void CreateFrame();
    void PaintInfoTab(MainLayout::InfoTab Index, bool Selected, bool Greyed);
    void CreateMenus();
    void SetMenuIcon(const QString& key, const QString& menuName);
    void StartWithCourse(const QString& code);
    void ReloadCourse(const QString& code);
    void CreateTimers();
    void CreateGameControls();
    void CreateButtonBar();
};
