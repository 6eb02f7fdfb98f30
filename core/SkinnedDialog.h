#pragma once

#include "PumpUntil.h"
#include "SharedState.h"
#include "SingleForm.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class EventLabel;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QTimer;
namespace platform {
class BrowserView;
}

// The chrome every borderless dialog shares: a background picture whose magenta pixels are
// see-through and that drags the window, a close image with a hover picture, and the fade in and
// out. A window-manager close (Alt+F4) does what the close image does.
class SkinnedDialogBase : public QWidget {
    Q_OBJECT
public:
    static constexpr qint16 kFadeInStep = 30;
    static constexpr qint16 kFadeOutStep = -20;
    static constexpr qint16 kTarget = 240;
    static constexpr int kFadeInterval = 10;

    // How a window's open flag in the shared state lives.
    enum class OpenFlagLife {
        LoadToCloseImage, // set by the load step, cleared by the close image
        OpenerToEndStep,  // set by the window's opener, cleared when the fade-out ends
    };

    struct Options {
        QString background;   // artwork name of the background picture
        bool topmost = false; // kept above other windows
        bool mdlCommon::SharedState::*openFlag = nullptr;
        OpenFlagLife openFlagLife = OpenFlagLife::LoadToCloseImage;
    };

    EventLabel* picBG = nullptr;
    EventLabel* imgClose = nullptr;
    EventLabel* imgBackground = nullptr;
    QTimer* tmrTransparentForm = nullptr;

    qint16 alpha() const { return m_alpha; }
    qint16 step() const { return m_step; }
    qint16 target() const { return m_target; }

    void SetMouseIconHand();
    void picButtonsResetImage();
    // Starts the fade-out; a window whose work must end first may put it off.
    virtual void imgClose_Click();
    void imgClose_MouseMove();
    void imgBackground_MouseMove();
    void picBG_MouseDown(QMouseEvent* event);
    void picBG_MouseMove();
    void tmrTransparentForm_Timer();

protected:
    explicit SkinnedDialogBase(const Options& options);

    // The title bar over the background, placed by the window: it lets presses through to the
    // background, which drags the window, and shows the window's title (setWindowTitle) in white, so
    // that a task switcher names the window as its title bar does.
    struct CaptionBar {
        EventLabel* picCaption = nullptr;
        QLabel* lblCaption = nullptr;
    };
    CaptionBar CreateCaptionBar(const QRect& bar, const QRect& caption);
    // A page view filling the content panel, which is placed at panel: pages shown there load no
    // file of the learner's.
    platform::BrowserView* CreatePageView(const QRect& panel);

    // The common part of a window's load step: placed, sized to its background, see-through, and
    // fading in from alpha 0 once shown. The window's own load step runs it first.
    void LoadSkin();
    // Where the window goes once it has its background's size: centred on the screen.
    virtual void PlaceWindow();
    // What the window does when its fade-out has reached alpha 0: it is unloaded.
    virtual void FadeOutEnded();

    // The keys every skinned window answers, wherever its focus is: Esc does what the window's
    // close image does; Enter presses the focused button, and with no button focused does the
    // window's default, nothing unless the window says so.
    virtual void EscapePressed();
    virtual void DefaultPressed() {}

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Options m_options;
    qint16 m_alpha = 0;
    qint16 m_step = kFadeInStep;
    qint16 m_target = kTarget;
};

// A skinned dialog with one process-wide instance:
//   class frmX : public SkinnedDialog<frmX> { Q_OBJECT public: frmX(); void Form_Load(); };
// frmX() passes its Options; Form_Load runs LoadSkin() and then fills the window.
template <class Form> class SkinnedDialog : public SingleForm<Form, SkinnedDialogBase> {
public:
    // Shows the window modally (loading it first when needed) and returns once it is hidden or
    // unloaded. A window that was only hidden comes back at once, at the alpha it had.
    static void ShowModal() {
        Form& form = Form::instance();
        const QPointer<Form> shown(&form);
        if (!Form::exists())
            return;
        form.setWindowModality(Qt::ApplicationModal);
        form.show();
        form.raise();
        form.activateWindow();
        platform::pumpUntil([shown] { return !shown || !shown->isVisible(); });
    }

protected:
    using SingleForm<Form, SkinnedDialogBase>::SingleForm;
};
