/*
 * Positions the main window's panels and what lies inside them, draws the info tabs and handles
 * dragging of the gap between the panels. Measurements are taken in twips and passed to
 * MainLayout, whose PlanFrame and PlanRight work out the rectangles; ArrangeMainWindow and
 * ReSizeRight then apply them. A drag changes SplitRatio and runs the arrangement again. Whether
 * the right panel shows an exercise or a web page is kept in the hidden state of picQuizArea, so
 * that must be set before ReSizeRight reads it.
 */
#include "BrowserView.h"
#include "MainLayout.h"
#include "SharedState.h"
#include "Twips.h"
#include "frmMain.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QTreeWidget>
#include <algorithm>

using mdlCommon::State;

namespace {

// Indexed by InfoTab value, so the order here must follow that enum. The bytes are read as UTF-8
// in SetInfoMenu.
const char* const kInfoTabCaptions[MainLayout::kInfoTabCount] = {"練習主區", "犯錯統計", "進度總覽",
                                                                 "使用手冊"};

double clientWidthOf(const QWidget* client) {
    return PixelsToTwips(client->width());
}

} // namespace

void frmMain::ArrangeMainWindow() {
    using MainLayout::FramePlan;
    const QWidget* client = centralWidget();
    MainLayout::FrameInput in;
    in.windowWidth = PixelsToTwips(width());
    in.windowHeight = PixelsToTwips(height());
    in.clientWidth = clientWidthOf(client);
    in.clientHeight = PixelsToTwips(client->height());
    // The bar's controls follow its width, and with them its height.
    in.menuHeight = PlanButtonBar(in.clientWidth).height;
    in.statusHeight = TwipsGeometry(stbStatus).height();
    in.splitRatio = SplitRatio;
    in.minimised = isMinimized();
    // Full screen counts as maximised for the plan, because Qt reports the two states separately.
    in.maximised = isMaximized() || isFullScreen();

    const FramePlan plan = MainLayout::PlanFrame(in);
    switch (plan.action) {
    case FramePlan::Action::None:
        return;
    case FramePlan::Action::Enlarge:
        // The plan is in twips and resize takes pixels. Nothing is placed in this pass, since the
        // measurements above belong to the old size.
        resize(TwipsToPixels(plan.newSize.width()), TwipsToPixels(plan.newSize.height()));
        return;
    case FramePlan::Action::Place:
        break;
    }
    SetTwipsGeometry(stbStatus, plan.status);
    SetTwipsGeometry(picMenu, plan.menu);
    PlaceBarControls();
    SetTwipsGeometry(picLeft, plan.left);
    // The plan may leave out the right panel, which then keeps its present geometry.
    if (plan.right)
        SetTwipsGeometry(picRight, *plan.right);
}

void frmMain::ReSizeRight(float, float) {
    // The question and answer areas have fixed heights; every caller passes 0 for both.
    const QRectF right = TwipsGeometry(picRight);
    MainLayout::RightInput in;
    in.width = right.width();
    in.height = right.height();
    // isHidden tells whether the area itself was hidden. isVisible would also be false while a
    // parent is not yet shown, and an exercise would then be laid out as a page.
    in.exerciseStyle = !picQuizArea->isHidden();
    in.webTop = TwipsGeometry(webMain).y();
    in.mainAreaTop = TwipsGeometry(picMainArea).y();
    in.hintTop = TwipsGeometry(picHint).y();
    // The hint rows are placed first because the plan needs their total height. This and the next
    // line also keep the values the layout was planned from in members.
    in.hintHeight = m_hintRowsHeight = PlaceHintRows();
    in.mainAreaNeed = m_mainAreaNeedLaidOut = m_mainAreaNeed;
    in.inputLeft = TwipsGeometry(txtInput).x();
    in.inputTop = TwipsGeometry(txtInput).y();
    const MainLayout::RightPlan plan = MainLayout::PlanRight(in);

    SetTwipsGeometry(picInfoArea, plan.infoArea);
    // Without both rectangles only the widths follow the panel; each area keeps its place and
    // height.
    if (plan.quizArea && plan.ansArea) {
        SetTwipsGeometry(picQuizArea, *plan.quizArea);
        SetTwipsGeometry(picAnsArea, *plan.ansArea);
    } else {
        ResizeTwips(picQuizArea, plan.areaWidth, TwipsGeometry(picQuizArea).height());
        ResizeTwips(picAnsArea, plan.areaWidth, TwipsGeometry(picAnsArea).height());
    }
    for (int i = 0; i < MainLayout::kInfoTabCount; ++i)
        MoveTwips(picInfoMenu[i], plan.tabLeft[i], MainLayout::kInfoTabTop);

    const bool exercise = in.exerciseStyle;
    webMain->setVisible(!exercise);
    picMainArea->setVisible(exercise);
    if (exercise) {
        ResizeTwips(picMainArea, plan.mainArea.width(), plan.mainArea.height());
        ResizeTwips(picHint, plan.hint.width(), plan.hint.height());
        ResizeTwips(txtInput, plan.input.width(), plan.input.height());
    } else {
        ResizeTwips(webMain, plan.web.width(), plan.web.height());
    }
    picInfoArea->setPicture(imgCapTmp[exercise ? 1 : 0]);
}

// pStyle true shows the exercise areas, false the web page. The two areas are switched before
// anything else because ReSizeRight takes the style from picQuizArea.
void frmMain::SetRightAreaStyle(bool pStyle, bool pNeedResize) {
    picQuizArea->setVisible(pStyle);
    picAnsArea->setVisible(pStyle);
    if (pNeedResize) {
        ReSizeRight(0, 0);
        return;
    }
    // A quick switch: only the info area's height changes; the other areas keep their last places.
    const double rightHeight = TwipsGeometry(picRight).height();
    // With a panel 6000 high, an answer area of 1500 and a question area of 900, an exercise
    // leaves 3600 for the info area, and a page gets the full 6000.
    const double infoHeight =
        pStyle ? rightHeight - TwipsGeometry(picAnsArea).height() - TwipsGeometry(picQuizArea).height()
               : rightHeight;
    ResizeTwips(picInfoArea, TwipsGeometry(picInfoArea).width(), std::max(0.0, infoHeight));
    picInfoArea->setPicture(imgCapTmp[pStyle ? 1 : 0]);
    picMainArea->setVisible(pStyle);
    webMain->setVisible(!pStyle);
    const QRectF web = TwipsGeometry(webMain);
    // Uses the info area's height as just set above: at 6000, a view starting at 400 becomes 5600
    // high. A negative result is cut to 0.
    ResizeTwips(webMain, web.width(), std::max(0.0, TwipsGeometry(picInfoArea).height() - web.y()));
}

void frmMain::PaintInfoTab(MainLayout::InfoTab Index, bool Selected, bool Greyed) {
    picInfoMenu[Index]->setPicture(Selected ? imgInfoMenuOn : imgInfoMenuOff);
    SetForeColor(lblInfoMenu[Index], Greyed ? QColor(100, 100, 100) : QColor(255, 255, 255));
}

// Every tab is first drawn unselected, with pDisableIndex in grey, and the selected one is drawn
// last. A tab given as both therefore ends up selected with white text.
void frmMain::SetInfoMenu(MainLayout::InfoTab pIndex, MainLayout::InfoTab pDisableIndex, bool Preset) {
    for (int i = 0; i < MainLayout::kInfoTabCount; ++i) {
        const auto tab = static_cast<MainLayout::InfoTab>(i);
        if (Preset)
            lblInfoMenu[tab]->setText(QString::fromUtf8(kInfoTabCaptions[tab]));
        PaintInfoTab(tab, false, tab == pDisableIndex);
    }
    // NoTab draws none of them selected.
    if (pIndex >= 0 && pIndex < MainLayout::kInfoTabCount)
        PaintInfoTab(pIndex, true, false);
}

void frmMain::InitialClassInterface(bool pOuterCall) {
    CurrentInfoTab = MainLayout::NoTab;
    HoverMenuIndex = ButtonBarLayout::NoButton;
    // CurrentInfoTab is NoTab by now, so no tab is greyed.
    SetInfoMenu(MainLayout::PracticeTab, CurrentInfoTab, true);
    if (!pOuterCall) {
        webMain->Navigate("about:blank");
        State.QuizNodeSelected = false;
    }
}

void frmMain::Form_MouseDown(Qt::MouseButton, QPointF) {
    // The window's surface shows only in the gap between the panels: any press there starts a drag.
    SplitterDragging = true;
}

void frmMain::Form_MouseMove(QPointF twips) {
    if (!SplitterDragging)
        return;
    SplitRatio = MainLayout::SplitRatioAt(twips.x(), clientWidthOf(centralWidget()));
    ArrangeMainWindow();
}

void frmMain::Form_MouseUp() {
    SplitterDragging = false;
}

void frmMain::picLeft_Resize() {
    const QRectF panel = TwipsGeometry(picLeft);
    const QRectF tree = TwipsGeometry(treMain);
    const double width = panel.width() - tree.x();
    const double height = panel.height() - tree.y();
    // The tree reaches from its own corner to the panel's far edges: a panel 3000 wide with the
    // tree at 120 gives 2880. When the panel is smaller than that offset, the tree keeps its old
    // size in that direction.
    ResizeTwips(treMain, width > 0 ? width : tree.width(), height > 0 ? height : tree.height());
}

void frmMain::picRight_Resize() {
    ReSizeRight(0, 0);
}

void frmMain::picMenu_MouseMove() {
    SetGameTypeButtons(ModeButtonIndex(), ButtonBarLayout::RestLook);
    if (HoverMenuIndex != ButtonBarLayout::NoButton) {
        SetMenuButtons(HoverMenuIndex, ButtonBarLayout::RestLook);
        // Clearing the index keeps further moves over the bar from repainting the same button.
        HoverMenuIndex = ButtonBarLayout::NoButton;
    }
}
