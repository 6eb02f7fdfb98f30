#include "BrowserView.h"
#include "PumpUntil.h"
#include "frmPublisher.h"
#include "mdlCommon.h"

#include <QUrl>
#include <algorithm>

namespace mdlCommon {

namespace {

constexpr int kMaxEntries = 100;

struct SetEntry {
    QString key;
    QString value;
};

// Entries of a key=value file in file order. Lines past the store's capacity are kept as they are
// in `rest`, so that rewriting the file never loses them.
struct SetFile {
    QList<SetEntry> entries;
    QStringList rest;
};

SetFile readSetFile(const QString& path) {
    SetFile file;
    for (const QString& line : ReadTextLines(path).value_or(QStringList())) {
        if (line.trimmed().isEmpty())
            continue;
        if (file.entries.size() >= kMaxEntries) {
            file.rest << line;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            file.entries.append({line, QString()});
        else
            file.entries.append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
    return file;
}

void writeSetFile(const QString& path, const SetFile& file) {
    QStringList lines;
    for (const SetEntry& entry : file.entries)
        lines << entry.key + '=' + entry.value;
    WriteTextLines(path, lines + file.rest);
}

bool isWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == "http" || url.scheme() == "https");
}

} // namespace

QString ReadWriteSetFile(const QString& path, const QString& mode, const QString& key, const QString& value) {
    SetFile file = readSetFile(path);
    if (mode == "R") {
        for (const SetEntry& entry : file.entries)
            if (entry.key == key)
                return entry.value;
        return {};
    }
    if (mode == "W") {
        auto found = std::find_if(file.entries.begin(), file.entries.end(),
                                  [&](const SetEntry& entry) { return entry.key == key; });
        if (found != file.entries.end())
            found->value = value;
        else
            file.entries.append({key, value});
        writeSetFile(path, file);
    }
    return {};
}

QString CheckPublisherNews() {
    const std::optional<QString> reply =
        PostServiceForm("p_publisher_news.asp", {{"softcode", State.ProductCode}});
    if (!reply || !reply->startsWith("OK_"))
        return {};
    const QString address = QString(*reply).remove("OK_");
    const QString dismissed = ReadWriteSetFile(State.SetupFilePath, "R", "publisher", "");
    // Only a web page is shown: the address comes from outside and must not open anything else.
    if (address != dismissed && isWebAddress(address)) {
        frmPublisher& news = frmPublisher::instance();
        news.webMain->Navigate(address);
        platform::pumpPending();
        news.setWindowModality(Qt::ApplicationModal);
        news.show();
        platform::pumpUntil([] { return !frmPublisher::exists(); });
    }
    return *reply;
}

} // namespace mdlCommon
