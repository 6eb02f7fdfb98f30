#include "Artwork.h"
#include "CourseTree.h"
#include "NodeKey.h"
#include "PumpUntil.h"
#include "ScheduleFile.h"
#include "SharedState.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "mdlCommon.h"

#include <QHash>
#include <QIcon>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTreeWidget>

using mdlCommon::State;

namespace {

// One icon per pair of pictures, shared by all nodes that show it. A node without a selected
// picture of its own shows its picture when selected too, never a tinted one.
QIcon TreeIcon(qint16 image, qint16 selectedImage) {
    static QHash<int, QIcon> icons;
    const int pair = image * 0x10000 + selectedImage;
    const auto found = icons.constFind(pair);
    if (found != icons.constEnd())
        return *found;
    QIcon icon;
    icon.addPixmap(frmMain::istTree(image), QIcon::Normal);
    icon.addPixmap(frmMain::istTree(selectedImage != CourseTree::kNoPicture ? selectedImage : image),
                   QIcon::Selected);
    return *icons.insert(pair, icon);
}

void SetNodePictures(QTreeWidgetItem* node, qint16 image, qint16 selectedImage) {
    node->setData(0, frmMain::NodeImageRole, image);
    node->setData(0, frmMain::NodeSelectedImageRole, selectedImage);
    node->setIcon(0, TreeIcon(image, selectedImage));
}

// The schedule of a course whose file cannot be read is none at all, not the previous course's.
void ReadCourseSchedule(const QString& path) {
    const ScheduleFile::CourseSchedule schedule =
        ScheduleFile::read(path).value_or(ScheduleFile::CourseSchedule{});
    State.CourseRootId = schedule.rootId;
    State.CourseTitle = schedule.title;
    State.ScheduleLabel = schedule.label;
    State.ScheduleDays = schedule.days;
    State.ScheduleStart = schedule.start;
    State.ScheduleEnd = schedule.end;
}

} // namespace

QPixmap frmMain::istTree(qint16 Index) {
    return Artwork(QStringLiteral("tree_%1").arg(Index));
}

void frmMain::GetListTree() {
    mdlCommon::SetConnectionStrings();
    const QString courseFolder = mdlCommon::CourseRoot() + '/' + State.CourseCode;
    const QString schedulePath = courseFolder + ".wox";
    if (!mdlCommon::FileExists(schedulePath) || !mdlCommon::FileExists(courseFolder + "/frasewell.mdb")) {
        frmMessage::Ask("2997", 1, "OK", "1");
        State.CourseCode = "A0";
        return;
    }
    ReadCourseSchedule(schedulePath);
    for (const ButtonBarLayout::Button button : ButtonBarLayout::AllButtons)
        SetMenuButtons(button, ButtonBarLayout::GreyedLook);
    frmMessage::instance().ProgressMsgBox("4001", 0, "", "0");

    setEnabled(false);
    treMain->hide();
    treMain->clear();
    m_tree.reset();
    m_treeNodes.clear();
    TreeLoading = true;
    tmrFormMoveControl->stop();
    // However the build ends, the window is usable again.
    const auto endOfBuild = qScopeGuard([this] {
        if (frmMessage::exists())
            frmMessage::instance().closeForm();
        setEnabled(true);
        treMain->show();
        tmrFormMoveControl->start();
        TreeLoading = false;
    });

    const std::optional<QStringList> nodeSet = mdlCommon::ReadTextLines(courseFolder + "/node.set");
    QString remembered = nodeSet ? CourseTree::rememberedKey(*nodeSet) : QString();

    std::optional<CourseTree> tree = CourseTree::load(State.ConnCourse);
    if (!tree)
        return;
    const CourseTree::Node root = tree->node(0);
    State.CourseRootId = root.key;
    State.CourseTitle = root.text;
    FillTree(std::move(*tree));

    // Without a remembered node the first unit is chosen.
    if (remembered.isEmpty() && m_tree->size() > 1)
        remembered = m_tree->key(1);
    // Only a node below the root can be remembered.
    const int match = m_tree->indexOf(remembered);
    if (match <= 0)
        return;
    QTreeWidgetItem* node = TreeNode(match + 1);
    for (QTreeWidgetItem* above = node->parent(); above; above = above->parent())
        above->setExpanded(true);
    treMain->setCurrentItem(node);
    // The click lets events through: nothing of the tree is touched after it.
    treMain_NodeClick(node);
    State.QuizNodeSelected = NodeKey::isExercise(remembered);
}

// The view gets the root and the units below it; every other node is made when its parent is
// opened or the node is asked for by its number.
void frmMain::FillTree(CourseTree tree) {
    m_tree = std::make_shared<const CourseTree>(std::move(tree));
    m_treeNodes.fill(nullptr, m_tree->size());
    treMain->addTopLevelItem(MakeTreeNode(0));
    MakeTreeChildren(m_treeNodes[0]);
    m_treeRoot = treMain->model()->index(0, 0);
}

QTreeWidgetItem* frmMain::MakeTreeNode(int index) {
    const CourseTree::Node source = m_tree->node(index);
    auto* node = new QTreeWidgetItem;
    node->setText(0, source.text);
    node->setData(0, NodeKeyRole, source.key);
    node->setData(0, NodeTagRole, source.tag);
    node->setData(0, NodeNumberRole, index + 1);
    SetNodePictures(node, source.image, source.selectedImage);
    if (m_tree->childCount(index) > 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    m_treeNodes[index] = node;
    return node;
}

void frmMain::MakeTreeChildren(QTreeWidgetItem* Node) {
    const int index = Node->data(0, NodeNumberRole).toInt() - 1;
    if (Node->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    QList<QTreeWidgetItem*> children;
    for (int n = 0; n < m_tree->childCount(index); ++n)
        children << MakeTreeNode(m_tree->child(index, n));
    Node->addChildren(children);
}

// The numbers hold while the tree that was built is in the view: clearing the view ends them.
QTreeWidgetItem* frmMain::TreeNode(int pIndex) {
    if (!m_treeRoot.isValid() || pIndex < 1 || pIndex > m_treeNodes.size())
        return nullptr;
    QTreeWidgetItem*& node = m_treeNodes[pIndex - 1];
    if (!node)
        MakeTreeChildren(TreeNode(m_tree->node(pIndex - 1).parent + 1));
    return node;
}

int frmMain::TreeNodeIndex(const QTreeWidgetItem* Node) const {
    const int number = Node && m_treeRoot.isValid() ? Node->data(0, NodeNumberRole).toInt() : 0;
    return number >= 1 && number <= m_treeNodes.size() && m_treeNodes[number - 1] == Node ? number : 0;
}

int frmMain::TreeNodeCount() const {
    return m_treeRoot.isValid() ? static_cast<int>(m_treeNodes.size()) : 0;
}

void frmMain::SetTreeIcon(qint16 pTreeIndex, qint16 pImageIndex, qint16 pSelectedImageIndex) {
    if (QTreeWidgetItem* node = TreeNode(pTreeIndex))
        SetNodePictures(node, pImageIndex, pSelectedImageIndex);
}

void frmMain::SetStatusString(bool pIsQuizNode, const QString& pNodeParentKey) {
    const QTreeWidgetItem* selected = treMain->selectedItems().value(0);
    const QTreeWidgetItem* parent = selected ? selected->parent() : nullptr;
    stbStatus->showMessage(CourseTree::statusLine(
        pIsQuizNode, selected ? selected->text(0) : QString(), parent ? parent->text(0) : QString(),
        CourseTree::countChildren(State.ConnCourse, pNodeParentKey)));
    platform::pumpPending();
}
