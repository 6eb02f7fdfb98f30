#include "BrowserView.h"

#include "ForeignPages.h"
#include "PageWatchdog.h"
#include "PumpUntil.h"

#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QQuickWidget>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <algorithm>
#include <functional>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

const char* const OwnSchemes[] = {"cmd", "rem"};

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isOwnScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    for (const char* own : OwnSchemes)
        if (scheme == QLatin1String(own))
            return true;
    return false;
}

// The words in which the engine asks, as a confirm of the page's, whether to leave a page that asks
// to be kept. A confirm of the page's own in the very same words is taken for it: the page learns no
// more than a yes.
bool isLeaveQuestion(const QString& question) {
    return question == QCoreApplication::translate("QWebEnginePage",
                                                   "Are you sure you want to leave this page? "
                                                   "Changes that you made may not be saved.");
}

// Hands every navigation to the view before the engine starts it, and answers at once what a page
// would ask the learner in a window of the engine's, as a learner who dismisses it would: an alert
// is closed, a confirm answered no, a prompt answered with nothing, a file chooser with no file. The
// question whether to leave a page is answered leave, so that what the program shows next comes.
class GuardedPage : public QWebEnginePage {
public:
    using Decision = std::function<bool(const QUrl&, NavigationType, bool isMainFrame)>;

    GuardedPage(Decision accept, QObject* parent) : QWebEnginePage(parent), m_accept(std::move(accept)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        return m_accept(url, type, isMainFrame);
    }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString& question) override {
        return isLeaveQuestion(question);
    }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }

private:
    Decision m_accept;
};

// The engine's view opens some windows for a page that no override reaches: its colour chooser. Each
// dialog the view makes is kept off the screen from the start (which also keeps the desktop's own
// dialogs away) and, once shown, cancelled as a learner who closes it would.
class UnseenDialogs : public QObject {
public:
    explicit UnseenDialogs(QWidget* view) : QObject(view) { view->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded) {
            // Told while the dialog is being made, before it decides how to show itself.
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType() && static_cast<QWidget*>(child)->windowType() == Qt::Dialog) {
                static_cast<QWidget*>(child)->setAttribute(Qt::WA_DontShowOnScreen);
                child->installEventFilter(this);
            }
        } else if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && event->type() == QEvent::Show) {
            // Told just before it reaches the screen: a dialog may have cleared the attribute as it
            // shows. Unseen, it holds no other window: a modal one would be left in the application's
            // list of modal windows once hidden.
            dialog->setWindowModality(Qt::NonModal);
            dialog->setAttribute(Qt::WA_DontShowOnScreen);
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }
};

// The engine lets a page reach a scheme only when the profile has a handler for it. Navigations to
// the program's schemes are always refused before they start; anything else a page asks of them (a
// picture, a script) is refused here.
class OwnSchemeRefuser : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

// Asks the view about every request of its page before it goes: the page, a frame, a picture, a
// script, a script's own request or socket, a worker's.
class RequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    using Decision = std::function<bool(const QWebEngineUrlRequestInfo&)>;

    RequestGuard(Decision mayGo, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), m_mayGo(std::move(mayGo)) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!m_mayGo(info))
            info.block(true);
    }

private:
    Decision m_mayGo;
};

// Whether the local file lies inside one of the folders, both sides with their links resolved; a
// file that is not there is not.
bool isInside(const QString& path, const QStringList& folders) {
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return false;
    return std::any_of(folders.begin(), folders.end(), [&file](const QString& folder) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        return !root.isEmpty() && file.startsWith(root + '/');
    });
}

// A pipe, a socket or a device is never read, wherever it stands: the engine would wait on a pipe for
// a writer without end, and every later page of the program with it.
bool mayBeRead(const QString& path) {
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode) ||
           S_ISDIR(status.st_mode);
}

const QUrl kBlank(QStringLiteral("about:blank"));

// The engine reports every address with its scheme in small letters, but a link counts as one of
// the program's own only when the page wrote its scheme so ("cmd:", not "CMD:"). Where the page wrote
// it otherwise the link leads nowhere, since nothing loads from those schemes: it is stopped where
// its written address is known. The script runs apart from the page's own, which cannot undo it.
QWebEngineScript ownSchemeCaseScript() {
    QWebEngineScript script;
    script.setName(QStringLiteral("ownSchemeCase"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    // The address parser drops the blanks and control characters before an address, and tabs and
    // line ends anywhere in it.
    script.setSourceCode(QStringLiteral(R"(
window.addEventListener('click', function (event) {
    var link = event.target instanceof Element ? event.target.closest('a[href], area[href]') : null;
    if (!link)
        return;
    var scheme = link.getAttribute('href').replace(/^[\u0000-\u0020]+/, '').replace(/[\t\n\r]/g, '').slice(0, 4);
    if (/^(cmd|rem):$/i.test(scheme) && scheme !== 'cmd:' && scheme !== 'rem:')
        event.preventDefault();
}, true);
)"));
    return script;
}

// For every page of the profile: the refuser of the program's schemes, and the script above, which
// as one of the profile's reaches a page from its first document on (a page's own may come late).
void guardOwnSchemes(QWebEngineProfile* profile) {
    for (const char* own : OwnSchemes)
        if (!profile->urlSchemeHandler(own))
            profile->installUrlSchemeHandler(own, new OwnSchemeRefuser(profile));
    const QWebEngineScript caseScript = ownSchemeCaseScript();
    if (profile->scripts()->find(caseScript.name()).isEmpty())
        profile->scripts()->insert(caseScript);
}

// The engine frees a closed page's memory over the moments after it is gone; what it freed then
// goes back to the system, so that a view that closed gives back what it took.
void returnFreedMemoryLater() {
    QTimer::singleShot(3000, [] { malloc_trim(0); });
}

} // namespace

void registerBrowserSchemes() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const char* own : OwnSchemes) {
        // No flags: pages from anywhere, also from the web service, may link to these schemes.
        QWebEngineUrlScheme scheme(own);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

void allowBrowserEngineAsRoot() {
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

BrowserView::BrowserView(QWidget* parent) : QWidget(parent) {
    // Until it has a page, the view shows what a blank page shows.
    QPalette blank = palette();
    blank.setColor(QPalette::Window, Qt::white);
    setPalette(blank);
    setAutoFillBackground(true);
    // The engine draws through the graphics stack, and so must the window that shows its page. A
    // window first shown without a child drawn that way is made anew when the page comes, which
    // takes the focus from whichever window had it: this hidden stand-in lets the window be made
    // right the first time.
    m_drawingStandIn = new QQuickWidget(this);
    m_drawingStandIn->hide();
}

BrowserView::~BrowserView() {
    ForeignPages::release(m_foreignPage);
    if (m_engine)
        returnFreedMemoryLater();
}

QWebEngineView* BrowserView::engine() {
    if (m_engine)
        return m_engine;
    delete m_drawingStandIn;
    m_drawingStandIn = nullptr;
    m_engine = new QWebEngineView(this);
    auto* guarded =
        new GuardedPage([this](const QUrl& url, QWebEnginePage::NavigationType type,
                               bool isMainFrame) { return offerNavigation(url, type, isMainFrame); },
                        m_engine);
    guardOwnSchemes(guarded->profile());
    // A page's script opens no window of its own (nor would one be shown).
    guarded->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    guarded->setUrlRequestInterceptor(
        new RequestGuard([this](const QWebEngineUrlRequestInfo& info) { return mayRequest(info); }, guarded));
    m_watchdog = new PageWatchdog(guarded);
    new UnseenDialogs(m_engine);
    m_engine->setPage(guarded);
    noteForeignPage();
    connect(guarded, &QWebEnginePage::loadingChanged, this, &BrowserView::loadingChanged);
    connect(guarded, &QWebEnginePage::urlChanged, this, &BrowserView::noteForeignPage);
    connect(guarded, &QWebEnginePage::renderProcessTerminated, this, &BrowserView::rendererEnded);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_engine);
    setFocusProxy(m_engine);
    m_engine->show();
    return m_engine;
}

bool BrowserView::AnyBusy() {
    const QWidgetList widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](QWidget* widget) {
        const auto* view = qobject_cast<BrowserView*>(widget);
        return view && view->Busy();
    });
}

QWebEnginePage* BrowserView::page() {
    engine();
    startDeferred();
    return m_engine->page();
}

void BrowserView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startDeferred();
}

void BrowserView::RestrictLocalFiles(std::function<QStringList()> allowedFolders) {
    m_allowedFolders = std::move(allowedFolders);
}

bool BrowserView::mayRequest(const QWebEngineUrlRequestInfo& info) const {
    const QUrl url = info.requestUrl();
    if (url.isLocalFile() && !mayBeRead(url.toLocalFile()))
        return false;
    const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    // What a page of another program asks for itself, by its markup, its scripts or their workers.
    // Where its main frame goes is decided before the request, as for every page.
    if (ForeignPages::isForeign(info.firstPartyUrl()) && !mainFrame)
        return url.isLocalFile() && isInside(url.toLocalFile(), m_foreignFolders);
    if (ForeignPages::isForeign(url))
        return mainFrame && url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == m_foreignPage;
    return !url.isLocalFile() || !m_allowedFolders || isInside(url.toLocalFile(), m_allowedFolders());
}

void BrowserView::Navigate(const QString& url) {
    const QUrl address(url);
    if (m_engine || address != kBlank) {
        startRequest({.start = [this, address] { engine()->load(address); }, .target = address});
        return;
    }
    // A view without a page shows a blank page already: the navigation is offered, and done.
    const quint64 id = ++m_lastRequestId;
    bool cancel = false;
    emit BeforeNavigate2(address, cancel);
    if (cancel || m_lastRequestId != id)
        return;
    m_deferred.reset();
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (m_lastRequestId == id)
                emit DocumentComplete(true);
        },
        Qt::QueuedConnection);
}

void BrowserView::WriteDocument(const QString& html, const QUrl& baseUrl) {
    m_documentBase = baseUrl;
    startRequest({.start = [this, html, baseUrl] { engine()->setHtml(html, baseUrl); },
                  .target = {},
                  .kind = Request::Kind::Document});
}

void BrowserView::ShowForeignPage(const QString& html, const QStringList& allowedFolders) {
    ForeignPages::release(m_foreignPage);
    m_foreignPage = ForeignPages::store(html);
    m_foreignPageLength = html.size();
    m_foreignFolders = allowedFolders;
    startRequest({.start =
                      [this, address = m_foreignPage] {
                          guardForeignPages();
                          engine()->load(address);
                      },
                  .target = m_foreignPage,
                  .kind = Request::Kind::ForeignPage});
}

void BrowserView::guardForeignPages() {
    QWebEnginePage* page = engine()->page();
    if (page->webChannel())
        return;
    // The channel lives in the world of the program's scripts, which the page's own cannot reach.
    auto* channel = new QWebChannel(page);
    auto* clicks = new LearnerClicks(channel);
    channel->registerObject(QStringLiteral("clicks"), clicks);
    connect(clicks, &LearnerClicks::clicked, this, &BrowserView::learnerClicked);
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    page->scripts().insert(ForeignPages::guardScript());
    page->scripts().insert(ForeignPages::scriptAddressGuard());
}

void BrowserView::learnerClicked(const QUrl& address, const QUrl& document) {
    // Only the page of another program shown now; other pages' links come as navigations.
    if (!m_showsForeignPage || document.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) != m_foreignPage ||
        !isOwnScheme(address))
        return;
    bool cancel = false; // the program's schemes never load, whatever the handler says
    emit BeforeNavigate2(address, cancel);
}

void BrowserView::startRequest(Request request) {
    request.id = ++m_lastRequestId;
    m_submitting = false; // a form asked for on the page before has no page to leave any more
    // A hidden view without a page waits until it is shown or its page is needed.
    if (!m_engine && !isVisible()) {
        m_deferred = std::move(request);
        return;
    }
    m_request = std::move(request);
    startCurrent();
}

void BrowserView::startDeferred() {
    if (!m_deferred)
        return;
    engine();
    m_request = std::move(m_deferred);
    m_deferred.reset();
    startCurrent();
}

void BrowserView::startCurrent() {
    noteForeignPage();
    // The engine must not be asked to navigate while it is asking us about a navigation.
    if (m_deciding)
        startLater();
    else
        m_request->start();
}

void BrowserView::startLater() {
    QMetaObject::invokeMethod(
        this,
        [this, id = m_request->id] {
            if (m_request && m_request->id == id)
                m_request->start();
        },
        Qt::QueuedConnection);
}

bool BrowserView::offerNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
    const QScopedValueRollback deciding(m_deciding, true);
    const bool requested = m_request && isMainFrame && type == QWebEnginePage::NavigationTypeTyped;
    // A document of our own, or a page of another program, comes from an address of the view's,
    // which is no navigation for the callers; a requested address that was offered once is not
    // offered again when it is restarted.
    if (requested && (m_request->kind == Request::Kind::Address ? m_request->approved : isRequested(url)))
        return true;
    const bool submitted =
        type == QWebEnginePage::NavigationTypeFormSubmitted && std::exchange(m_submitting, false);
    // A page of another program goes nowhere of itself, nor does any of its frames, not even to the
    // program's schemes: the view leaves it for what the program asks, an address and where its
    // server redirects it, or the form it submits. A script that moves the page while it loads
    // comes as a redirect too, but of no address the program let through.
    if (m_showsForeignPage) {
        const bool redirected = type == QWebEnginePage::NavigationTypeRedirect && m_request &&
                                m_request->kind == Request::Kind::Address && m_request->approved;
        if (!isMainFrame || !(requested || redirected || submitted))
            return false;
    }
    if (isMainFrame && !requested)
        m_request.reset(); // the page itself goes elsewhere: whatever we asked for is over
    const quint64 request = requested ? m_request->id : 0;

    bool cancel = false;
    emit BeforeNavigate2(url, cancel);
    const bool allowed = !cancel && !isOwnScheme(url);
    if (request && m_request && m_request->id == request) {
        if (allowed)
            m_request->approved = true;
        else
            m_request.reset();
    }
    if (!allowed)
        return false;
    // The engine does not let a local page itself lead to a web address; a link clicked there still
    // opens, asked for again by the view.
    if (isMainFrame && type == QWebEnginePage::NavigationTypeLinkClicked && isWebAddress(url) &&
        QUrl(LocationURL()).isLocalFile()) {
        startRequest({.start = [this, url] { engine()->load(url); }, .target = url, .approved = true});
        return false;
    }
    return true;
}

bool BrowserView::isRequested(const QUrl& url) const {
    if (m_request->kind == Request::Kind::Document)
        return url.scheme() == QLatin1String("data");
    return url.adjusted(QUrl::StripTrailingSlash) == m_request->target.adjusted(QUrl::StripTrailingSlash);
}

void BrowserView::noteForeignPage() {
    // Taken for one from the moment it is asked for, before its scripts run, until a page of the
    // program's has taken its place (one that failed to load leaves the page before it).
    m_showsForeignPage = (m_engine && ForeignPages::isForeign(m_engine->url())) ||
                         (m_request && m_request->kind == Request::Kind::ForeignPage);
    // Another maker's scripts are watched; the program's own pages are not asked.
    if (!m_watchdog)
        return;
    if (m_showsForeignPage)
        m_watchdog->watch(m_foreignPageLength);
    else
        m_watchdog->stop();
}

void BrowserView::loadingChanged(const QWebEngineLoadingInfo& info) {
    using Info = QWebEngineLoadingInfo;
    if (info.status() == Info::LoadStartedStatus)
        return;
    // A navigation refused by BeforeNavigate2 ends as stopped and completes nothing. The engine may
    // also drop a navigation we asked for, when it starts right after a refused one: that one is
    // asked for again.
    const bool dropped = info.status() == Info::LoadStoppedStatus ||
                         (info.status() == Info::LoadFailedStatus && info.errorCode() == 0);
    if (dropped) {
        if (!m_request)
            return;
        if (!isRequested(info.url())) {
            // A page of another program that tried to leave while it loaded: the engine reports the
            // refused navigation in place of the page, which stays and is shown.
            if (m_request->kind == Request::Kind::ForeignPage && m_engine->url() == m_request->target)
                finishRequest(true);
            return;
        }
        if (m_request->attempts < MaxAttempts) {
            ++m_request->attempts;
            startLater();
            return;
        }
    }
    finishRequest(info.status() == Info::LoadSucceededStatus);
}

void BrowserView::rendererEnded() {
    if (!m_request)
        return;
    // The page asked for was there and took its renderer with it: it stays unshown. A page asked for
    // that waited for that renderer goes to the engine's next one: one the engine was loading already
    // it carries on with (asked for once more, the next renderer would end too), one it had not
    // started the view asks for again.
    if (isRequested(m_engine->url()))
        finishRequest(false);
    else if (!m_engine->page()->isLoading())
        startLater();
}

void BrowserView::finishRequest(bool ok) {
    // The engine has read the page of another program: it is kept nowhere else.
    if (m_request && m_request->kind == Request::Kind::ForeignPage)
        ForeignPages::release(m_request->target);
    m_request.reset();
    noteForeignPage();
    emit DocumentComplete(ok);
    if (m_submitPending && !m_request) {
        m_submitPending = false;
        SubmitFirstForm();
    }
}

void BrowserView::SubmitFirstForm() {
    page();
    // The form is that of the page asked for last, once it is there.
    if (Busy()) {
        m_submitPending = true;
        return;
    }
    m_submitting = true;
    // From the program's own script world, where a page of another program lets it go.
    m_engine->page()->runJavaScript(
        "if (document.forms.length > 0) { window.programNavigates = true; document.forms[0].submit(); }",
        QWebEngineScript::ApplicationWorld);
}

QString BrowserView::LocationURL() const {
    if (!m_engine) {
        if (!m_deferred)
            return kBlank.toString();
        return (m_deferred->kind == Request::Kind::Document      ? m_documentBase
                : m_deferred->kind == Request::Kind::ForeignPage ? kBlank
                                                                 : m_deferred->target)
            .toString();
    }
    // A written document may be reported under the engine's internal data: address; its address
    // is the base it was written with.
    const QUrl shown = m_engine->url();
    if (ForeignPages::isForeign(shown))
        return kBlank.toString(); // no address of its own
    return (shown.scheme() == QLatin1String("data") ? m_documentBase : shown).toString();
}

void BrowserView::SaveAs() {
    const PumpScope modalLoop;
    const QString path =
        QFileDialog::getSaveFileName(this, QString(), engine()->title(), "HTML (*.htm *.html)");
    if (!path.isEmpty())
        SaveAs(path);
}

void BrowserView::SaveAs(const QString& path) {
    page()->save(path, QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
}

QPrinter& BrowserView::printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void BrowserView::printInto(QPrinter* target) {
    bool done = false;
    page();
    const auto finished = connect(m_engine, &QWebEngineView::printFinished, this, [&done] { done = true; });
    m_engine->print(target);
    pumpUntil([&done] { return done; });
    disconnect(finished);
}

void BrowserView::Print() {
    QPrintDialog dialog(&printer(), this);
    const PumpScope modalLoop;
    if (dialog.exec() == QDialog::Accepted)
        printInto(&printer());
}

void BrowserView::PrintPreview() {
    QPrintPreviewDialog dialog(&printer(), this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &BrowserView::printInto);
    const PumpScope modalLoop;
    dialog.exec();
}

void BrowserView::PageSetup() {
    QPageSetupDialog dialog(&printer(), this);
    const PumpScope modalLoop;
    dialog.exec();
}

} // namespace platform
