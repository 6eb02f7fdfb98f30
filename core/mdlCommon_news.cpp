#include "BrowserView.h"
#include "PumpUntil.h"
#include "frmPublisher.h"
#include "mdlCommon.h"

#include <algorithm>

namespace mdlCommon {

namespace {

constexpr int kMaxEntries = 100;

struct SetEntry {
    QString key;
    QString value;
};

SetEntry parseEntry(const QString& line) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return {line, QString()};
    return {line.left(equals).trimmed(), line.mid(equals + 1).trimmed()};
}

// Entries of a key=value file in file order: the store's table of at most 100 entries, and the
// lines past it kept as they are in `rest`, so that rewriting the file never loses them. A key is
// looked up in both, so that a key stored past the table is read back and replaced where it is.
struct SetFile {
    QList<SetEntry> entries;
    QStringList rest;

    SetEntry* tableEntry(const QString& key) {
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const SetEntry& entry) { return entry.key == key; });
        return found != entries.end() ? &*found : nullptr;
    }
    qsizetype restIndex(const QString& key) const {
        for (qsizetype i = 0; i < rest.size(); ++i)
            if (parseEntry(rest[i]).key == key)
                return i;
        return -1;
    }
};

SetFile readSetFile(const QString& path) {
    SetFile file;
    for (const QString& line : ReadTextLines(path).value_or(QStringList())) {
        if (line.trimmed().isEmpty())
            continue;
        if (file.entries.size() >= kMaxEntries)
            file.rest << line;
        else
            file.entries.append(parseEntry(line));
    }
    return file;
}

void writeSetFile(const QString& path, const SetFile& file) {
    QStringList lines;
    for (const SetEntry& entry : file.entries)
        lines << entry.key + '=' + entry.value;
    WriteTextLines(path, lines + file.rest);
}

} // namespace

QString ReadWriteSetFile(const QString& path, const QString& mode, const QString& key, const QString& value) {
    SetFile file = readSetFile(path);
    const qsizetype restIndex = file.restIndex(key);
    if (mode == "R") {
        if (const SetEntry* entry = file.tableEntry(key))
            return entry->value;
        return restIndex >= 0 ? parseEntry(file.rest[restIndex]).value : QString();
    }
    if (mode == "W") {
        if (SetEntry* entry = file.tableEntry(key))
            entry->value = value;
        else if (restIndex >= 0)
            file.rest[restIndex] = key + '=' + value;
        else
            file.rest << key + '=' + value;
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
    if (address != dismissed && IsWebAddress(address)) {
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
