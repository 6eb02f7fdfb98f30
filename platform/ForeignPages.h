#pragma once

#include <QObject>
#include <QUrl>

class QWebEngineScript;

namespace platform {

// Pages of other programs, which a view shows from files of their own: the engine takes a page of
// any length from a file (a document written into a view has a bound), and every request such a
// page makes, its scripts' and its frames' too, names the page's address as the first party's.
namespace ForeignPages {

// Writes the page to a new file in a folder of the process's own, which no other page names, and
// gives its address; the file lasts until it is released. The file has the page ask, before any
// of its scripts runs, that text its scripts make into markup or script pass the engine's policy of
// trusted types, which scriptAddressGuard sets.
QUrl store(const QString& html);
void release(const QUrl& address);
// Whether the address is that of a stored page, released or not.
bool isForeign(const QUrl& url);

// Runs in the views' own script world, on the stored pages only. It stops each navigation to
// another document that the page starts, before it leaves the page (the view would refuse it, at a
// price), unless the program set programNavigates in that world. It reports, through the web
// channel of that world, each link to the program's schemes that the learner clicks, with the
// address of the document it is on; a click that the page's scripts make, or one that the page
// cancels, is not reported.
QWebEngineScript guardScript();

// Runs in the pages' own script world, before their scripts, on the stored pages and on every frame.
// A javascript: address that a page goes to, by its scripts or by a link, runs its script in the
// page, whose parts such links may show and hide; but what that script gives back never replaces
// the page, as it would where text comes back. Any other text the page's scripts make into markup or
// script goes through as it stands.
QWebEngineScript scriptAddressGuard();

} // namespace ForeignPages

// The receiver of those reports, the only object of the channel.
class LearnerClicks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void report(const QString& address, const QString& document);

signals:
    void clicked(const QUrl& address, const QUrl& document);
};

} // namespace platform
