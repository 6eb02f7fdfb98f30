#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// File store that stands in for the machine-wide registry: one folder per key, one file per value,
// names lower-cased because the registry ignores case. "<name>.sz" holds UTF-8 text, "<name>.dword"
// a decimal number. Every write goes to a temporary file renamed over the value, so another process
// (the analysis program) never reads half a value; every read reads the file again.
class RegistryStore {
public:
    // Result codes as the registry reports them.
    static constexpr qint32 Success = 0;
    static constexpr qint32 NotFound = 2;
    static constexpr qint32 AccessDenied = 5;

    enum class ValueType { Missing, Sz, Dword, Other };

    struct Value {
        ValueType type = ValueType::Missing;
        QString text;      // for Sz: the text up to its first NUL
        qint32 number = 0; // for Dword
    };

    // $FRASEWELL_REGISTRY when set, else ${XDG_CONFIG_HOME:-~/.config}/frasewell/registry.
    static QString defaultRoot();

    explicit RegistryStore(QString root = defaultRoot());

    qint32 openKey(const QString& keyPath) const;   // Success when the key exists
    qint32 createKey(const QString& keyPath) const; // creates every missing level
    qint32 readValue(const QString& keyPath, const QString& name, Value& out) const;
    qint32 writeSz(const QString& keyPath, const QString& name, const QString& text) const;
    qint32 writeDword(const QString& keyPath, const QString& name, qint32 number) const;

private:
    // Folder of a key, or empty when the path holds a level that could leave the store.
    QString keyFolder(const QString& keyPath) const;
    qint32 writeFile(const QString& keyPath, const QString& name, const char* extension,
                     const QByteArray& bytes) const;

    QString m_root;
};

} // namespace platform
