#include "frmMain.h"

#include "MainLayout.h"
#include "SharedState.h"
#include "Twips.h"
#include "frmSplash.h"
#include "frmStartup.h"
#include "mdlSystemForm.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

using mdlCommon::State;

frmMain::frmMain() {
    CreateFrame();
    CreateMenus();
    CreateTimers();
    CreateGameControls();
    CreateButtonBar();
    // The splitter and the layout on the client area, the panels' resizes, the hover reset over the
    // tree, the answer box's keys and right-button menu. The exit shortcut is watched on the window
    // the toolkit makes for this one (event).
    const QList<QWidget*> watched{centralWidget(), picLeft, picRight, treMain->viewport(), txtInput};
    for (QWidget* widget : watched)
        widget->installEventFilter(this);
    mdlCommon::SetMainForm(this);
    CreateGameTypeButtons();
    ConnectMenuHandlers();
    ConnectCourseMenus();
    CreateRecordControls();
    RegisterAsHost(true);
}

void frmMain::Form_Load() {
    // During the start-up (or while this set-up runs) the window is only laid out.
    if (State.StartupBusy)
        return;
    State.StartupBusy = true;
    mdlSystemForm::RemoveCloseMenu(this);
    SplitRatio = MainLayout::kStartSplitRatio;

    SetMenuIcon("OPEN", "mnuFileOpen");
    SetMenuIcon("BUTTONS", "mnuButtonImage");
    SetMenuIcon("HELP", "mnuManual");
    SetMenuIcon("WEB", "mnuLearnWeb");
    SetMenuIcon("WEB", "mnuWeb");

    ButtonImageMode = ButtonBarLayout::LargeButtons;
    SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
    SetGameTypeButtons(0, ButtonBarLayout::RestLook);
    InitialClassInterface(false);

    // The splash fades out a little after the main window is up; the start-up object is done.
    if (frmSplash::exists())
        frmSplash::instance().tmrHide->start();
    frmStartup::unload();

    SetRightAreaStyle(State.QuizNodeSelected, true);
    ReadSetupFile();
    Maximize();
    show();
    // The splash stays in front of the main window until it has faded out.
    if (frmSplash::exists())
        frmSplash::instance().raise();
    tmrFormMoveControl->start();
    State.MainFormLoaded = true;
    State.StartupBusy = false;

    DisableAllButtonMenus(true);
    m_session->Abandon();
    // Mode A from the load on, so that the remembered exercise is previewed as the course loads.
    m_session->SetMode(ExerciseGame::FallingWords);
    RestartStartBlink();
    picInfoMenu_Click(MainLayout::ManualTab);
    StartWithCourse(LastCourseCode());

    m_session->SetMode(ExerciseGame::FallingWords);
    SetGameType();
    if (treMain->topLevelItemCount() > 0)
        treMain_NodeClick(TreeNode(TreeNodeCount()));
    // The start-up ends with the first course: the service is asked as usual from now on.
    State.StartupServiceCalls = false;
    State.ServiceOffline = false;
}

void frmMain::Form_Resize() {
    // A window created early does its set-up at its first resize after the start-up.
    if (!State.MainFormLoaded)
        Form_Load();
    if (windowState() == Qt::WindowNoState)
        Maximize();
    if (isMinimized())
        StartGameProcess("OFF");
    ArrangeMainWindow();
}

void frmMain::Maximize() {
    // A desktop without a window manager ignores the maximised state: a window without a frame
    // then takes the screen's free area itself. A framed window is only asked to be maximised: a
    // size of its own asking would not be the size its window manager gives it, and the layout
    // would follow the one asked for, not the window's actual client area.
    create();
    if ((!windowHandle() || windowHandle()->frameMargins().isNull()) && screen())
        setGeometry(screen()->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The window manager's close asks as the exit does, once the close event is over (an ending
    // program closes this window from there); the program's own unloading closes it.
    if (event->spontaneous()) {
        event->ignore();
        // While a question or a dialog has the window disabled, it is already being answered.
        if (isEnabled())
            QTimer::singleShot(0, this, &frmMain::QueryForCloseProc);
        return;
    }
    SingleForm::closeEvent(event);
    if (event->isAccepted())
        RegisterAsHost(false);
}

bool frmMain::event(QEvent* event) {
    // The window the toolkit makes for this one (again when it is made anew) has every key pressed
    // here before the control with the focus does.
    if (event->type() == QEvent::WinIdChange && windowHandle())
        windowHandle()->installEventFilter(this);
    return SingleForm::event(event);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    const QWidget* client = centralWidget();
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Exit's shortcut wins over a control's own use of the keys (Ctrl+X is also cut in a text
        // box or the page view).
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        if (watched == windowHandle() && !mnuExit->shortcut().isEmpty() && pressed == mnuExit->shortcut()) {
            event->ignore();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        // Only a press on the window's own surface, not one a child (the status line) passed on.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == client && !client->childAt(mouse->position().toPoint()))
            Form_MouseDown(mouse->button(), mouse->position() * TwipsPerPixel);
        return false;
    }
    case QEvent::MouseMove:
        if (watched == client)
            Form_MouseMove(static_cast<QMouseEvent*>(event)->position() * TwipsPerPixel);
        else if (watched == treMain->viewport())
            picMenu_MouseMove();
        return false;
    case QEvent::KeyPress:
        return watched == txtInput && txtInput_KeyDown(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonRelease:
        if (watched == client)
            Form_MouseUp();
        else if (watched == txtInput)
            txtInput_MouseUp(static_cast<QMouseEvent*>(event)->button());
        return false;
    case QEvent::Resize:
        if (watched == client)
            ArrangeMainWindow();
        else if (watched == picLeft)
            picLeft_Resize();
        else if (watched == picRight)
            picRight_Resize();
        return false;
    default:
        return false;
    }
}
