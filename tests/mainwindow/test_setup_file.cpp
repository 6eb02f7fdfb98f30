/*
 * Checks how the main window's settings procedures read and write the eight-line setup file in a
 * sandboxed course folder. Each test puts a file or an obstacle at the path, calls ReadSetupFile
 * or WriteSetupFile directly on the form, and then compares the shared State, the fall timer's
 * interval and the bytes on disk. State and the file outlive a single table case, so each case
 * sets up again what it depends on.
 */
#include "PumpUntil.h"
#include "Sandbox.h"
#include "SharedState.h"
#include "frmMain.h"
#include "mdlCommon.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>
#include <optional>

using mdlCommon::State;

namespace {

// The eight fields in file order.
using Fields = std::array<qint32, 8>;

// The same defaults as numbers and as file text. The tests compare State with one and the disk
// with the other, so a changed default has to be changed in both.
const Fields kDefaults = {22074, 80, 1, 1, 1, 1, 1, 1};
const QByteArray kDefaultFile = "22074\r\n80\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n";

// The order here is the file's line order. Both the expected rows and the index 1 used for the
// fall speed depend on it.
Fields fieldsOfState() {
    const SetupSettings& s = State.Settings;
    return {s.BlockColor, s.FallSpeed, s.ShowTranslation, s.DynamicOrderHint,
            s.ShowHint,   s.HintFlash, s.AutoSound,       s.AutoExplain};
}

// The settings file is read by the main window at its set-up; here the window stays as created and
// the test calls the procedures itself.
class SetupFileTest : public testsupport::SandboxTest {
protected:
    // InitGlobals comes first because the folder and the path are both built from CourseRoot.
    void SetUp() override {
        mdlCommon::InitGlobals();
        QDir().mkpath(mdlCommon::CourseRoot());
        State.StartupBusy = true;
        form = &frmMain::instance();
        path = mdlCommon::CourseRoot() + "/setup.set";
    }

    // Unloading does not by itself mean the form is gone, so events are pumped until the QPointer
    // reads null, for at most five seconds.
    void TearDown() override {
        frmMain::unload();
        platform::pumpUntil([&] { return form.isNull(); }, 5000);
    }

    void writeFile(const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A missing file and an empty one both give an empty array.
    QByteArray fileBytes() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QPointer<frmMain> form;
    QString path;
};

TEST_F(SetupFileTest, ReadsTheEightSettings) {
    // A line that cannot be read as a number of its field's size discards the whole file, while a
    // readable but disallowed number costs only its own field. So 32767 on the last line gives 1
    // there and keeps the rest, but 40000 brings back all the defaults and a rewritten file.
    const struct {
        const char* name;
        std::optional<QByteArray> file; // nullopt: no file
        Fields fields;
        bool rewritten; // the file now holds the defaults
    } cases[] = {
        {"no file", std::nullopt, kDefaults, true},
        {"written by the settings dialog",
         "22074\r\n800\r\n1\r\n1\r\n1\r\n1\r\n0\r\n1\r\n",
         {22074, 800, 1, 1, 1, 1, 0, 1},
         false},
        {"nine lines",
         "255\r\n30\r\n0\r\n1\r\n0\r\n1\r\n1\r\n0\r\nextra\r\n",
         {255, 30, 0, 1, 0, 1, 1, 0},
         false},
        {"fall speed not offered",
         "22074\r\n55\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n",
         {22074, 55, 1, 1, 1, 1, 1, 1},
         false},
        // Each value a setting does not allow is read as that setting's default; the file stays as
        // it is until the settings are saved.
        {"values the settings do not allow",
         "-1\r\n10\r\n2\r\n-3\r\n0\r\n0\r\n0\r\n32767\r\n",
         {22074, 10, 1, 1, 0, 0, 0, 1},
         false},
        {"a colour above 0x00FFFFFF",
         "16777216\r\n30\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n",
         {22074, 30, 0, 0, 0, 0, 0, 0},
         false},
        {"last line without its line end",
         "16777215\r\n250\r\n1\r\n0\r\n1\r\n0\r\n1\r\n0",
         {16777215, 250, 1, 0, 1, 0, 1, 0},
         false},
        {"fall speed 0", "255\r\n0\r\n0\r\n1\r\n0\r\n1\r\n0\r\n1\r\n", {255, 80, 0, 1, 0, 1, 0, 1}, false},
        {"negative fall speed",
         "255\r\n-80\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n",
         {255, 80, 0, 0, 0, 0, 0, 0},
         false},
        {"seven lines", "255\r\n800\r\n0\r\n0\r\n0\r\n0\r\n0\r\n", kDefaults, true},
        {"a word on line 3", "255\r\n800\r\nyes\r\n0\r\n0\r\n0\r\n0\r\n0\r\n", kDefaults, true},
        {"an empty line", "255\r\n800\r\n0\r\n\r\n0\r\n0\r\n0\r\n0\r\n", kDefaults, true},
        {"a fraction", "255\r\n80.5\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n", kDefaults, true},
        {"16 bits overflow", "255\r\n800\r\n0\r\n0\r\n0\r\n0\r\n0\r\n40000\r\n", kDefaults, true},
        {"32 bits overflow", "4294967296\r\n800\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n", kDefaults, true},
        {"key=value lines", "publisher=1\r\n", kDefaults, true},
        {"empty file", "", kDefaults, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (c.file)
            writeFile(*c.file);
        // No row expects an interval of 1 or a colour of 7, so values left untouched by the read
        // cannot pass.
        form->tmrFallControl->setInterval(1);
        State.Settings.BlockColor = 7;

        form->ReadSetupFile();

        EXPECT_EQ(fieldsOfState(), c.fields);
        EXPECT_EQ(form->tmrFallControl->interval(), c.fields[1]);
        EXPECT_FALSE(form->tmrFallControl->isActive());
        // The file is dereferenced only when no rewrite is expected, and the row without a file
        // expects one.
        EXPECT_EQ(fileBytes(), c.rewritten ? kDefaultFile : *c.file);
    }
}

TEST_F(SetupFileTest, WriteReplacesTheFileWithTheFields) {
    // Ten lines are longer than the result, so any old text left behind would show.
    writeFile("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
    State.Settings = {0xFF8000, 10, false, true, false, true, true, false};

    EXPECT_TRUE(form->WriteSetupFile());

    // The colour is written in decimal: 0xFF8000 is 255 * 65536 + 128 * 256 = 16744448. The
    // booleans become 1 and 0.
    EXPECT_EQ(fileBytes(), "16744448\r\n10\r\n0\r\n1\r\n0\r\n1\r\n1\r\n0\r\n");
    // The trailing star also matches a temporary file left beside the real one.
    EXPECT_TRUE(QDir(mdlCommon::CourseRoot()).entryList({"setup.set*"}, QDir::Files | QDir::Hidden).size() ==
                1);
}

TEST_F(SetupFileTest, AFailedWriteIsReportedAndTheDefaultsHold) {
    const struct {
        const char* name;
        void (*spoil)(const QString& path);
    } cases[] = {
        {"the path is a folder", [](const QString& path) { QDir().mkpath(path); }},
        {"no product folder", [](const QString&) { QDir(mdlCommon::CourseRoot()).removeRecursively(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil(path);
        // A speed other than the default shows that the failed read really puts 80 back.
        State.Settings.FallSpeed = 800;

        EXPECT_FALSE(form->WriteSetupFile());
        form->ReadSetupFile();

        EXPECT_EQ(fieldsOfState(), kDefaults);
        EXPECT_EQ(form->tmrFallControl->interval(), 80);
        // In the first case a folder does stand at this path, so this also requires FileExists not
        // to count a folder as a file.
        EXPECT_FALSE(mdlCommon::FileExists(path));
    }
}

} // namespace
