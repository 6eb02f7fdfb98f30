/*
 * Builds the menu bar from one table and handles the exit, button picture and manual items.
 * CreateMenus walks the table once in order, using each entry's level to find its parent menu,
 * then looks the finished items up by name to fill the window's members. Items of a control array
 * go into lists instead, and their position there is the Index their handler receives. Since the
 * members are empty until then, CreateMenus must run before code that uses them.
 */
#include "Artwork.h"
#include "SharedState.h"
#include "frmMain.h"

#include <QActionGroup>
#include <QHash>
#include <QMenuBar>
#include <QTreeWidget>

using mdlCommon::State;

namespace {

// One entry of the menu bar. Level 0 is a top menu, an entry followed by a deeper one opens a
// submenu; "-" is a separator. Entries of a control array carry their element number.
struct MenuEntry {
    // May not be more than one deeper than the entry before it, or the parent menu would not exist
    // yet.
    int level;
    // Becomes the object name, by which both CreateMenus and SetMenuIcon find the item. Outside a
    // control array it must be unique, or the later entry replaces the earlier one in the lookup.
    const char* name;
    const char* caption;
    // A hidden entry is still created, so its member is never null.
    bool shown;
    const char* shortcut = nullptr;
    // -1 marks an entry outside any control array.
    int index = -1;
    bool ticked = false;
};

// clang-format off
const MenuEntry kMenuTree[] = {
    {0, "mnuFile", "檔案(&F)", true},
    {1, "mnuFileOpen", "載入課程", true},
    {1, "mnuDownloadCourse", "下載課程", false},
    {1, "mnuFileInstall", "安裝已下載的課程", false},
    {1, "mnuF1", "-", true},
    {1, "mnuFileSave", "儲存檔案", false, "Ctrl+S"},
    {1, "mnuF2", "-", false},
    {1, "mnuSync", "同步資料", true},
    {1, "mnuF4", "-", true},
    {1, "mnuPrintSetup", "設定列印格式", false},
    {1, "mnuPrint", "列印", false, "Ctrl+P"},
    {1, "mnuPrintPreview", "預覽列印", false},
    {1, "mnuF3", "-", false},
    {1, "mnuExit", "結束離開", true, "Ctrl+X"},
    {0, "mnuSetup", "設定(&S)", true},
    {1, "mnuButtonImage", "快速按鈕圖示", true},
    {2, "mnuButtonImages", "大圖示", true, nullptr, 0, true},
    {2, "mnuButtonImages", "小圖示", true, nullptr, 1},
    {2, "mnuButtonImages", "無圖示", true, nullptr, 2},
    {1, "mnuFontSize", "問題區字形", false},
    {2, "mnuFontSizes", "大字型", true, nullptr, 0, true},
    {2, "mnuFontSizes", "小字型", true, nullptr, 1},
    {1, "mnuS1", "-", true},
    {1, "mnuSchedule", "進度計劃", false},
    {1, "mnuS2", "-", false},
    {1, "mnuCleanError", "清空犯錯記錄", false},
    {1, "mnuCleanSchedule", "清空學習記錄", true},
    {1, "mnuCleanRec", "清空我的造句", false},
    {1, "mnuS3", "-", true},
    {1, "mnuSysSetup", "系統設定", true},
    {0, "mnuHelp", "幫助(&H)", true},
    {1, "mnuManual", "使用手冊", true},
    {1, "mnuLearnWeb", "學習網站", true},
    {1, "mnuH1", "-", true},
    {1, "mnuAgentShow", "顯示/隱藏精靈", false, nullptr, -1, true},
    {1, "mnuH2", "-", false},
    {1, "mnuWeb", "Varmidor網站", true},
    {1, "mnuH3", "-", true},
    {1, "mnuAbout", "關於Frasewell", true},
};
// clang-format on

constexpr int kMaxLevel = 3;

// The menu icons by their keys.
const QHash<QString, QString>& menuIconArtwork() {
    // Built at the first call and kept. A key not listed here yields an empty artwork name.
    static const QHash<QString, QString> artwork = {
        {"OPEN", "menu_open"}, {"BUTTONS", "menu_buttons"}, {"HELP", "menu_help"}, {"WEB", "menu_web"}};
    return artwork;
}

} // namespace

void frmMain::CreateMenus() {
    QHash<QString, QAction*> actions;
    QHash<QString, QActionGroup*> tickGroups;
    // Holds the menu last opened at each level, and an entry of level n goes into menus[n - 1]. A
    // submenu at level 3 would write past the end, so deeper menus need a larger kMaxLevel.
    QMenu* menus[kMaxLevel] = {};
    const int count = static_cast<int>(std::size(kMenuTree));
    for (int i = 0; i < count; ++i) {
        const MenuEntry& entry = kMenuTree[i];
        const QString name = QString::fromLatin1(entry.name);
        const QString caption = QString::fromUtf8(entry.caption);
        // Looks one entry ahead: mnuButtonImage at level 1 is followed by level 2 and so opens a
        // submenu, while mnuAbout, being last, cannot. A level 0 entry must have a deeper one
        // after it, as the plain item branches would index menus with -1.
        const bool opensSubmenu = i + 1 < count && kMenuTree[i + 1].level > entry.level;
        QAction* action = nullptr;
        if (opensSubmenu) {
            QMenu* menu =
                entry.level == 0 ? menuBar()->addMenu(caption) : menus[entry.level - 1]->addMenu(caption);
            menu->setObjectName(name);
            menus[entry.level] = menu;
            // The action that stands for the menu in its parent; hiding it below hides the whole
            // submenu.
            action = menu->menuAction();
        } else if (caption == "-") {
            action = menus[entry.level - 1]->addSeparator();
        } else {
            action = menus[entry.level - 1]->addAction(caption);
        }
        action->setObjectName(name);
        action->setVisible(entry.shown);
        // A hidden item keeps its handler but offers no shortcut.
        if (entry.shown && entry.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        if (entry.index >= 0) {
            // A reference into the hash: a new name starts as null, and the assignment below
            // stores the group for the array's next items. Groups are exclusive by default, so one
            // item at a time stays ticked.
            QActionGroup*& group = tickGroups[name];
            if (!group)
                group = new QActionGroup(this);
            group->addAction(action);
        }
        // Array items can be ticked even when they start clear; mnuAgentShow is tickable through
        // its ticked flag alone.
        if (entry.ticked || entry.index >= 0) {
            action->setCheckable(true);
            action->setChecked(entry.ticked);
        }
        // Array items share one name and would overwrite each other in the hash. They are appended
        // in table order, so the table must list them from 0 upwards without gaps for list
        // position and index to agree. A further array would need its own branch, or it would land
        // in mnuFontSizes.
        if (entry.index < 0)
            actions.insert(name, action);
        else if (name == "mnuButtonImages")
            mnuButtonImages << action;
        else
            mnuFontSizes << action;
    }

    // The name must be in the table, since a missing one gives a null action that is dereferenced
    // here. The plain lookups further down would only leave their member null.
    const auto menuNamed = [&actions](const char* name) { return actions.value(name)->menu(); };
    mnuFile = menuNamed("mnuFile");
    mnuSetup = menuNamed("mnuSetup");
    mnuHelp = menuNamed("mnuHelp");
    mnuButtonImage = menuNamed("mnuButtonImage");
    mnuFontSize = menuNamed("mnuFontSize");
    mnuFileOpen = actions.value("mnuFileOpen");
    mnuDownloadCourse = actions.value("mnuDownloadCourse");
    mnuFileInstall = actions.value("mnuFileInstall");
    mnuFileSave = actions.value("mnuFileSave");
    mnuSync = actions.value("mnuSync");
    mnuPrintSetup = actions.value("mnuPrintSetup");
    mnuPrint = actions.value("mnuPrint");
    mnuPrintPreview = actions.value("mnuPrintPreview");
    mnuExit = actions.value("mnuExit");
    mnuSchedule = actions.value("mnuSchedule");
    mnuCleanError = actions.value("mnuCleanError");
    mnuCleanSchedule = actions.value("mnuCleanSchedule");
    mnuCleanRec = actions.value("mnuCleanRec");
    mnuSysSetup = actions.value("mnuSysSetup");
    mnuManual = actions.value("mnuManual");
    mnuLearnWeb = actions.value("mnuLearnWeb");
    mnuAgentShow = actions.value("mnuAgentShow");
    mnuWeb = actions.value("mnuWeb");
    mnuAbout = actions.value("mnuAbout");

    connect(mnuExit, &QAction::triggered, this, &frmMain::mnuExit_Click);
    connect(mnuManual, &QAction::triggered, this, &frmMain::mnuManual_Click);
    for (qint16 i = 0; i < mnuButtonImages.size(); ++i)
        connect(mnuButtonImages[i], &QAction::triggered, this, [this, i] { mnuButtonImages_Click(i); });
}

void frmMain::SetMenuIcon(const QString& key, const QString& menuName) {
    // A submenu and its action carry the same object name; asking for a QAction picks the one that
    // takes the icon. An unknown name changes nothing.
    if (QAction* item = findChild<QAction*>(menuName))
        item->setIcon(Artwork(menuIconArtwork().value(key)));
}

void frmMain::mnuExit_Click() {
    QueryForCloseProc();
}

void frmMain::mnuButtonImages_Click(qint16 Index) {
    for (qint16 i = 0; i < mnuButtonImages.size(); ++i)
        mnuButtonImages[i]->setChecked(i == Index);
    // Modes count from 1 while items count from 0, so the third item, Index 2, gives mode 3.
    ButtonImageMode = static_cast<qint16>(Index + 1);
    SetMenuButtons(ButtonBarLayout::WholeBar, ButtonBarLayout::RestLook);
    SetGameTypeButtons(ModeButtonIndex(), ButtonBarLayout::RestLook);
    // The repaint above gave the whole bar its rest look, so without a course the buttons have to
    // be disabled again.
    if (treMain->topLevelItemCount() == 0)
        DisableAllButtonMenus(true);
    // The bar's new height moves both panels.
    ArrangeMainWindow();
    ReSizeRight(0, 0);
}

void frmMain::mnuManual_Click() {
    // Takes the same way as a click on the tab, so it works before a course is loaded and does
    // nothing if the manual is already the current tab.
    picInfoMenu_Click(MainLayout::ManualTab);
}
