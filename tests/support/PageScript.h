#pragma once

#include "BrowserView.h"
#include "PumpUntil.h"
#include "TimeAllowance.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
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
inline QVariant runScript(platform::BrowserView* view, const QString& script,
                          int timeoutMs = allowMs(15000)) {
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

// Clicks the element of that id with the left button as the learner would: real mouse events at its
// centre, sent to the widget found at that point, which must belong to the view. False when the
// element or such a widget is not there.
inline bool clickElement(platform::BrowserView* view, const QString& id) {
    const QVariantList centre =
        runScript(view, "(function () { var e = document.getElementById('" + id +
                            "'); if (!e) return null; var r = e.getBoundingClientRect();"
                            " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
            .toList();
    if (centre.size() != 2)
        return false;
    const QPoint global = view->mapToGlobal(QPointF(centre[0].toDouble(), centre[1].toDouble()).toPoint());
    QWidget* target = QApplication::widgetAt(global);
    if (!target || !view->isAncestorOf(target))
        return false;
    const QPointF at = target->mapFromGlobal(QPointF(global));
    QMouseEvent press(QEvent::MouseButtonPress, at, QPointF(global), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, QPointF(global), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
    return true;
}

} // namespace testsupport
