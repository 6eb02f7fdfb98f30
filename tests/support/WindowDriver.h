#pragma once

#include <QTimer>
#include <functional>

// Runs the handler every few milliseconds for the life of the object, also while the code under
// test waits for a window of its own: the handler looks at the windows shown and acts on them as
// the learner would.
class WindowDriver {
public:
    explicit WindowDriver(std::function<void()> handle) {
        QObject::connect(&m_poll, &QTimer::timeout, std::move(handle));
        m_poll.start(10);
    }

private:
    QTimer m_poll;
};
