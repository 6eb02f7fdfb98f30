#pragma once

#include "SingleForm.h"

#include <QPixmap>

class EventLabel;
class QKeyEvent;
class QLabel;
class QTimer;

// The borderless picture window with the program's version: it fades in at start-up while the
// version is checked, and again from the About menu item; a click, or tmrHide once the main window
// has been set up, fades it out and unloads it.
class frmSplash : public SingleForm<frmSplash> {
    Q_OBJECT
public:
    frmSplash();
    // Returns once the fade-in has finished or the window has been closed meanwhile.
    void Form_Load();

    // Loads and fades in the window; when it is open already, only brings it to the front.
    static void Show();

    void closeForm();
    void picBG_Click();
    void tmrHide_Timer();
    void tmrTransparentForm_Timer();

    qint16 alpha() const { return m_alpha; }

    EventLabel* picBG = nullptr;
    QPixmap imgSplash;
    QLabel* lblVersion = nullptr;
    QTimer* tmrTransparentForm = nullptr;
    // Enabled by the main window once it has been set up; its tick starts the fade-out.
    QTimer* tmrHide = nullptr;

protected:
    // Esc does what a click does; so does Enter, the window having nothing else to confirm.
    void keyPressEvent(QKeyEvent* event) override;

private:
    qint16 m_alpha = 0;
    qint16 m_step = 30;
    qint16 m_maximum = 240;
    bool m_fadeInFinished = false;
};
