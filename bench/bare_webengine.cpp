// The baseline of the start-up benchmark: a Qt WebEngine window and nothing else. Like Frasewell
// under the benchmark, it prints "FRASEWELL_IDLE" and quits once the window is shown and the event
// loop has handled everything the start left.
#include <QApplication>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setUrl(QUrl("about:blank"));
    view.show();
    QTimer::singleShot(0, [] {
        std::puts("FRASEWELL_IDLE");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
