/*
 * Triggers the menu items of the main window and of the answer box's popup menu as a learner's
 * choice would, and checks what each one changes. Two helpers catch what would leave the test: one
 * takes the addresses meant for the browser, the other cancels modal dialogs from a timer while
 * trigger() is still blocked in them. The settings and the state flags are shared by the whole
 * process, so a test writes its settings first, then calls InitGlobals, and only then triggers an
 * item.
 */
#include "BrowserView.h"
#include "CourseWindowTest.h"
#include "frmMenu.h"
#include "frmSplash.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using mdlCommon::State;

// Takes the addresses the desktop would open in a browser.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    // Qt finds the slot by its name "open" at run time, so renaming the slot compiles but no
    // address arrives any more.
    BrowserStandIn() {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The handlers are registered for the whole process, so they go with this object; the next
    // test case registers its own.
    ~BrowserStandIn() override {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Also the local files, which the desktop would hand to some program.
    static constexpr const char* kSchemes[] = {"http", "https", "file"};
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

// Answers each modal dialog that opens by cancelling it, and notes which dialog it was and whether
// it belonged to the given widget.
class DialogCanceller {
public:
    // A dialog run modally keeps trigger() from returning, so the test itself cannot close it. The
    // timer still fires inside the dialog's own event loop and does it from there.
    explicit DialogCanceller(const QWidget* owner) : m_owner(owner) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A rejected dialog may still be the active one at the next tick and must not be noted
            // twice. The QPointer turns null when the dialog is deleted, so a later dialog at the
            // same address still counts as new.
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            seen << QString::fromLatin1(dialog->metaObject()->className());
            ownedByView = false;
            // Walks up the whole parent chain, since the owner may be a distant ancestor. The
            // result is reset for each dialog and so speaks of the last one seen.
            for (const QWidget* w = dialog->parentWidget(); w; w = w->parentWidget())
                ownedByView = ownedByView || w == m_owner;
            // Ends the dialog's event loop, which lets the blocked trigger() return to the test.
            dialog->reject();
        });
        m_poll.start(20);
    }
    QStringList seen;
    bool ownedByView = false;

private:
    const QWidget* m_owner;
    QTimer m_poll;
    QPointer<QDialog> m_last;
};

class MenuTest : public CourseWindowTest {
protected:
    // The menu form is reached through a static instance, so it would live on into the next test
    // unless it is unloaded here, before the fixture takes the rest down.
    void TearDown() override {
        frmMenu::unload();
        CourseWindowTest::TearDown();
    }
};

TEST_F(MenuTest, TheFontSizeTickMovesToTheChoice) {
    ASSERT_EQ(form->mnuFontSizes.size(), 2);
    EXPECT_TRUE(form->mnuFontSizes[0]->isChecked());
    // Size 0 is ticked at the start, so 1, 0, 1 makes each item gain the tick and lose it again.
    for (const int choice : {1, 0, 1}) {
        form->mnuFontSizes[choice]->trigger();
        EXPECT_EQ(form->mnuFontSizes[0]->isChecked(), choice == 0);
        EXPECT_EQ(form->mnuFontSizes[1]->isChecked(), choice == 1);
    }
    // The handler ticks exactly its own choice, also when called directly.
    form->mnuFontSizes_Click(0);
    EXPECT_TRUE(form->mnuFontSizes[0]->isChecked());
    EXPECT_FALSE(form->mnuFontSizes[1]->isChecked());
}

TEST_F(MenuTest, ButtonImagesWithACourseLoadedBringEveryButtonBack) {
    loadCourse("C1");
    click("V"); // a unit: the exercise buttons are greyed
    for (const qint16 mode : {2, 1, 0}) {
        SCOPED_TRACE(mode);
        form->mnuButtonImages[mode]->trigger();
        // Buttons 4 to 8 are the ones the unit greyed; checking 0 to 10 shows that the others did
        // not lose their state in exchange.
        for (int i = 0; i <= 10; ++i)
            EXPECT_TRUE(form->picMenus[i]->isEnabled()) << "button " << i;
        // The mode buttons take the look of the chosen size.
        const QPixmap& look =
            mode == 0 ? form->imgGameTypeOn[0] : form->imgMenusSmallBtn[ButtonBarLayout::PressedLook];
        EXPECT_TRUE(samePicture(form->picGameType[0]->pixmap(), look));
    }
}

TEST_F(MenuTest, AboutShowsTheSplashWindow) {
    ASSERT_FALSE(frmSplash::exists());
    form->mnuAbout->trigger();
    ASSERT_TRUE(frmSplash::exists());
    EXPECT_TRUE(frmSplash::instance().isVisible());
    EXPECT_EQ(frmSplash::instance().alpha(), 240);
    frmSplash::instance().closeForm();
    // The window need not be gone when closeForm returns, so events are run until it is, for at
    // most five seconds.
    EXPECT_TRUE(platform::pumpUntil([] { return !frmSplash::exists(); }, 5000));
}

TEST_F(MenuTest, SaveAndPrintItemsOpenThePageViewsDialogs) {
    // A loaded course frees these items.
    form->DisableAllButtonMenus(false);
    const std::pair<QAction*, const char*> items[] = {{form->mnuFileSave, "QFileDialog"},
                                                      {form->mnuPrint, "QPrintDialog"},
                                                      {form->mnuPrintSetup, "QPageSetupDialog"},
                                                      {form->mnuPrintPreview, "QPrintPreviewDialog"}};
    for (const auto& [item, dialog] : items) {
        SCOPED_TRACE(dialog);
        // A new canceller for each item starts with an empty list, so the comparison below also
        // proves that exactly one dialog opened. No wait is needed, because trigger() returns only
        // after the dialog is closed.
        DialogCanceller canceller(form->webMain);
        item->trigger();
        EXPECT_EQ(canceller.seen, QStringList{dialog});
        EXPECT_TRUE(canceller.ownedByView);
    }
}

TEST_F(MenuTest, WebItemsOpenTheInstallationsAddresses) {
    sandbox.writeSettings({{"ServerBaseUrl", "https://service.example.test/qev"},
                           {"WebSiteUrl", "https://www.example.test"},
                           {"LearningSiteUrl", "https://learn.example.test/start.htm"}});
    // Must follow writeSettings: the addresses just written take effect through this call.
    mdlCommon::InitGlobals();
    BrowserStandIn browser;
    form->mnuLearnWeb->trigger();
    form->mnuWeb->trigger();
    form->mnuDownloadCourse->trigger();
    // The list keeps the order of the triggers. The site address gains a closing slash, and the
    // download address is the server's base with "/zub_download/" added.
    EXPECT_EQ(browser.opened,
              (QStringList{"https://learn.example.test/start.htm", "https://www.example.test/",
                           "https://service.example.test/qev/zub_download/"}));
}

// Settings that name no web site (none at all, or an address that is no web page's) open nothing;
// the two site items tell the learner that no site is set, in the program's message box.
TEST_F(MenuTest, WebItemsWithoutAWebAddressOpenNothingAndTheSiteItemsSaySo) {
    const struct {
        const char* what;
        QMap<QString, QString> settings;
    } cases[] = {
        {"no addresses", {}},
        {"addresses of no web page",
         {{"ServerBaseUrl", "file:///srv/qev"},
          {"WebSiteUrl", "javascript:alert(1)//"},
          {"LearningSiteUrl", "file:///home/start.htm"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox.writeSettings(c.settings);
        mdlCommon::InitGlobals();
        BrowserStandIn browser;
        DialogCanceller canceller(form);
        // The script keeps the messages of earlier cases too, so only those past this count belong
        // to the present one.
        const qsizetype shownBefore = script.shown().size();
        for (QAction* item : {form->mnuLearnWeb, form->mnuWeb, form->mnuDownloadCourse})
            item->trigger();
        // The condition is never true, so this waits the full 100 ms, about five polls of the
        // canceller, enough for a late dialog to be noticed.
        platform::pumpUntil([] { return false; }, 100);
        EXPECT_TRUE(browser.opened.isEmpty()) << browser.opened.join(' ').toStdString();
        EXPECT_TRUE(canceller.seen.isEmpty());
        // Three items but two messages: the download item stays silent.
        EXPECT_EQ(script.shown().mid(shownBefore), (QStringList{"2977", "2977"}));
    }
    EXPECT_EQ(frmMessage::MessageText("2977"),
              QString::fromUtf8("本程式沒有設定網站，無法開啟網站上的使用手冊或網頁。"));
}

TEST_F(MenuTest, TheScheduleItemClosesTheSideWindows) {
    form->DisableAllButtonMenus(false);
    // Only the flags are set and no side window is opened, so the test covers the flags the item
    // clears.
    State.SearchFormOpen = true;
    State.ErrSentenceFormOpen = true;
    form->mnuSchedule->trigger();
    EXPECT_FALSE(State.SearchFormOpen);
    EXPECT_FALSE(State.ErrSentenceFormOpen);
}

TEST_F(MenuTest, TheAnswerBoxMenuOffersCopyOnly) {
    frmMenu& menu = frmMenu::instance();
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(menu.mnuTextPopup->title(), "mnuTextPopup");
    EXPECT_EQ(menu.mnuTextPopup->actions(),
              (QList<QAction*>{menu.mnuTextCopy, menu.mnuTextCut, menu.mnuTextPaste}));
    EXPECT_EQ(menu.mnuTextCopy->text(), "複製(&C)");
    EXPECT_TRUE(menu.mnuTextCopy->isVisible());
    EXPECT_EQ(menu.mnuTextCopy->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_EQ(menu.mnuTextCut->text(), "剪下(&X)");
    EXPECT_EQ(menu.mnuTextPaste->text(), "貼上(&V)");
    // Both actions stay in the menu's list, so hiding them is what leaves copy alone on view.
    // Their shortcuts must be empty as well, or the keys would still be tied to them.
    for (QAction* hidden : {menu.mnuTextCut, menu.mnuTextPaste}) {
        EXPECT_FALSE(hidden->isVisible());
        EXPECT_TRUE(hidden->shortcut().isEmpty());
    }
}

TEST_F(MenuTest, ARightButtonReleaseInTheAnswerBoxPopsTheMenuUp) {
    QMenu* popup = frmMenu::instance().mnuTextPopup;
    const struct {
        const char* what;
        QEvent::Type type;
        Qt::MouseButton button;
        bool shown;
    } cases[] = {
        {"right press", QEvent::MouseButtonPress, Qt::RightButton, false},
        {"left release", QEvent::MouseButtonRelease, Qt::LeftButton, false},
        {"right release", QEvent::MouseButtonRelease, Qt::RightButton, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with the menu closed, so that a menu left open by an earlier case is
        // not taken for this one's.
        popup->hide();
        const QPointF inside(5, 5);
        // The last but one argument holds the buttons still down after the event: the pressed one
        // on a press, none on a release.
        QMouseEvent event(c.type, inside, form->txtInput->mapToGlobal(inside), c.button,
                          c.type == QEvent::MouseButtonPress ? c.button : Qt::NoButton, Qt::NoModifier);
        // sendEvent returns once the box has handled the event. The menu therefore has to open
        // without waiting for a choice, or the test would hang here.
        QApplication::sendEvent(form->txtInput, &event);
        EXPECT_EQ(popup->isVisible(), c.shown);
    }
    popup->hide();
}

// Its text comes from the chosen words alone, also while a game runs and the File menu with its
// exit shortcut is off.
TEST_F(MenuTest, TheAnswerBoxTakesNoEdits) {
    QLineEdit* box = form->txtInput;
    form->mnuFile->setEnabled(false);
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } keys[] = {
        {"cut", Qt::Key_X, Qt::ControlModifier, ""},    {"paste", Qt::Key_V, Qt::ControlModifier, ""},
        {"a letter", Qt::Key_A, Qt::NoModifier, "a"},   {"backspace", Qt::Key_Backspace, Qt::NoModifier, ""},
        {"delete", Qt::Key_Delete, Qt::NoModifier, ""},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        box->setText("I get up");
        // With everything selected, each of these keys would visibly change an editable box.
        // Without it, Delete at the end of the text would do nothing and prove nothing.
        box->selectAll();
        QGuiApplication::clipboard()->setText("pasted");
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
        QApplication::sendEvent(box, &press);
        EXPECT_EQ(box->text(), "I get up");
    }
}

TEST_F(MenuTest, TheAnswerBoxMenuWorksOnTheSelectionAndTheClipboard) {
    frmMenu& menu = frmMenu::instance();
    QLineEdit* box = form->txtInput;
    QClipboard* clipboard = QGuiApplication::clipboard();
    struct Case {
        const char* what;
        QAction* item;
        int selectionStart; // -1: nothing selected
        const char* clipboardBefore;
        const char* boxAfter;
        const char* clipboardAfter;
    };
    const Case cases[] = {
        {"copy", menu.mnuTextCopy, 2, "old", "I get up", "get"},
        {"copy of no selection", menu.mnuTextCopy, -1, "old", "I get up", ""},
        {"cut", menu.mnuTextCut, 2, "old", "I  up", "get"},
        {"paste", menu.mnuTextPaste, 2, "got", "I got up", "got"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box->setText("I get up");
        if (c.selectionStart >= 0)
            box->setSelection(c.selectionStart, 3);
        else
            box->deselect();
        clipboard->setText(c.clipboardBefore);
        c.item->trigger();
        EXPECT_EQ(box->text(), c.boxAfter);
        EXPECT_EQ(clipboard->text(), c.clipboardAfter);
    }
}

} // namespace

#include "test_menus.moc"
