// The floor of the start-up benchmark: a bare Qt WebEngine window, maximised, that shows one short
// Chinese page, as the program's window shows its mode description. Like Frasewell under the
// benchmark, it reports idle once the page has loaded and the event loop has nothing left to do.
#include "IdleReport.h"

#include <QApplication>
#include <QWebEngineView>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWebEngineView view;
    QObject::connect(
        &view, &QWebEngineView::loadFinished, &view, [] { platform::reportIdleWhen([] { return true; }); },
        Qt::SingleShotConnection);
    view.setHtml(
        QString::fromUtf8("<html><head><meta charset='utf-8'></head><body>"
                          "<h3>玩法 (A)</h3><p>按下開始鈕，右方練習區會出現字詞順序被打亂的英文句子，"
                          "請依據語音及提示，以滑鼠逐一選取字詞，直到排列出正確的句子。</p>"
                          "</body></html>"));
    view.showMaximized();
    return app.exec();
}
