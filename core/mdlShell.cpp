#include "mdlShell.h"

#include <QRegularExpression>
#include <QStringList>
#include <sys/utsname.h>

namespace mdlShell {

namespace {

// Windows numbers its platforms 0 to 3; this system takes the next number.
constexpr int kPlatformId = 4;

} // namespace

QString GetOSVersion() {
    utsname name{};
    int major = 0;
    int minor = 0;
    if (uname(&name) == 0) {
        const QStringList parts = QString::fromLatin1(name.release).split('.');
        major = parts.value(0).toInt();
        minor = parts.value(1).section(QRegularExpression("[^0-9]"), 0, 0).toInt();
    }
    return QStringLiteral("%1.%2.%3").arg(kPlatformId).arg(major).arg(minor);
}

} // namespace mdlShell
