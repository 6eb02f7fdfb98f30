#pragma once

// The updater run in the tests' own process as its program runs it, against a fake update host: the
// status lines of its window, the system message boxes it shows, the programs it starts and what it
// leaves behind.
#include "Clock.h"
#include "CommandLine.h"
#include "FakeWebService.h"
#include "Files.h"
#include "Packages.h"
#include "PumpUntil.h"
#include "RequestStamp.h"
#include "Sandbox.h"
#include "Signature.h"
#include "frmDownload.h"
#include "frmStarter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

inline const QString kStart = U("啟動下載程序...");
inline const QString kNoCache = U("暫存檔不存在");
inline const QString kDownloading = U("下載中...");
inline const QString kFinished = U("完成下載程序...");
inline const QString kDownloaded = U("下載完成");
inline const QString kFailed = U("下載失敗");
inline const QString kEnd = U("結束下載程序...");
inline const QString kCancelled = U("下載程序已取消...");
inline const QString kUnpacking = U("正在更新程式中...");
inline const QString kRemoving = U("正在移除原Frasewell程式...");
inline const QString kDone = U("更新已經完成! 將重新啟動Frasewell程式");

inline const QStringList kDownloadLines = {kStart, kNoCache, kDownloading, kFinished, kDownloaded, kEnd};
inline const QStringList kFailedLines = {kStart, kNoCache, kDownloading, kFailed, kEnd};

inline const QString kBoxTitle = U("軟體更新");
inline const QString kErrorText = U("下載過程發生錯誤\n\n請先關閉電腦上的防毒(防護)程式，再試一次");
inline const QString kRemovedText =
    U("原Frasewell程式已移除!\n\n接下來將進行安裝程式, 請您跟隨安裝程式的指示進行安裝");

// Every system message box shown while it lives, as the learner saw it; each is answered with OK.
class SystemBoxes {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        bool onTop;
        bool operator==(const Box&) const = default;
    };

    SystemBoxes() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }

    QList<Box> shown;
    // Runs while a box is open, before it is answered.
    std::function<void(const Box&)> whileOpen;

private:
    void answer() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            const Box seen{box->windowTitle(), box->text(), box->icon(),
                           box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)};
            shown << seen;
            if (whileOpen)
                whileOpen(seen);
            box->button(QMessageBox::Ok)->click();
        }
    }
    QTimer m_timer;
};

SystemBoxes::Box InfoBox(const QString& text);
SystemBoxes::Box DownloadErrorBox(qint32 number, const QString& text);

QByteArray RandomBytes(int size);
// A program that, once started, runs the prelude's lines, then writes a first line, its working
// folder and its arguments, one a line, to the report file, which appears whole.
QByteArray RecordingScript(const QString& report, const QString& firstLine, const QByteArray& prelude = {});
// A comment line that makes a script as large as the smallest update.
inline const QByteArray kPadding = "# " + QByteArray(102400, 'x') + "\n";
void WriteProgram(const QString& path, const QByteArray& script);
QStringList ReadLines(const QString& path);

class UpdaterRunTest : public testsupport::SandboxTest {
protected:
    UpdaterRunTest() {
        // The updater's own folder holds no trainer: only setup.txt can name the install folder.
        QDir().mkpath(ownFolder());
        qputenv("FRASEWELL_APP_PATH", QFile::encodeName(ownFolder()));
        platform::Clock::fix(QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
        m_key = platform::generateSigningKey();
        sandbox.writeSettings({{"TrustedKeys", m_key.publicKey}, {"InstallerProductCode", "{0A1B}"}});
        useInstallFolder(sandbox.root() + "/Frasewell");
    }

    ~UpdaterRunTest() override {
        frmDownload::unload();
        frmStarter::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CommandLine::SetWords({});
        qunsetenv("FRASEWELL_APP_PATH");
    }

    QString ownFolder() const { return sandbox.root() + "/Varmidor-own"; }
    QString report() const { return sandbox.root() + "/started"; }
    QString host() const { return service.baseUrl().mid(7).chopped(1); }
    static QString Target(const QString& act) {
        return "/updater.asp?updater=qev&act=" + act + "&v=" + mdlCommon::MakeRequestStamp();
    }

    // An install folder as the trainer leaves it: the old trainer in it, named by setup.txt.
    void useInstallFolder(const QString& folder) {
        m_installDir = folder;
        QDir().mkpath(folder);
        WriteProgram(folder + "/Frasewell", RecordingScript(report(), "old"));
        testsupport::writeFile(sandbox.dataRoot() + "/Varmidor/setup.txt",
                               QFile::encodeName(folder) + "\r\n");
    }

    // The files of a program package whose trainer records its start as "new"; its other files make
    // it larger than the smallest update. `last`: entries that come after the program's.
    QList<testsupport::PackageEntry> ProgramFiles(const QList<testsupport::PackageEntry>& last = {}) const {
        return QList<testsupport::PackageEntry>{
                   {"Frasewell", RecordingScript(report(), "new"), testsupport::PackageEntry::Kind::File,
                    true},
                   {"updater", RandomBytes(120000)},
                   {"giz/Frasewell.giz", "the program's own content"},
               } +
               last;
    }
    QByteArray ProgramPackage(const QList<testsupport::PackageEntry>& last = {}) const {
        const QString path = sandbox.root() + "/package.zip";
        EXPECT_TRUE(testsupport::writePackage(path, ProgramFiles(last)));
        return testsupport::readFile(path).value_or(QByteArray());
    }

    // The update host's answer to the request of that kind, and the signature beside it (nullopt:
    // not found).
    void Serve(const QString& act, const QByteArray& body, std::optional<QByteArray> signature,
               int status = 200) {
        service.reply(Target(act), body, status);
        service.reply(Target(act) + ".sig", signature.value_or("not found"), signature ? 200 : 404);
    }
    QByteArray Sign(const QByteArray& bytes) const { return platform::signData(bytes, m_key.privateKey); }

    void Run(const QStringList& words) {
        CommandLine::SetWords(words);
        frmStarter::instance();
    }

    QStringList StatusLines() const {
        QStringList lines;
        const QListWidget* list = frmDownload::instance().lstStatus;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    QStringList Targets() const {
        QStringList targets;
        for (const auto& request : service.requests())
            targets << request.method + " " + request.target;
        return targets;
    }
    // What the run left in the data root besides the updater folder.
    QStringList Leftovers() const {
        QStringList entries =
            QDir(sandbox.dataRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        entries.removeAll("Varmidor");
        return entries;
    }
    // The lines the started program wrote, empty when none was started within the wait.
    QStringList Started(int waitMs = 10000) const {
        platform::pumpUntil([this] { return QFile::exists(report()); }, waitMs);
        return ReadLines(report());
    }

    // A failed installation after a good download, whose last step showed lastLine: the error box,
    // the old trainer started again, nothing left behind.
    void ExpectOldTrainerBack(const QString& lastLine, const SystemBoxes& boxes) const {
        EXPECT_EQ(StatusLines(), kDownloadLines + QStringList({lastLine}));
        EXPECT_EQ(boxes.shown, QList<SystemBoxes::Box>{InfoBox(kErrorText)});
        EXPECT_EQ(Started().value(0), "old");
        EXPECT_EQ(Leftovers(), QStringList{});
        EXPECT_EQ(frmDownload::ExitCode(), 1);
    }

    testsupport::FakeWebService service;
    QString m_installDir;
    platform::SigningKey m_key;
};
