/*
 * Maps key paths and value names to folders and files under one root, and file outcomes to
 * registry result codes. Reads and writes both build their paths with keyFolder and valueStem, so
 * upper and lower case lead to the same file. A write creates the key's folder, replaces the
 * value's file, then removes the file of the other type; a read tries text, then number, then
 * whatever else has that stem.
 */
#include "RegistryStore.h"

#include "ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// writeFile tells the two types apart by comparing these pointers, not the characters, so its
// callers must pass these very constants.
const char* const kSz = ".sz";
const char* const kDword = ".dword";

// A level has to stay a single path component: "." and ".." lead elsewhere, a slash would add a
// level, and a file name cannot hold a NUL.
bool isSafeLevel(const QString& level) {
    return !level.isEmpty() && level != "." && level != ".." && !level.contains('/') &&
           !level.contains(QChar(0));
}

QString valueStem(const QString& name) {
    // The unnamed default value of a key is kept under a name no real value can take.
    return name.isEmpty() ? QStringLiteral("@") : name.toLower();
}

} // namespace

QString RegistryStore::defaultRoot() {
    const QString overridden = qEnvironmentVariable("FRASEWELL_REGISTRY");
    if (!overridden.isEmpty())
        return overridden;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules have a relative path ignored; it would make the store depend on the working
    // directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + "/.config";
    return base + "/frasewell/registry";
}

RegistryStore::RegistryStore(QString root) : m_root(std::move(root)) {}

QString RegistryStore::keyFolder(const QString& keyPath) const {
    QString folder = m_root;
    QString normalised = keyPath;
    normalised.replace('\\', '/');
    // "Software\\App\" becomes root + "/software/app": doubled and trailing separators vanish, and
    // an empty path gives the root itself.
    for (const QString& level : normalised.split('/', Qt::SkipEmptyParts)) {
        if (!isSafeLevel(level))
            return {};
        folder += '/' + level.toLower();
    }
    return folder;
}

qint32 RegistryStore::openKey(const QString& keyPath) const {
    const QString folder = keyFolder(keyPath);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? Success : NotFound;
}

qint32 RegistryStore::createKey(const QString& keyPath) const {
    const QString folder = keyFolder(keyPath);
    if (folder.isEmpty())
        return AccessDenied;
    return QDir().mkpath(folder) ? Success : AccessDenied;
}

qint32 RegistryStore::readValue(const QString& keyPath, const QString& name, Value& out) const {
    // Cleared first, so that after a failed read the caller finds type Missing and no value of an
    // earlier call.
    out = Value{};
    const QString folder = keyFolder(keyPath);
    if (folder.isEmpty() || !isSafeLevel(valueStem(name)))
        return NotFound;
    const QString stem = folder + '/' + valueStem(name);

    QFile sz(stem + kSz);
    if (sz.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = sz.readAll();
        const qsizetype nul = bytes.indexOf('\0');
        out.type = ValueType::Sz;
        out.text = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
        return Success;
    }
    QFile dword(stem + kDword);
    if (dword.open(QIODevice::ReadOnly)) {
        bool ok = false;
        // Parsed as 64 bits so that an unsigned 4294967295 is accepted too; the cast below turns
        // it into -1.
        const qint64 number = dword.readAll().trimmed().toLongLong(&ok);
        if (!ok)
            return AccessDenied;
        out.type = ValueType::Dword;
        out.number = static_cast<qint32>(number);
        return Success;
    }
    // A value of another kind (written by another program) exists but is neither text nor number.
    const QStringList others = QDir(folder).entryList({valueStem(name) + ".*"}, QDir::Files);
    // A text or number file that exists but could not be opened ends up here too, and counts as
    // Other.
    if (!others.isEmpty()) {
        out.type = ValueType::Other;
        return Success;
    }
    return NotFound;
}

qint32 RegistryStore::writeFile(const QString& keyPath, const QString& name, const char* extension,
                                const QByteArray& bytes) const {
    // createKey refuses an unsafe path, so keyFolder cannot come back empty below.
    if (createKey(keyPath) != Success || !isSafeLevel(valueStem(name)))
        return AccessDenied;
    const QString stem = keyFolder(keyPath) + '/' + valueStem(name);
    if (!replaceFile(stem + extension, bytes))
        return AccessDenied;
    // A value has one type: writing it as text replaces a number of the same name, and back.
    QFile::remove(stem + (extension == kSz ? kDword : kSz));
    return Success;
}

qint32 RegistryStore::writeSz(const QString& keyPath, const QString& name, const QString& text) const {
    return writeFile(keyPath, name, kSz, text.toUtf8());
}

qint32 RegistryStore::writeDword(const QString& keyPath, const QString& name, qint32 number) const {
    return writeFile(keyPath, name, kDword, QByteArray::number(number));
}

} // namespace platform
