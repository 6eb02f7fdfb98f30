/*
 * Tests ready() each time the event loop is about to block, and at the first success prints the
 * marker and starts to watch standard input. It hooks the calling thread's event dispatcher, so
 * the application object must exist before the call.
 */
#include "IdleReport.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace platform {

namespace {

void quitWhenInputCloses() {
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(input, &QSocketNotifier::activated, input, [input] {
        char buffer[256];
        // Bytes that arrive are dropped; 0 (end of input) or an error ends the program. A closed
        // input stays readable, so the notifier is switched off lest it fire again.
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input->setEnabled(false);
            QCoreApplication::quit();
        }
    });
}

} // namespace

void reportIdleWhen(std::function<bool()> ready) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Shared, since the lambda needs its own connection, known only after connect() returns.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                   [ready = std::move(ready), connection] {
                                       if (!ready())
                                           return;
                                       QObject::disconnect(*connection);
                                       std::puts("FRASEWELL_IDLE");
                                       // Output to a pipe is buffered, and the idle program would
                                       // leave the line unsent.
                                       std::fflush(stdout);
                                       quitWhenInputCloses();
                                   });
}

} // namespace platform
