/*
 * Registry-style access on top of RegistryStore. Each function first checks the root, then leaves
 * its outcome in the shared RegResult.
 */
#include "mdlRegistry.h"

#include "RegistryStore.h"

namespace mdlRegistry {

// Holds the status of the latest call only, so read it before calling again.
qint32 RegResult = 0;

namespace {

using platform::RegistryStore;

// The file store stands in for the machine-wide root only.
bool isKnownRoot(qint32 root) {
    if (root == HKEY_LOCAL_MACHINE)
        return true;
    RegResult = RegistryStore::NotFound;
    return false;
}

} // namespace

bool RegKeyExists(qint32 root, const QString& keyPath) {
    if (!isKnownRoot(root))
        return false;
    RegResult = RegistryStore().openKey(keyPath);
    return RegResult == RegistryStore::Success;
}

QVariant RegGetValue(qint32 root, const QString& keyPath, const QString& valueName) {
    if (!isKnownRoot(root))
        return QString();
    RegistryStore::Value value;
    RegResult = RegistryStore().readValue(keyPath, valueName, value);
    switch (value.type) {
    case RegistryStore::ValueType::Sz:
        return value.text;
    case RegistryStore::ValueType::Dword:
        return value.number;
    default:
        // An empty string also stands for a missing value; RegResult tells the cases apart.
        return QString();
    }
}

void RegSetValue(qint32 root, qint32 valueType, const QString& keyPath, const QString& valueName,
                 const QVariant& value) {
    if (!isKnownRoot(root))
        return;
    const RegistryStore store;
    // The key must exist before a value is written; if creating it fails, that status stays in
    // RegResult.
    RegResult = store.createKey(keyPath);
    if (RegResult != RegistryStore::Success)
        return;
    // Text loses its outer spaces here; any type other than these two writes nothing.
    if (valueType == REG_SZ)
        RegResult = store.writeSz(keyPath, valueName, value.toString().trimmed());
    else if (valueType == REG_DWORD)
        RegResult = store.writeDword(keyPath, valueName, value.toInt());
}

} // namespace mdlRegistry
