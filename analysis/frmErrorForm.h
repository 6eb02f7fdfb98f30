#pragma once

#include "ExplanationWindow.h"

// The error window: the explanation of a wrong word, waited for by the game.
class frmErrorForm : public SingleForm<frmErrorForm, ExplanationWindow> {
    Q_OBJECT
public:
    frmErrorForm();
    void Form_Load();

    // The plain text size of its page.
    static constexpr int kPlainPixels = 13;

protected:
    void FadeOutEnded() override;
};
