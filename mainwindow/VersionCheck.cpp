/*
 * Decides from two service replies whether to offer a newer program, and of which kind.
 * DecideOffer passes both replies through IsNewer, which checks their form before comparing them
 * numerically with the running version. Nothing is stored between calls, so the same three strings
 * give the same offer.
 */
#include "VersionCheck.h"

#include "mdlCommon.h"

#include <QStringList>
#include <algorithm>

namespace VersionCheck {

namespace {

const QString kUpdateMessage = QStringLiteral("4");
const QString kReinstallMessage = QStringLiteral("47");
const QString kUpdater = QStringLiteral("qev_updater");
const QString kReinstaller = QStringLiteral("qev_reinstaller");

// Compares two runs of decimal digits by value, however long they are.
int CompareNumbers(QStringView a, QStringView b) {
    // One digit is left standing, so "000" and "0" compare equal.
    while (a.size() > 1 && a.front() == '0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == '0')
        b = b.mid(1);
    // Without leading zeros the longer run is the larger number, and equal lengths order as text;
    // no integer conversion means no overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

bool IsNewer(const QString& reply, const QString& running) {
    // The form is checked first because the comparison expects plain digits; the trim matches the
    // one inside IsVersion.
    return IsVersion(reply) && CompareVersions(reply.trimmed(), running) > 0;
}

} // namespace

QString RunningVersion() {
    return QStringLiteral("%1.%2.%3")
        .arg(FRASEWELL_VERSION_MAJOR)
        .arg(FRASEWELL_VERSION_MINOR)
        .arg(FRASEWELL_VERSION_REVISION);
}

int CompareVersions(const QString& a, const QString& b) {
    const QStringList left = a.split('.');
    const QStringList right = b.split('.');
    const qsizetype parts = std::max(left.size(), right.size());
    // "2.10" against "2.9.5" is decided at the second part, where 10 has more digits than 9.
    for (qsizetype i = 0; i < parts; ++i) {
        const QString zero = QStringLiteral("0");
        const int order =
            CompareNumbers(i < left.size() ? left[i] : zero, i < right.size() ? right[i] : zero);
        if (order != 0)
            return order;
    }
    return 0;
}

bool IsVersion(const QString& reply) {
    const QStringList parts = reply.trimmed().split('.');
    // An empty reply splits into one empty part and is refused here, as is "2..1".
    return std::all_of(parts.begin(), parts.end(), [](const QString& part) {
        return !part.isEmpty() &&
               std::all_of(part.begin(), part.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    });
}

Offer DecideOffer(const QString& versionReply, const QString& majorReply, const QString& running) {
    if (IsNewer(majorReply, running))
        return {kReinstallMessage, kReinstaller};
    if (!IsNewer(versionReply, running))
        return {};
    if (mdlCommon::GetVersionFlagDigit(versionReply.trimmed()) == "9")
        return {kReinstallMessage, kReinstaller};
    return {kUpdateMessage, kUpdater};
}

} // namespace VersionCheck
