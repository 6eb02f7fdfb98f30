// What the windows of the lower libraries ask of the main window, through the small interfaces
// declared beside them: the completion window its next exercise or the same again, the answer and
// explanation window the tree and the window given back, the question search the tree's nodes.
#include "ButtonBarLayout.h"
#include "NodeKey.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmMain.h"

#include <QSignalBlocker>
#include <QTreeWidget>

using mdlCommon::State;

void frmMain::RegisterAsHost(bool pOpen) {
    if (pOpen) {
        CompletionHost::Register(this);
        ExplanationHost::Register(this);
        SearchHost::Register(this);
        SetupHost::Register(this);
        DownloadHost::Register(this);
    } else {
        CompletionHost::Unregister(this);
        ExplanationHost::Unregister(this);
        SearchHost::Unregister(this);
        SetupHost::Unregister(this);
        DownloadHost::Unregister(this);
    }
}

// ---- The completion window ---------------------------------------------------------------------

QString frmMain::SelectedUnitId() const {
    return NodeKey::unitIdOf(SelectedNodeKey());
}

void frmMain::NextExercise() {
    // The next exercise in the tree's order, units passed over. After the last one the exercise just
    // played stays.
    QTreeWidgetItem* next = nullptr;
    for (int i = SelectedNodeIndex() + 1; QTreeWidgetItem* node = TreeNode(i); ++i) {
        if (NodeKey::isExercise(node->data(0, NodeKeyRole).toString())) {
            next = node;
            break;
        }
    }
    if (!next)
        return;
    // Selected only: the node's own handling (page, remembered node) does not run.
    treMain->setCurrentItem(next);
    treMain->scrollToItem(next);
    State.CurrentUnitId = NodeKey::unitIdOf(next->data(0, NodeKeyRole).toString());
    // The status line names the exercise now in play and counts its unit, as a click on it would.
    const QString parentKey = next->parent() ? next->parent()->data(0, NodeKeyRole).toString() : QString();
    State.ParentNodeKey = next->text(0).startsWith(QLatin1String("unit")) ? QString() : parentKey;
    SetStatusString(true, parentKey);
    picMenus_Click(ButtonBarLayout::RedoButton);
    // The build lets events through: a quit confirmed there ends this too.
    if (platform::programEnding())
        return;
    if (State.Settings.AutoExplain && NodeKey::isExercise(State.CurrentNodeKey)) {
        picMenus_Click(ButtonBarLayout::ExplainButton);
        platform::pumpPending();
    }
}

void frmMain::RedoExercise() {
    State.CurrentUnitId = SelectedUnitId();
    picMenus_Click(ButtonBarLayout::StartButton);
}

// ---- The answer and explanation window ---------------------------------------------------------

void frmMain::GiveTreeBack() {
    treMain->setEnabled(true);
}

void frmMain::GiveWindowBack() {
    setEnabled(true);
    RestoreMenuButtons();
    m_session->ExplanationClosed();
}

// ---- The question search -----------------------------------------------------------------------

int frmMain::SelectedNodeIndex() const {
    return TreeNodeIndex(treMain->selectedItems().value(0));
}

std::optional<QString> frmMain::NodeKeyAt(int index) {
    if (const QTreeWidgetItem* node = TreeNode(index))
        return node->data(0, NodeKeyRole).toString();
    return std::nullopt;
}

void frmMain::GoToNode(int index) {
    setEnabled(true);
    treMain->setEnabled(true);
    if (!platform::pumpPending())
        return;
    QTreeWidgetItem* node = TreeNode(index);
    if (!node)
        return;
    {
        const QSignalBlocker quiet(treMain);
        treMain->setCurrentItem(node);
    }
    treMain_NodeClick(node);
    platform::pumpPending();
}

void frmMain::GreyForSearch() {
    setEnabled(false);
    for (const ButtonBarLayout::Button button : ButtonBarLayout::AllButtons)
        SetMenuButtons(button, ButtonBarLayout::GreyedLook);
}

void frmMain::SearchClosed() {
    setEnabled(true);
    treMain->setEnabled(true);
    RestoreMenuButtons();
}
