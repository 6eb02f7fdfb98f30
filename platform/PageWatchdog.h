#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

class QWebEnginePage;

namespace platform {

// Keeps a page of the engine from taking the program's view or the learner's machine with it. The
// renderer process of the page takes no more than 768 MB of data: past that bound it ends
// (or the page's script is refused what it asked for). While it watches, the watchdog asks the page
// every second whether it answers; a renderer that spends seconds of the processor without answering,
// more than laying out its page could take, runs a script that never ends, and is ended. Either way the
// engine makes a new renderer for the next page the view shows.
class PageWatchdog : public QObject {
    Q_OBJECT
public:
    explicit PageWatchdog(QWebEnginePage* page);

    // Asks the page from now on, allowing for the time that a page of that many characters takes to
    // lay out, until stopped. The bound of its memory holds either way.
    void watch(qsizetype pageLength);
    void stop();

private:
    // A question sent to a renderer, and whether it was answered.
    struct Question {
        qint64 renderer = 0;
        double cpuSeconds = 0; // the renderer's when the question went
        std::shared_ptr<bool> answered;
    };

    // Bounds the memory of the page's renderer, once for each renderer.
    void boundMemory();
    void check();
    void ask(qint64 renderer);

    QWebEnginePage* m_page;
    QTimer m_timer;
    Question m_question;
    double m_stuckCpuSeconds = 0;
    qint64 m_boundRenderer = 0;
};

} // namespace platform
