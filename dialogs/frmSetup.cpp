/*
 * Shows the program's settings in a skinned dialog and stores them when the learner saves. The
 * controls hold the pending values: SetDefaultValue fills them from State.Settings, and nothing
 * goes back there until Save copies them. The colour picker works on the swatch alone, so a colour
 * picked there is pending like the rest. Both hint pairs run through PairHintBoxes, whether a box
 * is changed by a click or in code. Form_Load disables the main window and FadeOutEnded enables it
 * again, so each opening has to end in that handler.
 */
#include "frmSetup.h"

#include "Controls.h"
#include "DialogControls.h"
#include "LayeredWindow.h"
#include "SetupHost.h"
#include "SetupSettings.h"
#include "SharedState.h"
#include "Twips.h"
#include "frmColorPicker.h"
#include "frmMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using mdlCommon::State;

namespace {

// Places on the 400 x 340 background, in pixels.
constexpr QRect kCaptionBar(0, 0, 400, 34);
constexpr QRect kCaption(40, 8, 320, 20);
constexpr QRect kColorLabel(28, 54, 170, 22);
constexpr QRect kColorSwatch(210, 52, 64, 26);
constexpr QRect kSpeedLabel(28, 92, 170, 22);
constexpr QRect kSpeedList(210, 90, 130, 26);
constexpr QRect kUpperFrame(24, 128, 170, 82);
constexpr QRect kLowerFrame(206, 128, 170, 82);
// These two are measured from the corner of a frame, not of the dialog, because the boxes are
// children of the group boxes; one pair therefore serves both frames.
constexpr QRect kFirstBox(14, 26, 150, 22);
constexpr QRect kSecondBox(14, 52, 150, 22);
constexpr QRect kAutoSound(28, 222, 340, 22);
constexpr QRect kAutoDesc(28, 250, 340, 22);
constexpr QRect kSaveButton(78, 292, 112, 30);
constexpr QRect kCancelButton(210, 292, 112, 30);

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QRect& place, const char* caption) {
    auto* box = placed(new QCheckBox(u(caption), parent), name, place);
    return box;
}

} // namespace

frmSetup::frmSetup() : SkinnedDialog(Options{"setup_bg"}) {
    setObjectName("frmSetup");

    const CaptionBar caption = CreateCaptionBar(kCaptionBar, kCaption);
    picCaption = caption.picCaption;
    lblCaption = caption.lblCaption;

    lblS << placed(new QLabel(u("練習中單字背景色"), this), "lblS", kColorLabel)
         << placed(new QLabel(u("練習中單字的速度"), this), "lblS", kSpeedLabel);
    picColorSelect = placed(new EventLabel(this), "picColorSelect", kColorSwatch);
    picColorSelect->setFrameShape(QFrame::Box);
    picColorSelect->setCursor(Qt::PointingHandCursor);
    connect(picColorSelect, &EventLabel::Click, this, &frmSetup::picColorSelect_Click);
    cboFallSpeed = placed(new QComboBox(this), "cboFallSpeed", kSpeedList);

    fraS << placed(new QGroupBox(u("中譯"), this), "fraS", kUpperFrame)
         << placed(new QGroupBox(u("提示"), this), "fraS", kLowerFrame);
    // In both pairs index 0 is the switch that index 1 depends on. PairHintBoxes, SetDefaultValue
    // and Save rely on this order.
    chkHintU << checkBox(fraS[0], "chkHintU", kFirstBox, "顯示中譯")
             << checkBox(fraS[0], "chkHintU", kSecondBox, "動態語序提示");
    chkHintD << checkBox(fraS[1], "chkHintD", kFirstBox, "顯示提示")
             << checkBox(fraS[1], "chkHintD", kSecondBox, "提示閃爍");
    // The pairing follows every change of a box, made by the learner or in code.
    for (qint16 i = 0; i < 2; ++i) {
        // i is captured by value, since the loop variable is gone by the time a signal arrives.
        connect(chkHintU[i], &QCheckBox::stateChanged, this, [this, i] { chkHintU_Click(i); });
        connect(chkHintD[i], &QCheckBox::stateChanged, this, [this, i] { chkHintD_Click(i); });
    }
    chkAutoSound = checkBox(this, "chkAutoSound", kAutoSound, "作題時自動朗讀句子");
    chkAutoDesc = checkBox(this, "chkAutoDesc", kAutoDesc, "自動開啟本題解說");

    // Index 0 saves and index 1 cancels; cmdButtons_Click and DefaultPressed go by these
    // positions. The captions come from SetDefaultValue.
    cmdButtons << placed(new QPushButton(this), "cmdButtons", kSaveButton)
               << placed(new QPushButton(this), "cmdButtons", kCancelButton);
    for (qint16 i = 0; i < cmdButtons.size(); ++i)
        connect(cmdButtons[i], &QPushButton::clicked, this, [this, i] { cmdButtons_Click(i); });
    imgClose->raise();
}

void frmSetup::Form_Load() {
    // Above the main window it disables, also when that is clicked: buried under it, the dialog
    // would leave the program looking hung.
    platform::setOwner(this, mdlCommon::MainForm());
    LoadSkin();
    SetDefaultValue();
    if (QWidget* mainForm = mdlCommon::MainForm())
        mainForm->setEnabled(false);
}

void frmSetup::SetDefaultValue() {
    setWindowTitle(u("系統設定"));
    cmdButtons[0]->setText(u("儲存設定"));
    cmdButtons[1]->setText(u("取消"));

    const SetupSettings& settings = State.Settings;
    // Emptied first, so that a second call does not list the speeds twice. Rows follow the order
    // of kFallSpeeds, which lets Save use the row number as an index into it.
    cboFallSpeed->clear();
    for (const FallSpeedChoice& speed : kFallSpeeds)
        cboFallSpeed->addItem(u(speed.text));
    SetSwatchColor(settings.BlockColor);
    // A stored speed that the list does not offer selects nothing, and Save keeps it.
    cboFallSpeed->setCurrentIndex(FallSpeedRow(settings.FallSpeed).value_or(-1));

    // Box 0 of each pair goes first. Were box 1 checked while box 0 is still off, its stateChanged
    // would run the pairing, which would clear it again.
    chkHintU[0]->setChecked(settings.ShowTranslation);
    chkHintU[1]->setChecked(settings.DynamicOrderHint);
    chkHintD[0]->setChecked(settings.ShowHint);
    chkHintD[1]->setChecked(settings.HintFlash);
    // A box that already has the value set raises no stateChanged. In a new dialog with both
    // switches stored as off no handler runs, and without these calls box 1 would stay enabled
    // beside an unchecked box 0.
    PairHintBoxes(chkHintU);
    PairHintBoxes(chkHintD);
    chkAutoSound->setChecked(settings.AutoSound);
    chkAutoDesc->setChecked(settings.AutoExplain);
}

void frmSetup::PairHintBoxes(const QVector<QCheckBox*>& pair) {
    // Box 1 means something only while box 0 is on.
    if (pair[0]->isChecked()) {
        pair[1]->setEnabled(true);
        return;
    }
    pair[1]->setEnabled(false);
    // Clearing a checked box 1 raises stateChanged and so enters this method once more; the nested
    // call finds it unchecked and changes nothing. The tick is lost for good: checking box 0 again
    // enables box 1 but does not restore it.
    pair[1]->setChecked(false);
}

// The index is not needed, as the pairing reads the state of both boxes.
void frmSetup::chkHintU_Click(qint16) {
    PairHintBoxes(chkHintU);
}

void frmSetup::chkHintD_Click(qint16) {
    PairHintBoxes(chkHintD);
}

void frmSetup::SetSwatchColor(qint32 colour) {
    SetBackColor(picColorSelect, ColorFromBgr(colour));
}

// The swatch's palette is the only place that holds the pending colour. Both the picker's opening
// colour and Save read it from here.
qint32 frmSetup::SwatchColor() const {
    return BgrFromColor(picColorSelect->palette().color(QPalette::Window));
}

void frmSetup::picColorSelect_Click() {
    frmColorPicker& picker = frmColorPicker::instance();
    // Set before the picker is shown, so that it opens on the pending colour and not on the stored
    // one. The picker is a single shared instance; raising and activating it brings it forward if
    // it is already open.
    picker.SetOpeningColor(SwatchColor());
    picker.show();
    picker.raise();
    picker.activateWindow();
}

void frmSetup::cmdButtons_Click(qint16 Index) {
    if (Index == 0)
        Save();
    imgClose_Click();
}

void frmSetup::Save() {
    SetupSettings& settings = State.Settings;
    settings.BlockColor = SwatchColor();
    const int selected = cboFallSpeed->currentIndex();
    // With no row selected the index is -1, which must not reach the table.
    if (selected >= 0 && selected < static_cast<int>(kFallSpeeds.size()))
        settings.FallSpeed = kFallSpeeds[selected].fallSpeed;
    settings.ShowTranslation = chkHintU[0]->isChecked();
    settings.DynamicOrderHint = chkHintU[1]->isChecked();
    settings.ShowHint = chkHintD[0]->isChecked();
    settings.HintFlash = chkHintD[1]->isChecked();
    settings.AutoSound = chkAutoSound->isChecked();
    settings.AutoExplain = chkAutoDesc->isChecked();
    // The exercise area takes every setting saved, the hint switches too.
    SetupHost* main = SetupHost::current();
    // Without a host the new values stay in State.Settings only: they are neither applied nor
    // written, and no message appears.
    if (main)
        main->ApplySetupToGame();
    // The settings hold for this run even when they cannot be kept for the next.
    if (main && !main->WriteSetupFile())
        frmMessage::Ask("2998", 1, "OK", "1");
}

void frmSetup::DefaultPressed() {
    // Clicking the button in code takes the same path as the mouse: Save, then imgClose_Click.
    cmdButtons[0]->click();
}

void frmSetup::FadeOutEnded() {
    // The picker goes before the dialog does, since its OK writes to this dialog's swatch. The
    // main window is enabled before the base class finishes, because a disabled window cannot
    // become the active one.
    frmColorPicker::unload();
    if (QWidget* mainForm = mdlCommon::MainForm())
        mainForm->setEnabled(true);
    SkinnedDialog::FadeOutEnded();
}
