#pragma once

#include "SkinnedDialog.h"

class EventLabel;
class QLabel;
namespace platform {
class BrowserView;
}

// The error-sentence list: a side window over the main window, which stays usable, listing the
// sentences the learner wrote with one error code, their faulty parts marked.
class frmErrSentence : public SkinnedDialog<frmErrSentence> {
    Q_OBJECT
public:
    frmErrSentence();
    void Form_Load();
    void SetDefaultValue();

    // Fills the list anew with the sentences stored for the code.
    void ShowErrSentence(const QString& pErrCode);
    static QString GetSentenceStyle(const QString& pSentence);

    // Where the window goes on a screen of that size: right of and below the centre, by the
    // window's size before it takes its background's (456 x 344 pixels).
    static QPoint PlaceOnScreen(const QRect& screen);

    EventLabel* picCaption = nullptr;
    QLabel* lblCaption = nullptr;
    platform::BrowserView* webMain = nullptr;

protected:
    void PlaceWindow() override;
    // Enter with no button focused closes the window.
    void DefaultPressed() override;
};
