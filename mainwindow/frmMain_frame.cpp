#include "Artwork.h"
#include "BrowserView.h"
#include "DataRoot.h"
#include "MainLayout.h"
#include "SharedState.h"
#include "Twips.h"
#include "frmMain.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

// Design places (twips) that the layout keeps.
constexpr double kTreeLeft = 750;
constexpr double kTreeTop = 600;
constexpr double kWebTop = 540;
constexpr double kMainAreaTop = 570;
constexpr double kHintTop = 60;
constexpr double kInputLeft = 120;
constexpr double kInputTop = 120;
constexpr double kMenuHeight = 1190;
constexpr double kStatusHeight = 330;

EventLabel* pictureBox(QWidget* parent, const QString& name) {
    auto* box = new EventLabel(parent);
    box->setObjectName(name);
    // A picture box shows its picture from the top left corner, unscaled.
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return box;
}

} // namespace

void frmMain::CreateFrame() {
    setObjectName("frmMain");
    setWindowTitle("Frasewell");

    // The client area: the window's own surface, which shows in the splitter gap.
    auto* client = new QWidget(this);
    client->setObjectName("frmMainClient");
    SetBackColor(client, QColor(0xC8, 0x65, 0x1A));
    setCentralWidget(client);

    picMenu = pictureBox(client, "picMenu");
    picMenu->setPicture(Artwork("menu_bar_bg"));
    SetTwipsGeometry(picMenu, {0, 0, MainLayout::kMinWindowWidth, kMenuHeight});

    picLeft = pictureBox(client, "picLeft");
    SetBackColor(picLeft, QColor(0xE6, 0xEE, 0xF7));
    picLeft->setPicture(Artwork("panel_left_bg"));
    auto* tree = new NodeTree(picLeft);
    treMain = tree;
    treMain->setObjectName("treMain");
    treMain->setHeaderHidden(true);
    // The course's texts are Traditional Chinese: the Ming face they were written for, else its
    // nearest on this system.
    QFont treeFont;
    treeFont.setFamilies({QString::fromUtf8("新細明體"), QStringLiteral("Noto Serif CJK TC")});
    treeFont.setPointSizeF(11.25);
    treMain->setFont(treeFont);
    treMain->setIconSize(QSize(24, 24));
    connect(tree, &NodeTree::NodeClick, this, &frmMain::treMain_NodeClick);
    connect(tree, &QTreeWidget::itemExpanded, this, &frmMain::MakeTreeChildren);
    treMain->viewport()->setMouseTracking(true);
    MoveTwips(treMain, kTreeLeft, kTreeTop);

    picRight = pictureBox(client, "picRight");
    picInfoArea = pictureBox(picRight, "picInfoArea");
    SetBackColor(picInfoArea, Qt::white);
    webMain = new platform::BrowserView(picInfoArea);
    webMain->setObjectName("webMain");
    // Unit pages come from course data: of the local files they may show only the course's own,
    // those of the manual folder, where the pages are written, and the program's ui pictures.
    webMain->RestrictLocalFiles([] {
        const QString root = mdlCommon::CourseRoot();
        QStringList folders{root + "/manual", platform::appPath() + "/ui"};
        if (!mdlCommon::State.CourseCode.isEmpty())
            folders << root + '/' + mdlCommon::State.CourseCode;
        return folders;
    });
    MoveTwips(webMain, 0, kWebTop);
    picMainArea = pictureBox(picInfoArea, "picMainArea");
    SetBackColor(picMainArea, Qt::white);
    MoveTwips(picMainArea, 0, kMainAreaTop);
    picMainArea->hide();

    QFont tabFont("Arial");
    tabFont.setPointSizeF(9.75);
    for (qint16 i = 0; i < MainLayout::kInfoTabCount; ++i) {
        EventLabel* tab = pictureBox(picInfoArea, "picInfoMenu");
        SetTwipsGeometry(tab,
                         {0, MainLayout::kInfoTabTop, MainLayout::kInfoTabWidth, MainLayout::kInfoTabHeight});
        EventLabel* caption = pictureBox(tab, "lblInfoMenu");
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(tabFont);
        caption->setGeometry(tab->rect());
        const auto pressed = [this, i] { ActOnPress([this, i] { picInfoMenu_Click(i); }); };
        connect(tab, &EventLabel::Click, this, pressed);
        connect(caption, &EventLabel::Click, this, pressed);
        picInfoMenu << tab;
        lblInfoMenu << caption;
    }

    picQuizArea = pictureBox(picRight, "picQuizArea");
    SetBackColor(picQuizArea, QColor(0xFD, 0xF4, 0xEA));
    picQuizArea->hide();
    picHint = pictureBox(picQuizArea, "picHint");
    MoveTwips(picHint, 0, kHintTop);
    picAnsArea = pictureBox(picRight, "picAnsArea");
    SetBackColor(picAnsArea, QColor(0xF3, 0xE2, 0xD0));
    picAnsArea->hide();
    txtInput = new QLineEdit(picAnsArea);
    txtInput->setObjectName("txtInput");
    // The answer box takes no edits: its text comes from the chosen words. Its own text menu would
    // offer editing; the learner gets frmMenu's on release.
    txtInput->setReadOnly(true);
    txtInput->setContextMenuPolicy(Qt::PreventContextMenu);
    MoveTwips(txtInput, kInputLeft, kInputTop);

    stbStatus = new QStatusBar(client);
    stbStatus->setObjectName("stbStatus");
    stbStatus->setSizeGripEnabled(false);
    SetBackColor(stbStatus, QColor(0xF7, 0xF1, 0xDC));
    SetTwipsGeometry(stbStatus, {0, 0, MainLayout::kMinWindowWidth, kStatusHeight});

    imgInfoMenuOn = Artwork("info_tab_on");
    imgInfoMenuOff = Artwork("info_tab_off");
    imgCapTmp[0] = Artwork("caption_page");
    imgCapTmp[1] = Artwork("caption_exercise");

    // Moving onto the bar's background, the info area, the left panel or the tree clears the hover looks.
    for (EventLabel* box : {picMenu, picInfoArea, picLeft})
        connect(box, &EventLabel::MouseMove, this, &frmMain::picMenu_MouseMove);
}

QString frmMain::SelectedNodeKey() const {
    const QList<QTreeWidgetItem*> selected = treMain->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, NodeKeyRole).toString();
}
