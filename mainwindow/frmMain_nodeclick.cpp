#include "BrowserView.h"
#include "CourseTree.h"
#include "NodeKey.h"
#include "PumpUntil.h"
#include "SharedState.h"
#include "frmMain.h"
#include "mdlCommon.h"
#include "mdlHtmlEncrypt.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUrl>

using mdlCommon::State;

namespace {

// The page's name comes from the course data: only a plain name of a file in the course folder.
bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains('/') && !name.contains('\\') &&
           !name.contains(QLatin1String(".."));
}

// Where the "pic/" references of a unit page point: the course's picture folder, or the manual's
// for the program's own course.
QString PictureFolderUrl() {
    const QString folder = State.CourseCode == QLatin1String("A0") ? State.ManualFolder : State.CourseCode;
    return QUrl::fromLocalFile(mdlCommon::CourseRoot() + '/' + folder + "/pic/").toString(QUrl::FullyEncoded);
}

// The file the unit page is shown from.
QString UnitPageFile() {
    return mdlCommon::CourseRoot() + '/' + State.ManualFolder + "/tmp.htm";
}

void FocusSearchBox() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("frmSearch"))
            if (auto* box = window->findChild<QWidget*>(QStringLiteral("txtSearch")))
                box->setFocus();
}

} // namespace

void frmMain::treMain_NodeClick(QTreeWidgetItem* Node) {
    if (!Node || TreeNodeIndex(Node) == 1)
        return;
    // What the handling needs of the nodes is taken at once: the steps below let events through.
    const QString clickedKey = Node->data(0, NodeKeyRole).toString();
    const QString clickedTag = Node->data(0, NodeTagRole).toString();
    const bool notAUnitPage = Node->text(0).startsWith(QLatin1String("unit")) || clickedTag.isEmpty();
    const QString parentKey = Node->parent() ? Node->parent()->data(0, NodeKeyRole).toString() : QString();

    const QTreeWidgetItem* selected = treMain->selectedItems().value(0);
    const QString selectedKey = selected ? selected->data(0, NodeKeyRole).toString() : QString();
    const QString selectedTag = selected ? selected->data(0, NodeTagRole).toString() : QString();
    const bool inPlay = selected && NodeKey::unitIdOf(selectedKey) == State.CurrentUnitId;
    // Without a selected node there is nothing to show, nor for the node in play, which is shown.
    if (!m_session->NodeClicked(selected != nullptr, inPlay))
        return;
    const bool quiz = NodeKey::isExercise(selectedKey);

    treMain->setEnabled(false);
    {
        const auto enableTree = qScopeGuard([this] { treMain->setEnabled(true); });
        State.CurrentNodeKey = selectedKey;
        State.SelectedNodeTag = selectedTag;
        State.ParentNodeKey = notAUnitPage ? QString() : parentKey;
        CurrentInfoTab = MainLayout::NoTab;

        if (!quiz) {
            State.QuizNodeSelected = false;
            SetRightAreaStyle(false, true);
            for (const ButtonBarLayout::Button button : ButtonBarLayout::ExerciseButtons)
                SetMenuButtons(button, ButtonBarLayout::GreyedLook);
            if (notAUnitPage)
                stbStatus->showMessage(QStringLiteral("請選擇一個單元或練習內容"));
            else
                SetStatusString(false, clickedKey);
        } else {
            State.QuizNodeSelected = true;
            SetRightAreaStyle(true, true);
            if (!TreeLoading)
                for (const ButtonBarLayout::Button button : ButtonBarLayout::ExerciseButtons)
                    SetMenuButtons(button, ButtonBarLayout::ActiveLook);
            SetStatusString(true, parentKey);
            txtInput->clear();
            txtInput->setFocus();
        }
        SetInfoMenu(MainLayout::PracticeTab, CurrentInfoTab, false);

        if (!clickedTag.isEmpty())
            ShowUnitPage(State.SelectedNodeTag);
        const QString courseFolder = mdlCommon::CourseRoot() + '/' + State.CourseCode;
        mdlCommon::WriteTextLines(courseFolder + "/node.set",
                                  {CourseTree::nodeSetLine(State.CurrentNodeKey)});
        treMain->viewport()->update();
        if (State.SearchFormOpen)
            FocusSearchBox();
    }

    State.CurrentUnitId = NodeKey::unitIdOf(selectedKey);
    m_session->NodeChosen();
    if (quiz)
        GetQuizHint(State.CurrentUnitId);

    // Under the search window the explanation stays shut: its closing would enable the main window
    // that the search keeps disabled.
    if (!TreeLoading && State.Settings.AutoExplain && quiz && !State.SearchFormOpen) {
        picMenus_Click(ButtonBarLayout::ExplainButton);
        platform::pumpPending();
    }
}

// The page of the unit named by the tag, decoded, written to the manual folder's tmp.htm and shown
// from there; a page that is missing or cannot be read shows empty.
void frmMain::ShowUnitPage(const QString& pTag) {
    const QString pageName = QString(pTag).replace(QLatin1String(".htm"), QLatin1String(".xtm"));
    QString page;
    if (IsPlainFileName(pageName)) {
        QString text =
            mdlCommon::ReadBig5FileIfExists(mdlCommon::CourseRoot() + '/' + State.CourseCode + '/' + pageName)
                .value_or(QString());
        page = mdlHtmlEncrypt::DecodeHtmlText(text).replace(QLatin1String("pic/"), PictureFolderUrl());
    }

    const QString shown = UnitPageFile();
    QDir().mkpath(QFileInfo(shown).path());
    mdlCommon::WriteBig5File(shown, page);
    // A fresh query each time, so that the view never shows an older copy.
    QUrl address = QUrl::fromLocalFile(shown);
    address.setQuery(QStringLiteral("tid=") + mdlCommon::MakeRequestToken());
    webMain->Navigate(address.toString(QUrl::FullyEncoded));
}

void frmMain::ShowPracticeTab() {
    picInfoMenu_Click(MainLayout::PracticeTab);
}

void frmMain::ShowSelectedUnitPage() {
    const QTreeWidgetItem* selected = treMain->selectedItems().value(0);
    const QString tag = selected ? selected->data(0, NodeTagRole).toString() : QString();
    if (!tag.isEmpty() && QUrl(webMain->LocationURL()).toLocalFile() != UnitPageFile())
        ShowUnitPage(tag);
}
