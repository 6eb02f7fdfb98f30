#pragma once

#include "SingleForm.h"

class QCheckBox;
class QLabel;
class QPushButton;
namespace platform {
class BrowserView;
}

// The publisher's news page, shown once per start while the learner has not dismissed it for good.
class frmPublisher : public SingleForm<frmPublisher> {
    Q_OBJECT
public:
    frmPublisher();
    void Form_Load();

    void cmdOK_Click();
    void lblNoshow_Click();
    void picBG_MouseDown(QMouseEvent* event);

    QLabel* picBG = nullptr;
    platform::BrowserView* webMain = nullptr;
    QCheckBox* chkNoShow = nullptr;
    QLabel* lblNoshow = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter with no button focused presses 確定.
    void keyPressEvent(QKeyEvent* event) override;
};
