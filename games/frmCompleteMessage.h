#pragma once

#include "SkinnedDialog.h"

#include <QVector>

class EventLabel;
class QLabel;
class QPushButton;

// The window that ends every exercise, won or lost: the next exercise, the sentence read aloud, the
// same exercise again, or only closing it. The main window waits disabled until it has faded out.
class frmCompleteMessage : public SkinnedDialog<frmCompleteMessage> {
    Q_OBJECT
public:
    frmCompleteMessage();
    void Form_Load();
    void SetDefaultValue();

    void cmdButtons_Click(qint16 Index);
    // The close image and the window manager's close (Alt+F4) do what 確認 does: nothing while
    // another button's action runs, nor once the window is on its way out.
    void imgClose_Click() override;

    // Where the window goes on a screen of that size: centred by its design size (456 x 344
    // pixels), before it takes its background's.
    static QPoint PlaceOnScreen(const QRect& screen);

    EventLabel* picCaption = nullptr;
    QLabel* lblCaption = nullptr;
    EventLabel* imgIcon = nullptr;
    QVector<QLabel*> lblMessage;
    QVector<QPushButton*> cmdButtons;

protected:
    void PlaceWindow() override;
    void FadeOutEnded() override;
    // Esc confirms, whichever button has the focus; so does Enter when no button has it.
    void EscapePressed() override;
    void DefaultPressed() override;

private:
    bool m_acting = false;
};
