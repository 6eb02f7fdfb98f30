#pragma once

#include <QString>
#include <QVariant>

namespace mdlRegistry {

// The machine-wide root; the only root the program uses.
constexpr qint32 HKEY_LOCAL_MACHINE = static_cast<qint32>(0x80000002u);
constexpr qint32 REG_SZ = 1;
constexpr qint32 REG_DWORD = 4;

// Result of the last registry call: 0 on success, non-zero when the store could not be read or written.
extern qint32 RegResult;

bool RegKeyExists(qint32 root, const QString& keyPath);
// A QString for a text value, a qint32 for a number, the empty string otherwise.
QVariant RegGetValue(qint32 root, const QString& keyPath, const QString& valueName);
// Creates the key when missing; REG_SZ stores the trimmed text, REG_DWORD the number, other types nothing.
void RegSetValue(qint32 root, qint32 valueType, const QString& keyPath, const QString& valueName,
                 const QVariant& value);

} // namespace mdlRegistry
