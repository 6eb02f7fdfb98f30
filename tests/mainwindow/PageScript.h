#pragma once

#include "BrowserView.h"
#include "PumpUntil.h"

#include <QVariant>
#include <QWebEnginePage>

namespace testsupport {

// Runs a script in the page a view shows and waits for its value (invalid after the time limit).
inline QVariant runScript(platform::BrowserView* view, const QString& script, int timeoutMs = 15000) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    platform::pumpUntil([&] { return done; }, timeoutMs);
    return result;
}

} // namespace testsupport
