#pragma once

#include <QByteArray>
#include <QScreen>
#include <QSize>
#include <QString>

namespace testsupport {

// The screens of the tests (offscreen): a wide desktop first, on which every window opens, then
// screens on which a maximised window is as large as on the smaller screens of learners.
inline constexpr QSize kWindow1280x800{1280, 800};
inline constexpr QSize kWindow1366x768{1366, 768};
// The main window's smallest size, 12000 x 8250 twips.
inline constexpr QSize kSmallestWindow{800, 550};

// The file that describes those screens to the offscreen platform, for the life of the object,
// which is made before the application object.
class TestScreensFile {
public:
    TestScreensFile();
    ~TestScreensFile();
    TestScreensFile(const TestScreensFile&) = delete;
    TestScreensFile& operator=(const TestScreensFile&) = delete;

    // The platform to give the application.
    QByteArray platform() const;

private:
    QString m_path;
};

// The screen on which a maximised window takes that size.
QScreen* ScreenForWindow(QSize window);

} // namespace testsupport
