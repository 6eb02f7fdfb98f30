#pragma once

#include "SkinnedDialog.h"

#include <QVector>

class EventLabel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The settings dialog: the word-block colour (through the colour picker), the speed of the words,
// the two switches of each hint row, automatic reading aloud and automatic explanation. Saving
// applies them to the exercise area at once, writes the settings file and closes the dialog;
// cancelling closes it without a change. A window of its own without an owner, so that the main
// window it disables does not disable it.
class frmSetup : public SkinnedDialog<frmSetup> {
    Q_OBJECT
public:
    frmSetup();
    void Form_Load();
    void SetDefaultValue();

    EventLabel* picCaption = nullptr;
    QLabel* lblCaption = nullptr;
    QVector<QLabel*> lblS;
    EventLabel* picColorSelect = nullptr;
    QComboBox* cboFallSpeed = nullptr;
    QVector<QGroupBox*> fraS;
    QVector<QCheckBox*> chkHintU;
    QVector<QCheckBox*> chkHintD;
    QCheckBox* chkAutoSound = nullptr;
    QCheckBox* chkAutoDesc = nullptr;
    QVector<QPushButton*> cmdButtons;

    void chkHintU_Click(qint16 Index);
    void chkHintD_Click(qint16 Index);
    void cmdButtons_Click(qint16 Index);
    void picColorSelect_Click();

    // The colour picker's OK puts its colour here; it is stored by Save only.
    void SetSwatchColor(qint32 colour);
    qint32 SwatchColor() const;

protected:
    void FadeOutEnded() override;
    // Enter with no button focused saves.
    void DefaultPressed() override;

private:
    static void PairHintBoxes(const QVector<QCheckBox*>& pair);
    void Save();
};
