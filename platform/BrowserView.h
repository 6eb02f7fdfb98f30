#pragma once

#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWebEngineLoadingInfo;
class QWebEngineUrlRequestInfo;
class QWebEngineView;

namespace platform {

class PageWatchdog;

// Makes the program's own link schemes "cmd:" and "rem:" known to the browser engine, so that a
// link to them reaches BeforeNavigate2 as a navigation. Must run before the application object
// exists; later calls do nothing.
void registerBrowserSchemes();

// The engine's sandbox cannot run for the root user, and the engine then ends the whole program at
// its first page; a root session (a machine set up and used as root) runs the engine without the
// sandbox, as the engine's own flag would. Must run before the application object exists.
void allowBrowserEngineAsRoot();

// The one browser view of the program. Every navigation (typed, clicked, submitted, redirected, in
// any frame) is offered to BeforeNavigate2 first, whose handler may cancel it; navigations to the
// program's own schemes never load, whatever the handler says. A link to them counts as the page
// wrote it: one whose scheme is written in other letters ("CMD:") is no such link and goes nowhere.
// A local page (a file, or a document written with a file:/// base) may load the local files it
// names and open web links, but it cannot send forms to, or load parts of itself from, the web:
// pages that do write themselves with a web or about:blank base. No page reads a local pipe, socket
// or device. No page opens a window of any kind:
// what it would ask the learner in one is answered at once, as by a learner who dismisses it (an
// alert is closed, a confirm answered no, a prompt answered with nothing, a file or colour chooser
// chooses nothing), and the question whether to leave a page is answered leave, so that what the
// program shows next comes.
//
// A page of another program (ShowForeignPage) is kept in the view: neither it nor any of its frames
// goes anywhere of itself, and it loads nothing but the local files it was allowed; no request of
// its own reaches any host. Only what the program asks takes the view elsewhere: an address, a
// document, the form SubmitFirstForm submits (a local page's, so to a local address). The links of
// its main frame to the program's schemes reach BeforeNavigate2 only when the learner clicks them.
// A script of it that never ends, one that keeps asking the learner among them, is stopped
// (PageWatchdog), and what the program shows next comes.
//
// The browser engine's page of a view, with its share of the engine's memory and its renderer
// process, is made only when the view first has something to show: a view that shows nothing but
// a blank page has none, and a hidden view keeps what it was asked to show until it is shown or
// its page is needed. Every view uses the engine's one default profile.
class BrowserView : public QWidget {
    Q_OBJECT
public:
    explicit BrowserView(QWidget* parent = nullptr);
    ~BrowserView() override;

    void Navigate(const QString& url);

    // Shows a page built in code. Relative names in it (pictures, style sheets, links) are resolved
    // against baseUrl; with a file:///<folder>/ base the page may load the local files it names.
    // Showing it is not a navigation: BeforeNavigate2 is not raised for it. The engine takes pages
    // of up to 2 MB this way.
    void WriteDocument(const QString& html, const QUrl& baseUrl = QUrl("about:blank"));

    // Shows a page of another program, of any length, kept in the view as the class says. Of local
    // files it may load only those inside allowedFolders; nothing else, from any host. Showing it is
    // not a navigation; its address is about:blank.
    void ShowForeignPage(const QString& html, const QStringList& allowedFolders);

    // From now on the view's pages load local files, pages as well as their parts, only from inside
    // the folders that allowedFolders names when each file is asked for; a link on disk counts where
    // it leads. Web addresses are not affected. Without this any local file may be loaded. Pages of
    // other programs keep the folders they were shown with.
    void RestrictLocalFiles(std::function<QStringList()> allowedFolders);

    // Submits the first form of the page as its submit button would, once the page asked for last
    // has loaded; nothing without a form.
    void SubmitFirstForm();

    // The address of the page shown (or being loaded).
    QString LocationURL() const;
    // The engine is loading a page or document asked for.
    bool Busy() const { return m_request.has_value(); }
    // Some view of the program is.
    static bool AnyBusy();
    // The engine's page of the view, made now when the view has none yet.
    QWebEnginePage* page();
    // The view has a page of the engine.
    bool HasPage() const { return m_engine != nullptr; }

    // Page commands. SaveAs(path) writes the complete page (with its pictures beside it) without
    // asking; the others ask with the standard dialogs. Print and PrintPreview use the page set-up
    // chosen last by PageSetup.
    void SaveAs();
    void SaveAs(const QString& path);
    void Print();
    void PrintPreview();
    void PageSetup();

signals:
    // Raised before a navigation to url; setting cancel keeps the current page.
    void BeforeNavigate2(const QUrl& url, bool& cancel);
    // A page (or a written document) has finished loading; ok is false when it failed. A cancelled
    // or refused navigation completes nothing.
    void DocumentComplete(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A navigation or document the program asked for, kept until it has loaded.
    struct Request {
        enum class Kind {
            Address,     // a navigation to target
            Document,    // travels as the engine's internal data: address
            ForeignPage, // from its own address, target
        };
        std::function<void()> start;
        QUrl target;
        Kind kind = Kind::Address;
        bool approved = false; // BeforeNavigate2 has let it through
        int attempts = 1;
        quint64 id = 0;
    };
    static constexpr int MaxAttempts = 3;

    QWebEngineView* engine();
    void startRequest(Request request);
    // Starts the request that waited for the view's page.
    void startDeferred();
    // Starts m_request, at once or, while the engine asks about a navigation, right after.
    void startCurrent();
    void startLater();
    bool isRequested(const QUrl& url) const;
    bool offerNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame);
    // Whether a request of the view's pages (a page, a frame, a picture, a script's) may go.
    bool mayRequest(const QWebEngineUrlRequestInfo& info) const;
    void loadingChanged(const QWebEngineLoadingInfo& info);
    // The engine's renderer of the page ended: stopped, or out of memory.
    void rendererEnded();
    // The request asked for last is over: the page it asked for loaded, or failed to.
    void finishRequest(bool ok);
    // Whether the page shown, or the one coming, is one of another program.
    void noteForeignPage();
    // The learner clicked a link to the program's schemes on the document.
    void learnerClicked(const QUrl& address, const QUrl& document);
    // Readies the view's page for pages of other programs: the script that keeps them from leaving
    // and tells of the learner's clicks, and the channel it tells them through.
    void guardForeignPages();
    QPrinter& printer();
    // Prints the page into printer and lets events run until the engine is done.
    void printInto(QPrinter* target);

    QWidget* m_drawingStandIn = nullptr;
    QWebEngineView* m_engine = nullptr;
    PageWatchdog* m_watchdog = nullptr; // of the engine's page
    std::function<QStringList()> m_allowedFolders;
    QStringList m_foreignFolders; // of the page of another program shown last
    QUrl m_foreignPage;           // its file, until the engine has read it
    qsizetype m_foreignPageLength = 0;
    // What the view was asked to show before it had a page; none: a blank page.
    std::optional<Request> m_deferred;
    std::optional<Request> m_request;
    quint64 m_lastRequestId = 0;
    QUrl m_documentBase;     // of the document written last
    bool m_deciding = false; // inside the engine's question about a navigation
    bool m_submitPending = false;
    bool m_submitting = false;       // the form submitted next is the one SubmitFirstForm asked for
    bool m_showsForeignPage = false; // the page shown (or coming) is one of another program
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace platform
