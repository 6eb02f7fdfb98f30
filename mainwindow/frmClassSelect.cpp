/*
 * Builds the course chooser and runs the turns it takes with the download window. SetDefaultValue
 * fills the list and the parallel code list, at load and again on activation, so the selected row
 * leads to a course code. The load button hands that code to ReloadClass, while the download
 * button closes the chooser and leaves a request. Requests are static flags because they must
 * outlive the chooser; ShowChooser reads them once the modal wait has ended.
 */
#include "frmClassSelect.h"

#include "Controls.h"
#include "InstalledCourses.h"
#include "SharedState.h"
#include "frmClassDownload.h"
#include "frmMessage.h"
#include "mdlCommon.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using mdlCommon::State;

namespace {

// Places on the 450 x 300 background, in pixels.
constexpr QRect kCaptionBar(0, 0, 450, 34);
constexpr QRect kCaption(40, 8, 370, 20);
constexpr QRect kMessage(16, 42, 418, 20);
constexpr QRect kListPanel(12, 66, 426, 180);
constexpr QRect kLoadButton(56, 262, 160, 28);
constexpr QRect kDownloadButton(234, 262, 160, 28);

QLabel* textLabel(QWidget* parent, const char* name, const QRect& place, const QString& style) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setStyleSheet(style);
    // Mouse events pass through the label to the widget beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QPushButton* button(QWidget* parent, const char* name, const QRect& place) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(place);
    return b;
}

} // namespace

frmClassSelect::frmClassSelect() : SkinnedDialog(Options{"class_select_bg"}) {
    setObjectName("frmClassSelect");

    const CaptionBar caption = CreateCaptionBar(kCaptionBar, kCaption);
    picCaption = caption.picCaption;
    lblCaption = caption.lblCaption;
    lblMessage = textLabel(this, "lblMessage", kMessage, "color: rgb(0, 64, 64);");

    imgBackground->setGeometry(kListPanel);
    lstClass = new QListWidget(imgBackground);
    lstClass->setObjectName("lstClass");
    // One pixel is left free on every side: the 426 x 180 panel holds a 424 x 178 list.
    lstClass->setGeometry(QRect(QPoint(1, 1), kListPanel.size() - QSize(2, 2)));
    lstClass->setFrameShape(QFrame::NoFrame);

    cmdLoad = button(this, "cmdLoad", kLoadButton);
    cmdDownload = button(this, "cmdDownload", kDownloadButton);
    connect(cmdLoad, &QPushButton::clicked, this, &frmClassSelect::cmdLoad_Click);
    connect(cmdDownload, &QPushButton::clicked, this, &frmClassSelect::cmdDownload_Click);
    // The close image stays above everything else on the title bar.
    imgClose->raise();
}

void frmClassSelect::Form_Load() {
    LoadSkin();
    SetDefaultValue();
}

void frmClassSelect::Form_Activate() {
    SetDefaultValue();
}

void frmClassSelect::changeEvent(QEvent* event) {
    SkinnedDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Only a return from another window of the program activates the chooser: coming back from
    // another program keeps the learner's selection.
    if (!isActiveWindow()) {
        // No active window at all means that another program took over; a message box or other
        // window of this program would be reported here.
        m_programLeft = QApplication::activeWindow() == nullptr;
        return;
    }
    if (!m_programLeft)
        Form_Activate();
    m_programLeft = false;
}

void frmClassSelect::SetDefaultValue() {
    setWindowTitle(QString::fromUtf8("載入已安裝的課程"));
    lblMessage->setText(QString::fromUtf8("以下是您目前已安裝的課程，請您選擇要載入的課程"));
    cmdLoad->setText(QString::fromUtf8("載入所選擇的課程"));
    cmdDownload->setText(QString::fromUtf8("下載其他課程"));

    lstClass->clear();
    lstClassName.clear();
    State.InstalledCourseCodes.clear();
    for (const InstalledCourses::Course& course : InstalledCourses::list(mdlCommon::CourseRoot())) {
        lstClass->addItem("(" + course.code + ")" + course.title);
        // Must be appended together with the list entry, since SelectedListCode uses the row as
        // its index.
        lstClassName << course.code;
        // Every code is followed by a comma, the last one too: two courses give "A1,B2,".
        State.InstalledCourseCodes += course.code + ",";
    }

    if (lstClass->count() > 0) {
        lstClass->setCurrentRow(0);
        cmdLoad->setEnabled(true);
        return;
    }
    // Told once per chooser: the button stays disabled for its later activations.
    if (cmdLoad->isEnabled())
        frmMessage::Ask("2982", 1, "OK", "1");
    cmdLoad->setEnabled(false);
}

void frmClassSelect::DefaultPressed() {
    // A click on a disabled button does nothing, so Enter cannot load from an empty list.
    cmdLoad->click();
}

void frmClassSelect::cmdLoad_Click() {
    const platform::PressGuard press(s_loading);
    if (!press.acts())
        return;
    // Hidden, not unloaded: ReloadClass with an empty code still reads the selection from this
    // chooser.
    hide();
    State.SelectedCourseCode = SelectedListCode();
    ReloadClass("");
    if (QWidget* mainForm = mdlCommon::MainForm())
        mainForm->setEnabled(true);
}

void frmClassSelect::cmdDownload_Click() {
    unload();
    // Seen by ShowChooser after ShowModal returns, which then gives the download window its turn.
    s_downloadRequested = true;
}

QString frmClassSelect::SelectedListCode() {
    if (!exists())
        return {};
    const frmClassSelect& chooser = instance();
    // With no row selected the index is -1, for which value() returns an empty string.
    return chooser.lstClassName.value(chooser.lstClass->currentRow());
}

void frmClassSelect::LoadCourse(const QString& pCourseId) {
    ReloadClass(pCourseId);
    // ReloadClass clears both flags on entry, so one set here comes from this load. Outdated files
    // lead to the download window first, damaged databases straight to the chooser.
    if (DownloadRequested() || ChooserRequested())
        ShowChooser();
}

void frmClassSelect::ShowChooser() {
    for (;;) {
        // A download window that goes away without asking for the chooser (a reinstallation not
        // confirmed) ends the turns.
        if (std::exchange(s_downloadRequested, false) && !frmClassDownload::ShowTurn())
            return;
        // Cleared before the wait, so that a value found afterwards was set while the chooser was
        // up.
        s_chooserRequested = false;
        ShowModal();
        frmClassDownload::ChooserClosed();
        // A download window left open behind the chooser (its download failed) has the next turn.
        if (frmClassDownload::IsOpen())
            s_downloadRequested = true;
        // Neither flag is set after a successful load or a plain close, and the loop ends.
        if (!s_downloadRequested && !s_chooserRequested)
            return;
    }
}
