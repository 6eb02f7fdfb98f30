#include "Artwork.h"
#include "CourseTree.h"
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

constexpr qint16 kLastButton = 10;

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
    for (qint16 i = 0; i <= kLastButton; ++i)
        SetMenuButtons(i, 3);
    frmMessage::instance().ProgressMsgBox("4001", 0, "", "0");

    setEnabled(false);
    treMain->hide();
    treMain->clear();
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

    const std::optional<CourseTree> tree = CourseTree::load(State.ConnCourse);
    if (!tree)
        return;
    State.CourseRootId = tree->nodes().first().key;
    State.CourseTitle = tree->nodes().first().text;
    FillTree(*tree);

    // Without a remembered node the first unit is chosen.
    if (remembered.isEmpty() && tree->nodes().size() > 1)
        remembered = tree->nodes()[1].key;
    // Only a node below the root can be remembered.
    const int match = tree->indexOf(remembered);
    if (match <= 0)
        return;
    QTreeWidgetItem* node = m_treeNodes[match];
    for (QTreeWidgetItem* above = node->parent(); above; above = above->parent())
        above->setExpanded(true);
    treMain->setCurrentItem(node);
    // The click lets events through: nothing of the tree is touched after it.
    treMain_NodeClick(node);
    State.QuizNodeSelected = remembered.startsWith(QLatin1String("QUIZ"));
}

void frmMain::FillTree(const CourseTree& tree) {
    QVector<QTreeWidgetItem*> nodes;
    nodes.reserve(tree.nodes().size());
    for (const CourseTree::Node& source : tree.nodes()) {
        auto* node = new QTreeWidgetItem;
        node->setText(0, source.text);
        node->setData(0, NodeKeyRole, source.key);
        node->setData(0, NodeTagRole, source.tag);
        SetNodePictures(node, source.image, source.selectedImage);
        if (source.parent >= 0)
            nodes[source.parent]->addChild(node);
        nodes.append(node);
    }
    // The whole tree goes into the view at once, so that the view takes it in one step.
    treMain->addTopLevelItem(nodes.first());
    m_treeNodes = nodes;
    m_treeRoot = treMain->model()->index(0, 0);
}

// The numbers hold while the tree that was built is in the view: clearing the view ends them.
QTreeWidgetItem* frmMain::TreeNode(int pIndex) const {
    const bool numbered = m_treeRoot.isValid() && pIndex >= 1 && pIndex <= m_treeNodes.size();
    return numbered ? m_treeNodes[pIndex - 1] : nullptr;
}

int frmMain::TreeNodeIndex(const QTreeWidgetItem* Node) const {
    return m_treeRoot.isValid() ? static_cast<int>(m_treeNodes.indexOf(Node)) + 1 : 0;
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
