/*
 * Gives a test its own folders by exporting their paths in environment variables, and resets the
 * process-wide state both on entry and on exit, so nothing set by one test reaches the next. The
 * variables belong to the whole process, so two sandboxes must not live at once: the second would
 * redirect the first.
 */
#include "Sandbox.h"

#include "Clock.h"
#include "FakeMediaPlayer.h"
#include "PumpUntil.h"
#include "Random.h"
#include "SharedState.h"
#include "mdlRegistry.h"

#include <QDir>
#include <QFile>

namespace testsupport {

namespace {

void resetProcessState() {
    mdlCommon::State = mdlCommon::SharedState{};
    mdlRegistry::RegResult = 0;
    platform::Clock::fix(QDateTime());
    platform::Random::replace({});
    platform::clearQuit();
    FakeMediaPlayer::install();
}

} // namespace

Sandbox::Sandbox() {
    QDir().mkpath(dataRoot());
    QDir().mkpath(registryRoot());
    qputenv("FRASEWELL_DATA_ROOT", QFile::encodeName(dataRoot()));
    qputenv("FRASEWELL_REGISTRY", QFile::encodeName(registryRoot()));
    qputenv("FRASEWELL_CONF", QFile::encodeName(settingsFile()));
    resetProcessState();
}

Sandbox::~Sandbox() {
    // The temporary folder is a member, so it is removed only after this body has run.
    resetProcessState();
    qunsetenv("FRASEWELL_DATA_ROOT");
    qunsetenv("FRASEWELL_REGISTRY");
    qunsetenv("FRASEWELL_CONF");
}

void Sandbox::writeSettings(const QMap<QString, QString>& values) const {
    QFile file(settingsFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // One key=value line each, in key order, with nothing escaped.
    for (auto it = values.begin(); it != values.end(); ++it)
        file.write((it.key() + '=' + it.value() + '\n').toUtf8());
}

QString sourcePath(const QString& relative) {
    return QStringLiteral(FRASEWELL_SOURCE_DIR) + '/' + relative;
}

} // namespace testsupport
