#include "ForeignPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QWebEngineScript>
#include <memory>

namespace platform {

namespace {

// Private to the user, made when the first page is stored and removed with the process.
std::unique_ptr<QTemporaryDir>& folder() {
    static std::unique_ptr<QTemporaryDir> pages;
    return pages;
}

QString folderPath() {
    if (!folder())
        folder() =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/frasewell-pages-XXXXXX"));
    return folder()->path();
}

// The address of the folder, as the one item of a script's array.
QString pagesFolderForScripts() {
    return QJsonDocument(QJsonArray{QUrl::fromLocalFile(folderPath() + '/').toString(QUrl::FullyEncoded)})
        .toJson(QJsonDocument::Compact);
}

// The rule goes before any markup but a leading document type, which keeps its place so that the
// page is laid out as it asks.
QString withTrustedTypesRequired(const QString& html) {
    static const QRegularExpression leadingDocumentType(
        QStringLiteral("^\\s*(?:<!--.*?-->\\s*)*<!doctype[^>]*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QString rule = QStringLiteral(
        "<meta http-equiv=\"Content-Security-Policy\" content=\"require-trusted-types-for 'script'\">");
    const QRegularExpressionMatch documentType = leadingDocumentType.match(html);
    const qsizetype at = documentType.hasMatch() ? documentType.capturedEnd() : 0;
    return html.left(at) + rule + html.mid(at);
}

} // namespace

QUrl ForeignPages::store(const QString& html) {
    const QString path =
        folderPath() + '/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".htm");
    QSaveFile file(path);
    // UTF-8 behind its byte order mark, which outweighs any other encoding the page names.
    if (file.open(QIODevice::WriteOnly)) {
        file.write("\xEF\xBB\xBF");
        file.write(withTrustedTypesRequired(html).toUtf8());
        file.commit();
    }
    return QUrl::fromLocalFile(path);
}

void ForeignPages::release(const QUrl& address) {
    if (isForeign(address))
        QFile::remove(address.toLocalFile());
}

bool ForeignPages::isForeign(const QUrl& url) {
    return folder() && folder()->isValid() && url.isLocalFile() &&
           QFileInfo(url.toLocalFile()).path() == folder()->path();
}

QWebEngineScript ForeignPages::guardScript() {
    QFile channelClient(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    channelClient.open(QIODevice::ReadOnly);
    const QString pagesFolder = pagesFolderForScripts();
    QWebEngineScript script;
    script.setName(QStringLiteral("foreignPageGuard"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    // A report waits until the click has gone through the page's own handlers, which may cancel it;
    // the channel opens at the first report. Links count as the page wrote them.
    script.setSourceCode(QString::fromUtf8(channelClient.readAll()) + QStringLiteral(R"(
(function (pagesFolder) {
    if (location.href.indexOf(pagesFolder) !== 0)
        return;
    if (window.navigation)
        navigation.addEventListener('navigate', function (event) {
            if (event.destination.sameDocument)
                return;
            if (window.programNavigates)
                window.programNavigates = false;
            else if (event.cancelable)
                event.preventDefault();
        });
    var receiver = null;
    var waiting = [];
    function report(address) {
        if (receiver) {
            receiver.report(address, location.href);
            return;
        }
        waiting.push(address);
        if (waiting.length > 1)
            return;
        new QWebChannel(qt.webChannelTransport, function (channel) {
            receiver = channel.objects.clicks;
            waiting.forEach(function (waited) { receiver.report(waited, location.href); });
            waiting = [];
        });
    }
    window.addEventListener('click', function (event) {
        if (!event.isTrusted)
            return;
        var link = event.target instanceof Element ? event.target.closest('a[href], area[href]') : null;
        if (!link)
            return;
        var written = link.getAttribute('href').replace(/^[\u0000-\u0020]+/, '').replace(/[\t\n\r]/g, '');
        if (!/^(cmd|rem):/.test(written))
            return;
        var address = link.href;
        setTimeout(function () {
            if (!event.defaultPrevented)
                report(address);
        }, 0);
    }, true);
})(%1[0]);
)")
                                                                          .arg(pagesFolder));
    return script;
}

QWebEngineScript ForeignPages::scriptAddressGuard() {
    const QString pagesFolder = pagesFolderForScripts();
    QWebEngineScript script;
    script.setName(QStringLiteral("scriptAddressGuard"));
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // A frame of a stored page keeps its rule, and needs the policy as much.
    script.setRunsOnSubFrames(true);
    // The engine hands the policy a javascript: address's script as the text of the "Location href"
    // sink. A last statement of nothing makes the script give back nothing; a script that would
    // swallow it (an open comment or string) is no script and runs not at all. The policy's
    // functions compare and join plain strings only, which the page's scripts cannot change.
    script.setSourceCode(QStringLiteral(R"(
(function (pagesFolder) {
    if (window === top && location.href.indexOf(pagesFolder) !== 0)
        return;
    if (!window.trustedTypes || trustedTypes.defaultPolicy)
        return;
    trustedTypes.createPolicy('default', {
        createHTML: function (text) { return text; },
        createScriptURL: function (text) { return text; },
        createScript: function (text, type, sink) {
            return sink === 'Location href' ? text + '\n;void 0' : text;
        }
    });
})(%1[0]);
)")
                             .arg(pagesFolder));
    return script;
}

void LearnerClicks::report(const QString& address, const QString& document) {
    emit clicked(QUrl(address), QUrl(document));
}

} // namespace platform
