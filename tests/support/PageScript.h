#pragma once

#include "BrowserView.h"
#include "PumpUntil.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <memory>
#include <optional>

namespace testsupport {

// Runs a script in the page a view shows and waits for its value (invalid after the time limit).
// The script goes once the page asked for last has loaded: the engine may never answer a script
// sent while it sets a page up, until the page goes. Such a late answer lands in a place of its
// own, never in a call that has returned.
inline QVariant runScript(platform::BrowserView* view, const QString& script, int timeoutMs = 15000) {
    const QDeadlineTimer deadline(timeoutMs);
    const QPointer<platform::BrowserView> shown(view);
    view->page();
    platform::pumpUntil([shown] { return !shown || !shown->Busy(); }, timeoutMs);
    if (!shown)
        return {};
    const auto answer = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
    platform::pumpUntil([answer] { return answer->has_value(); }, int(deadline.remainingTime()));
    return answer->value_or(QVariant());
}

} // namespace testsupport
