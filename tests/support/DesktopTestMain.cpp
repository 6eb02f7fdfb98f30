#include "BrowserView.h"
#include "Desktop.h"

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

// The main of a test executable whose windows need a desktop: a window manager that maps them and
// gives them the keyboard. Listing the tests needs none.
int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    std::optional<testsupport::Desktop> desktop;
    if (!GTEST_FLAG_GET(list_tests))
        desktop.emplace();
    qputenv("QT_QPA_PLATFORM", desktop && desktop->ready() ? "xcb" : "offscreen");
    if (desktop && !desktop->ready())
        std::fprintf(stderr, "no desktop for the tests: %s\n", qPrintable(desktop->why()));
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    platform::registerBrowserSchemes();
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
