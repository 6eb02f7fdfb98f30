#pragma once

#include "ExplanationWindow.h"

// The answer and explanation window: the answer or the explanation of the exercise in play.
class frmGeneralForm : public SingleForm<frmGeneralForm, ExplanationWindow> {
    Q_OBJECT
public:
    frmGeneralForm();
    void Form_Load();

    // The plain text size of its page.
    static constexpr int kPlainPixels = 15;

protected:
    void FadeOutEnded() override;
};
