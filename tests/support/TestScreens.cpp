#include "TestScreens.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <unistd.h>

namespace testsupport {

namespace {

// The offscreen platform draws a frame of 2 pixels round a window; a maximised window takes the
// rest of its screen.
constexpr int kFrame = 2;
constexpr QSize kDesktop{1920, 1080};

QString screenName(QSize window) {
    return QStringLiteral("window-%1x%2").arg(window.width()).arg(window.height());
}

} // namespace

TestScreensFile::TestScreensFile() {
    // One below the other, so that the desktop as a whole is no wider than the first screen.
    QJsonArray screens;
    int y = 0;
    const auto add = [&](const QString& name, QSize size) {
        screens.append(QJsonObject{{"name", name},
                                   {"x", 0},
                                   {"y", y},
                                   {"width", size.width()},
                                   {"height", size.height()},
                                   {"logicalDpi", 96},
                                   {"logicalBaseDpi", 96},
                                   {"dpr", 1}});
        y += size.height();
    };
    add(QStringLiteral("desktop"), kDesktop);
    for (const QSize window : {kWindow1280x800, kWindow1366x768, kSmallestWindow})
        add(screenName(window), window + QSize(2 * kFrame, 2 * kFrame));

    // One file per test program; the platform reads it when the application is made.
    QFile file(QDir::temp().filePath(QStringLiteral("frasewell-test-screens-%1.json").arg(getpid())));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(QJsonDocument(QJsonObject{{"screens", screens}}).toJson()) > 0)
        m_path = file.fileName();
}

TestScreensFile::~TestScreensFile() {
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

QByteArray TestScreensFile::platform() const {
    if (m_path.isEmpty())
        return "offscreen";
    return "offscreen:configfile=" + QFile::encodeName(m_path);
}

QScreen* ScreenForWindow(QSize window) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == screenName(window))
            return screen;
    return nullptr;
}

} // namespace testsupport
