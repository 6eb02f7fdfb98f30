#include "BrowserView.h"
#include "TestScreens.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <unistd.h>

// Every test executable: no display but the test screens, and as root the browser engine's sandbox
// off, both set before the application object exists.
int main(int argc, char* argv[]) {
    const testsupport::TestScreensFile screens;
    qputenv("QT_QPA_PLATFORM", screens.platform());
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    ::testing::InitGoogleTest(&argc, argv);
    platform::registerBrowserSchemes();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
