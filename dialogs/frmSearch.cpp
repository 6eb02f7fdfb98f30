/*
 * Searches the exercises of the main window's tree for a text and opens the first one that
 * contains it. cmdSearch_Click walks from the selected node in the chosen direction, asks the
 * course database about each exercise through IsHit and reaches the main window through
 * SearchHost. Afterwards the user stays at the found node or goes back to the one selected at
 * load; both ways end in GoAndClose. Events are processed during the walk, so m_searching and
 * m_acting hold off a second action, a close is postponed, and the window's existence is checked
 * again after events have run.
 */
#include "frmSearch.h"

#include "Controls.h"
#include "Database.h"
#include "DialogControls.h"
#include "NodeKey.h"
#include "PumpUntil.h"
#include "SearchHost.h"
#include "SharedState.h"
#include "ShineProgress.h"
#include "WindowKeys.h"
#include "mdlCommon.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using mdlCommon::State;

namespace {

// Places on the 420 x 240 background, in pixels.
constexpr QRect kCaptionBar(0, 0, 420, 34);
constexpr QRect kCaption(40, 8, 340, 20);
constexpr QRect kTextLabel(20, 50, 72, 22);
constexpr QRect kText(96, 48, 300, 26);
constexpr QRect kDirectionLabel(20, 88, 72, 22);
constexpr QRect kOptions(96, 84, 200, 30);
constexpr QRect kMessage(20, 122, 380, 22);
// At 96 dpi a pixel is 15 twips, so this is 380 x 15 pixels at (20, 151), between the message and
// the buttons.
const QRectF kBusyBar(300, 2265, 5700, 225); // twips
constexpr int kButtonTop = 190;
constexpr QSize kButton(88, 30);

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

frmSearch::frmSearch() : SkinnedDialog(Options{"search_bg", true, &mdlCommon::SharedState::SearchFormOpen}) {
    setObjectName("frmSearch");

    const CaptionBar caption = CreateCaptionBar(kCaptionBar, kCaption);
    picCaption = caption.picCaption;
    lblCaption = caption.lblCaption;

    // The order counts: SetDefaultValue writes the captions by index, 0 for the text and 1 for the
    // direction.
    lblS << placed(new QLabel(this), "lblS", kTextLabel) << placed(new QLabel(this), "lblS", kDirectionLabel);
    txtSearch = placed(new QLineEdit(this), "txtSearch", kText);
    txtSearch->installEventFilter(this);

    picOption = placed(new QWidget(this), "picOption", kOptions);
    // Index 0 is up and 1 is down, for the button and its caption alike. The radio buttons carry
    // no text, so a click on the separate caption is passed on by index.
    for (qint16 i = 0; i < 2; ++i) {
        auto* option = placed(new QRadioButton(picOption), "optDirect", QRect(i * 90, 5, 20, 20));
        auto* caption = placed(new EventLabel(picOption), "lblDirect", QRect(i * 90 + 22, 5, 60, 20));
        caption->setCursor(Qt::PointingHandCursor);
        connect(caption, &EventLabel::Click, this, [this, i] { lblDirect_Click(i); });
        optDirect << option;
        lblDirect << caption;
    }
    // A new window searches down.
    optDirect[1]->setChecked(true);

    lblMessage = placed(new QLabel(this), "lblMessage", kMessage);
    progress = new ShineProgress(this, kBusyBar);
    progress->picProgress->hide();

    const auto button = [this](const char* name, int column) {
        // Columns are 96 pixels apart, 88 for the button and 8 between: they start at 20, 116, 212
        // and 308, and the last ends at 396.
        return placed(new QPushButton(this), name, QRect(QPoint(20 + column * 96, kButtonTop), kButton));
    };
    cmdSearch = button("cmdSearch", 0);
    cmdClear = button("cmdClear", 1);
    cmdLocate = button("cmdLocate", 2);
    cmdCancel = button("cmdCancel", 3);
    connect(cmdSearch, &QPushButton::clicked, this, &frmSearch::cmdSearch_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmSearch::cmdClear_Click);
    connect(cmdLocate, &QPushButton::clicked, this, &frmSearch::cmdLocate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSearch::cmdCancel_Click);
    // The caption bar made above spans the full width, so the close image is brought back to the
    // front.
    imgClose->raise();
}

void frmSearch::Form_Load() {
    LoadSkin();
    GreyMainWindow();
    // Remembered for Cancel, because a successful search moves the tree's selection away from it.
    if (const SearchHost* main = SearchHost::current())
        StartNodeIndex = static_cast<qint16>(main->SelectedNodeIndex());
    SetDefaultValue();
}

void frmSearch::SetDefaultValue() {
    setWindowTitle(u("題目搜尋"));
    cmdSearch->setText(u("搜尋"));
    cmdClear->setText(u("清除"));
    cmdCancel->setText(u("取消"));
    cmdLocate->setText(u("移至此題"));
    lblDirect[0]->setText(u("向上"));
    lblDirect[1]->setText(u("向下"));
    lblMessage->clear();
    cmdSearch->show();
    cmdClear->show();
    cmdCancel->show();
    // Shown by cmdSearch_Click after a hit, when there is a node to go to.
    cmdLocate->hide();
    lblS[0]->setText(u("尋找目標"));
    lblS[1]->setText(u("`搜尋方向"));
}

void frmSearch::GreyMainWindow() {
    if (SearchHost* main = SearchHost::current())
        main->GreyForSearch();
}

void frmSearch::Form_Activate() {
    txtSearch->setFocus();
}

void frmSearch::changeEvent(QEvent* event) {
    SkinnedDialog::changeEvent(event);
    // The event also comes when the window loses activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

bool frmSearch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = WindowKeys::IsEnter(key);
        // Enter is passed on as 13, other keys as the first unit of their text. Keys without text,
        // such as the arrows, are left out and so do not clear the message.
        if (enter || !key->text().isEmpty())
            txtSearch_KeyPress(enter ? 13 : key->text().at(0).unicode());
        // The text box's Enter has searched: the window's own Enter would search once more.
        if (enter)
            return true;
    }
    return SkinnedDialog::eventFilter(watched, event);
}

void frmSearch::DefaultPressed() {
    // During a walk the button is hidden but not disabled, so the click still arrives;
    // cmdSearch_Click then turns it away because m_searching is set.
    cmdSearch->click();
}

void frmSearch::txtSearch_KeyPress(int KeyAscii) {
    // The message belongs to the previous search and goes as soon as something is typed.
    lblMessage->clear();
    if (KeyAscii == 13)
        cmdSearch_Click();
}

void frmSearch::lblDirect_Click(qint16 Index) {
    optDirect[Index]->setChecked(true);
}

void frmSearch::cmdClear_Click() {
    txtSearch->clear();
    lblMessage->clear();
}

// Tells whether the unit has a row with the text in either column. Without a database, or when the
// query fails, the answer is no, and the walk simply goes on.
bool frmSearch::IsHit(platform::Database* course, const QString& unitId, const QString& text) {
    if (!course)
        return false;
    // The ESCAPE clause below makes a backslash the escape character, so the pattern built here
    // must use the same one for % and _ to count as plain characters.
    const QString pattern = platform::likeContains(text);
    const platform::Recordset hit(
        *course,
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM recompos WHERE UNITID = ? AND "
                       "(CHINESE LIKE ? ESCAPE '\\' OR SENTENCE LIKE ? ESCAPE '\\'))"),
        {unitId, pattern, pattern});
    // EXISTS gives one row holding 1 or 0, however many rows match.
    return hit.isOpen() && !hit.eof() && hit.field(0) == QLatin1String("1");
}

// Switches the window between searching and waiting. cmdLocate is hidden at the start but not
// shown at the end, since that depends on the result.
void frmSearch::SetBusy(bool busy) {
    m_searching = busy;
    for (QPushButton* b : {cmdSearch, cmdClear, cmdCancel})
        b->setVisible(!busy);
    if (busy)
        cmdLocate->hide();
    txtSearch->setEnabled(!busy);
    picOption->setEnabled(!busy);
    progress->picProgress->setVisible(busy);
    if (busy)
        progress->tmrProgressFlash->start();
    else
        progress->tmrProgressFlash->stop();
}

void frmSearch::cmdSearch_Click() {
    const QString text = txtSearch->text().trimmed();
    SearchHost* main = SearchHost::current();
    if (text.isEmpty() || m_searching || !main)
        return;
    // GoAndClose uses the same guard, so a search and a move to a node cannot run inside one
    // another through processed events.
    const platform::PressGuard press(m_acting);
    if (!press.acts())
        return;
    // Processed events can destroy this window; the pointer then becomes null, and members must
    // not be used after that.
    const QPointer<frmSearch> self(this);
    SetBusy(true);
    SetForeColor(lblMessage, kBlue);
    lblMessage->setText(u("正在搜尋符合的內容"));
    // Lets the message and the busy bar appear before the walk begins.
    platform::pumpPending();

    // The walk goes by the tree's order of nodes, from the neighbour of the selected node, and ends
    // at either end of the tree. Events run at every exercise: everything is read again after them.
    int i = main->SelectedNodeIndex();
    bool hit = false;
    // One connection for the whole walk: opening the database for each exercise would cost most
    // of the walk's time.
    const std::unique_ptr<platform::Database> course = platform::Database::open(State.ConnCourse);
    while (self) {
        // The step comes first, so the selected node itself is not searched. With node 5 selected,
        // a downward search starts at 6; after a hit at 7 that node is selected, and the next
        // search starts at 8. Upwards, node 1 is the last one looked at.
        i += optDirect[0]->isChecked() ? -1 : 1;
        const std::optional<QString> key = main->NodeKeyAt(i);
        if (i < 1 || !key)
            break;
        if (!NodeKey::isExercise(*key))
            continue;
        platform::pumpPending();
        if (IsHit(course.get(), NodeKey::unitIdOf(*key), text)) {
            hit = true;
            break;
        }
        platform::pumpPending();
    }
    if (!self)
        return;

    if (hit) {
        HandleNode(i);
        if (!self)
            return;
        if (QWidget* mainForm = mdlCommon::MainForm())
            mainForm->setEnabled(false);
        // Set on a hit alone, which is also when cmdLocate is shown to use it.
        FoundNodeIndex = static_cast<qint16>(i);
    }
    // m_searching must be off before the postponed close below, or imgClose_Click would only
    // postpone it again.
    SetBusy(false);
    platform::pumpPending();
    if (!self)
        return;
    cmdLocate->setVisible(hit);
    SetForeColor(lblMessage, hit ? kBlue : kRed);
    lblMessage->setText(hit ? u("已找到一個符合的內容") : u("沒有找到符合的內容"));
    // The text box was disabled during the walk and could not keep the focus.
    txtSearch->setFocus();
    // The node click gives some function buttons back.
    GreyMainWindow();
    // Reads the request and clears it in one step.
    if (std::exchange(m_closeAfterSearch, false))
        imgClose_Click();
}

void frmSearch::HandleNode(int index) {
    if (SearchHost* main = SearchHost::current())
        main->GoToNode(index);
}

void frmSearch::cmdLocate_Click() {
    GoAndClose(FoundNodeIndex);
}

// Goes back to the node that was selected when the window was loaded, even after several hits have
// moved the selection.
void frmSearch::cmdCancel_Click() {
    GoAndClose(StartNodeIndex);
}

void frmSearch::GoAndClose(int index) {
    const platform::PressGuard press(m_acting);
    if (!press.acts())
        return;
    // Going to the node can run events that end this window or the program, so both are checked
    // before closing.
    const QPointer<frmSearch> self(this);
    HandleNode(index);
    if (self && !platform::programEnding())
        imgClose_Click();
}

void frmSearch::imgClose_Click() {
    // A walk in progress ends first; the window closes right after it.
    if (m_searching) {
        m_closeAfterSearch = true;
        return;
    }
    SkinnedDialog::imgClose_Click();
}

// The main window is told once the fade is over, not when the close is asked for.
void frmSearch::FadeOutEnded() {
    if (SearchHost* main = SearchHost::current())
        main->SearchClosed();
    SkinnedDialog::FadeOutEnded();
}
