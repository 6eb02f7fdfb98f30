#pragma once

#include "PumpUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>

namespace testsupport {

// Waits until the object is gone. A window closed by an event that a pump let through is deleted
// only once every pump has returned, so the wait pumps in short stretches and lets the deletions
// held meanwhile run between them, as the program's own event loop does.
template <typename T> bool waitForDeletion(const QPointer<T>& object, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!object.isNull() && !deadline.hasExpired()) {
        platform::pumpUntil([&object] { return object.isNull(); }, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return object.isNull();
}

} // namespace testsupport
