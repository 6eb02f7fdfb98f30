#include "MoveIntoPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cstdio>

namespace platform {

namespace {

constexpr QDir::Filters kEveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool isRealFolder(const QFileInfo& info) {
    return info.isDir() && !info.isSymLink();
}

bool renameEntry(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The entries moved so far, so that a failure can take every one of them back.
class Placement {
public:
    explicit Placement(const QString& aside) : m_aside(aside) {}

    bool place(const QString& from, const QString& to);
    // Back to where they were, the last moved first; false when some entry could not be put back.
    bool undo();

    QString error;

private:
    struct Moved {
        QString from;
        QString to;
        QString replaced; // where what stood at `to` waits; empty when nothing stood there
    };

    QString m_aside;
    QList<Moved> m_moved;
};

bool Placement::place(const QString& from, const QString& to) {
    // By name, so that the order, and with it the point of any failure, does not depend on the disk.
    for (const QFileInfo& entry : QDir(from).entryInfoList(kEveryEntry, QDir::Name)) {
        const QString target = to + '/' + entry.fileName();
        const QFileInfo there(target);
        if (isRealFolder(entry) && isRealFolder(there)) {
            if (!place(entry.filePath(), target))
                return false;
            continue;
        }
        const bool taken = there.exists() || there.isSymLink();
        if (taken && isRealFolder(entry) != isRealFolder(there)) {
            error = "a file and a folder of the same name: " + target;
            return false;
        }
        Moved moved{entry.filePath(), target, {}};
        if (taken) {
            moved.replaced = m_aside + '/' + QString::number(m_moved.size());
            if (!renameEntry(target, moved.replaced)) {
                error = "cannot move aside " + target;
                return false;
            }
        }
        if (!renameEntry(moved.from, target)) {
            if (taken)
                renameEntry(moved.replaced, target);
            error = "cannot move into place " + target;
            return false;
        }
        m_moved.append(moved);
    }
    return true;
}

bool Placement::undo() {
    bool whole = true;
    for (auto it = m_moved.crbegin(); it != m_moved.crend(); ++it) {
        whole = renameEntry(it->to, it->from) && whole;
        if (!it->replaced.isEmpty())
            whole = renameEntry(it->replaced, it->to) && whole;
    }
    m_moved.clear();
    return whole;
}

} // namespace

bool moveIntoPlace(const QString& from, const QString& to, const QString& aside, QString* error) {
    Placement placement(aside);
    if (placement.place(from, to))
        return true;
    if (!placement.undo())
        placement.error += " (and not everything could be put back)";
    if (error)
        *error = placement.error;
    return false;
}

} // namespace platform
