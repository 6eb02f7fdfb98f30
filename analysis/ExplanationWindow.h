#pragma once

#include "SkinnedDialog.h"

class EventLabel;
class QLabel;
namespace platform {
class BrowserView;
}

// What the answer and explanation window and the error window share: a skinned side window that
// stays on top, with a caption and a small page view that shows one page built in code.
class ExplanationWindow : public SkinnedDialogBase {
    Q_OBJECT
public:
    EventLabel* picCaption = nullptr;
    QLabel* lblCaption = nullptr;
    platform::BrowserView* webMain = nullptr;

    // The window has no values of its own to set.
    void SetDefaultValue() {}

    // The page the window shows: the page head (white), the body in the style's text (style "1"
    // bold 18 pixels, any other plain at plainPixels), the page foot. The body goes in as it is
    // (HTML).
    static QString Page(const QString& style, const QString& body, int plainPixels);

    // Shows the caption and writes the page into the view.
    void ShowPage(const QString& caption, const QString& page);

protected:
    explicit ExplanationWindow(const QString& background);
    // The load step: on top, shown, fading in.
    void LoadWindow();
    // Enter with no button focused closes the window.
    void DefaultPressed() override;
};
