#pragma once

#include "PumpUntil.h"
#include "TimeAllowance.h"
#include "frmCompleteMessage.h"
#include "frmErrorForm.h"
#include "frmGeneralForm.h"

#include <QTimer>
#include <functional>

// Closes the error window once it has faded in, as the learner does, for the life of the object:
// with its close image, or with the given close. Before closing it, it calls the test's look at the
// window (onShown).
class ErrorWindowCloser {
public:
    explicit ErrorWindowCloser(std::function<void()> onShown = {},
                               std::function<void(frmErrorForm&)> close = &frmErrorForm::imgClose_Click)
        : m_onShown(std::move(onShown)), m_close(std::move(close)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (!frmErrorForm::exists())
                return;
            frmErrorForm& window = frmErrorForm::instance();
            if (window.step() < 0 || window.alpha() < SkinnedDialogBase::kTarget)
                return;
            ++m_closed;
            if (m_onShown)
                m_onShown();
            m_close(window);
        });
        m_poll.start(5);
    }

    // How many error windows it closed.
    int closed() const { return m_closed; }

private:
    std::function<void()> m_onShown;
    std::function<void(frmErrorForm&)> m_close;
    QTimer m_poll;
    int m_closed = 0;
};

// Lets a skinned window fade in or out to its end.
template <class Form> bool fadeDone(int timeoutMs = testsupport::allowMs(5000)) {
    return platform::pumpUntil(
        [] {
            if (!Form::exists())
                return true;
            Form& form = Form::instance();
            return !form.tmrTransparentForm->isActive();
        },
        timeoutMs);
}
