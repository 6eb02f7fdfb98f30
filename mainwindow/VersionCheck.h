#pragma once

#include <QString>

// The start-up's decision whether to offer a newer program, made from the web service's replies.
namespace VersionCheck {

// The running program's version, "major.minor.revision" in decimal ("2.3903.201").
QString RunningVersion();

// Compares two versions part by part as numbers; a missing part counts as 0. Negative, 0 or positive
// as `a` is older than, equal to or newer than `b`. Both must be versions (IsVersion).
int CompareVersions(const QString& a, const QString& b);

// A reply names a version when, trimmed, it is numbers joined by single dots ("2.3903.201").
bool IsVersion(const QString& reply);

// What the learner is asked and, on "YES", the command word the updater is started with. No offer:
// both empty.
struct Offer {
    QString messageId;
    QString commandWord;
    bool offered() const { return !messageId.isEmpty(); }
};

// A newer major version asks for a reinstallation, whatever the version reply says. Otherwise a
// newer version asks for an update, or for a reinstallation when its flag digit is "9". A reply that
// is no version offers nothing.
Offer DecideOffer(const QString& versionReply, const QString& majorReply, const QString& running);

} // namespace VersionCheck
