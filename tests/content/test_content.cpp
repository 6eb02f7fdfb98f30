// The content the build makes: the demonstration course package, the program's own package, the
// program package an update installs, the development settings and the pictures of the mode
// descriptions. Each package is installed into
// the sandbox as the program installs it and read back with the program's own readers.
#include "ArchiveUnpacker.h"
#include "Database.h"
#include "Files.h"
#include "InstallSettings.h"
#include "Sandbox.h"
#include "ScheduleFile.h"
#include "Signature.h"
#include "mdlCommon.h"
#include "mdlHtmlEncrypt.h"
#include "mdlMdbEncrypt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {

using testsupport::readFile;

// The build supplies this macro, which has to expand to a string literal for QStringLiteral to
// accept it.
const QString kAppDir = QStringLiteral(FRASEWELL_APP_DIR);
const QString kDemoCode = QStringLiteral("B1");

QString demoPackage() {
    return kAppDir + "/giz/" + kDemoCode + ".giz";
}

// Every row of a query, each as its fields' texts.
QList<QStringList> rowsOf(const QString& databaseFile, const QString& sql, const QVariantList& params = {}) {
    QList<QStringList> rows;
    const std::unique_ptr<platform::Database> db = platform::Database::openFile(databaseFile);
    // A file that does not open gives the same empty list as a query without rows. Callers that
    // want one value chain value(0), which yields an empty row or text in that case.
    if (!db)
        return rows;
    // isOpen() ends the loop at once for a query that did not open, and the trimming below keeps
    // padded columns from disturbing comparisons.
    for (platform::Recordset rs(*db, sql, params); rs.isOpen() && !rs.eof(); rs.moveNext()) {
        QStringList fields;
        for (int i = 0; i < rs.fieldCount(); ++i)
            fields << rs.field(i).trimmed();
        rows << fields;
    }
    return rows;
}

// Each test gets its own freshly installed copy of the course. A failed ASSERT in SetUp makes
// GoogleTest skip the test body, so the tests can rely on an unpacked course folder.
class DemoCourseTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        // The globals are set up before CourseRoot() is first asked for the folder to unpack into.
        mdlCommon::InitGlobals();
        ASSERT_TRUE(QFile::exists(demoPackage())) << "the build makes " << demoPackage().toStdString();
        const platform::UnpackResult unpacked =
            platform::unpackArchive(demoPackage(), mdlCommon::CourseRoot());
        ASSERT_TRUE(unpacked.complete) << unpacked.error.toStdString();
    }

    QString folder() const { return mdlCommon::CourseRoot() + '/' + kDemoCode; }
    QString courseDb() const { return folder() + "/frasewell.mdb"; }
    QString userDb() const { return folder() + "/userData.mdb"; }

    // In unittree, EXERCISE 'T' marks an exercise and 'F' a unit or the root. Each row holds just
    // the id, hence exercise[0] in the callers.
    QList<QStringList> exercises() const {
        return rowsOf(courseDb(), "SELECT UNITID FROM unittree WHERE EXERCISE = 'T' ORDER BY UNITID");
    }
    // The position of a word in this list is what hints and rules refer to. The split keeps empty
    // parts, so two blanks in a row would add an empty word and shift the later ones; the table
    // test rules out double blanks. A missing sentence gives a list with one empty word.
    QStringList sentenceWords(const QString& unitId) const {
        return rowsOf(courseDb(), "SELECT SENTENCE FROM recompos WHERE UNITID = ?", {unitId})
            .value(0)
            .value(0)
            .split(' ');
    }
};

TEST_F(DemoCourseTest, InstallsAsAListedCourseWithItsScheduleFile) {
    // Beside the course folder, named by the code, as the chooser lists courses.
    const std::optional<ScheduleFile::CourseSchedule> schedule =
        ScheduleFile::read(mdlCommon::CourseRoot() + '/' + kDemoCode + ".wox");
    ASSERT_TRUE(schedule);
    EXPECT_EQ(schedule->title, QString::fromUtf8("英文句型練習（示範課程）"));
    EXPECT_GT(schedule->days, 0);
    EXPECT_LT(schedule->start, schedule->end);
    EXPECT_TRUE(mdlCommon::CheckCourseFiles(kDemoCode));

    // The file is CP950 with CR LF line ends.
    const QByteArray bytes =
        readFile(mdlCommon::CourseRoot() + '/' + kDemoCode + ".wox").value_or(QByteArray());
    // Equal counts mean that no line feed stands without its carriage return, and six of each
    // means six ended lines.
    EXPECT_EQ(bytes.count("\r\n"), 6);
    EXPECT_EQ(bytes.count('\n'), 6);

    const QList<QStringList> root = rowsOf(courseDb(), "SELECT UNITID FROM unittree WHERE PARENT = 'NONE'");
    // The tree must have a single root, and the schedule file has to name that same node.
    ASSERT_EQ(root.size(), 1);
    EXPECT_EQ(root[0][0], schedule->rootId);
}

TEST_F(DemoCourseTest, EveryTableTheGamesAndPagesReadHasRows) {
    // These are lower limits, so the course may grow. The 16 tree nodes are the sum of the least
    // numbers checked in this fixture: one root, 3 units and 12 exercises.
    const std::pair<const char*, int> minimum[] = {{"unittree", 16}, {"recompos", 12},  {"recostru", 12},
                                                   {"recohint", 12}, {"recocheck", 12}, {"bswqcont", 12},
                                                   {"errpoint", 1},  {"errmain", 1}};
    for (const auto& [table, rows] : minimum)
        EXPECT_GE(rowsOf(courseDb(), QStringLiteral("SELECT * FROM %1").arg(table)).size(), rows) << table;

    const QList<QStringList> units =
        rowsOf(courseDb(), "SELECT UNITID FROM unittree WHERE EXERCISE = 'F' AND PARENT <> 'NONE'");
    EXPECT_GE(units.size(), 3);
    // Stopping here when there are too few exercises keeps the loop below from passing without
    // checking anything.
    ASSERT_GE(exercises().size(), 12);
    for (const QStringList& exercise : exercises()) {
        const QString id = exercise[0];
        for (const char* table : {"recompos", "recostru", "recohint", "recocheck"})
            EXPECT_FALSE(
                rowsOf(courseDb(), QStringLiteral("SELECT * FROM %1 WHERE UNITID = ?").arg(table), {id})
                    .isEmpty())
                << table << " for " << id.toStdString();
        // The question texts refer to their exercise through QCODE, not UNITID as the other tables
        // do.
        EXPECT_FALSE(rowsOf(courseDb(), "SELECT * FROM bswqcont WHERE QCODE = ?", {id}).isEmpty())
            << id.toStdString();
    }

    // The sentences use the word separators the games know.
    const QString sentences =
        rowsOf(courseDb(), "SELECT group_concat(SENTENCE, ' ') FROM recompos").value(0).value(0);
    for (const char* word : {" . ", " , ", "'"})
        EXPECT_TRUE(sentences.contains(QLatin1String(word))) << word;
    EXPECT_FALSE(sentences.contains("  "));

    // The learner's records start empty.
    for (const char* table : {"mistakes", "errsentence", "UserSntn"})
        EXPECT_EQ(rowsOf(userDb(), QStringLiteral("SELECT * FROM %1").arg(table)).size(), 0) << table;
}

TEST_F(DemoCourseTest, HintsAndWrongWordRulesFitTheirSentences) {
    for (const QStringList& exercise : exercises()) {
        const QString id = exercise[0];
        SCOPED_TRACE(id.toStdString());
        const QStringList words = sentenceWords(id);
        const QStringList distractors =
            rowsOf(courseDb(), "SELECT BOMBS FROM recompos WHERE UNITID = ?", {id})
                .value(0)
                .value(0)
                .split(' ');

        // Each hint step ends at a word of the sentence, later than the step before.
        qsizetype lastEnd = -1;
        for (const QStringList& step :
             rowsOf(courseDb(), "SELECT HINTLAST FROM recostru WHERE UNITID = ? ORDER BY SHOW_ORDER", {id})) {
            // Searching from the word after the last end copes with repeated words. In "a b a ."
            // the steps "b", "a" and "." end at 1, 2 and 3, and 3 is the last index. A word that
            // is not found gives -1, which is not greater than lastEnd and so fails.
            const qsizetype end = words.indexOf(step[0], lastEnd + 1);
            EXPECT_GT(end, lastEnd) << "hint step ending at " << step[0].toStdString();
            lastEnd = end;
        }
        EXPECT_EQ(lastEnd, words.size() - 1) << "the last step ends the sentence";

        // A rule names a distractor at a position where the sentence has another word, and an
        // error code that has an outline and notes.
        for (const QStringList& rule :
             rowsOf(courseDb(), "SELECT WORD, WORDORDER, ERRCODE FROM recocheck WHERE UNITID = ?", {id})) {
            // WORDORDER counts from 1, so position 3 means words[2]. Text that is not a number
            // becomes 0 and is stopped by the lower limit.
            const int position = rule[1].toInt();
            EXPECT_TRUE(distractors.contains(rule[0])) << rule[0].toStdString();
            ASSERT_GE(position, 1);
            // Both limits are ASSERTs because the next line indexes the list with this position.
            ASSERT_LE(position, words.size());
            EXPECT_NE(words[position - 1], rule[0]);
            // An error code has exactly one outline in errmain but may have several notes in
            // errpoint, so there the check is just for at least one.
            EXPECT_EQ(rowsOf(courseDb(), "SELECT outline FROM errmain WHERE ERRCODE = ?", {rule[2]}).size(),
                      1);
            EXPECT_FALSE(rowsOf(courseDb(), "SELECT * FROM errpoint WHERE ERRCODE = ?", {rule[2]}).isEmpty());
        }
    }
}

TEST_F(DemoCourseTest, QuestionTextsAreNumberCodedAndDecode) {
    // The sorting fixes which text comes second, and the exact comparison at the end of this test
    // depends on that.
    const QList<QStringList> texts = rowsOf(courseDb(), "SELECT Q1 FROM bswqcont ORDER BY QCODE, QORDER");
    ASSERT_FALSE(texts.isEmpty());
    // Each group is one or more capital hex digits closed by a G, which is not a hex digit and so
    // can end a group of any length. "4EG5G" would match, while "4EG5" would not.
    static const QRegularExpression coded("^([0-9A-F]+G)+$");
    for (const QStringList& text : texts) {
        EXPECT_TRUE(coded.match(text[0]).hasMatch()) << text[0].toStdString();
        const QString decoded = mdlMdbEncrypt::DecodeMdbText(text[0]);
        EXPECT_FALSE(decoded.trimmed().isEmpty());
        // The range is the block of common Chinese characters, so a wrong decoding that happens to
        // give only Latin letters or signs is noticed.
        EXPECT_TRUE(decoded.contains(QRegularExpression("[\\x{4E00}-\\x{9FFF}]"))) << decoded.toStdString();
    }
    // The checks in the loop accept any Chinese text, so this one compares a whole sentence and
    // ties the decoder to the exact result.
    EXPECT_EQ(mdlMdbEncrypt::DecodeMdbText(texts[1][0]), QString::fromUtf8("我每天早上七點起床。"));
}

TEST_F(DemoCourseTest, UnitPagesDecodeToHtmlWhosePicturesComeWithTheCourse) {
    const QList<QStringList> units =
        rowsOf(courseDb(), "SELECT UNITID, TEXT FROM unittree WHERE EXERCISE = 'F' AND PARENT <> 'NONE'");
    ASSERT_GE(units.size(), 3);
    for (const QStringList& unit : units) {
        SCOPED_TRACE(unit[0].toStdString());
        // The page of a unit is named by its tree tag, ".htm" read as ".xtm".
        const QString file = folder() + '/' + QString(unit[0]).replace(".htm", ".xtm");
        const QByteArray bytes = readFile(file).value_or(QByteArray());
        ASSERT_TRUE(bytes.startsWith("\r\n"));
        std::optional<QString> text = mdlCommon::ReadBig5File(file);
        ASSERT_TRUE(text);
        EXPECT_FALSE(text->startsWith("<html"));
        // The file is handled in two steps, first from Big5 bytes to text and then from the coded
        // text to HTML. The page checks below hold only for the result of the second step.
        const QString page = mdlHtmlEncrypt::DecodeHtmlText(*text);
        EXPECT_TRUE(page.startsWith("<html>"));
        EXPECT_TRUE(page.trimmed().endsWith("</html>"));
        EXPECT_TRUE(page.contains("charset=big5"));
        EXPECT_TRUE(page.contains(unit[1])) << "the page is titled as its node";

        // The captured path is relative to the page, and therefore to the course folder it is
        // joined to below.
        static const QRegularExpression picture("src='(pic/[^']+)'");
        int pictures = 0;
        for (const QRegularExpressionMatch& m : picture.globalMatch(page)) {
            // An image that is missing or cannot be decoded is a null QImage, whose width is 0.
            EXPECT_TRUE(QImage(folder() + '/' + m.captured(1)).width() > 0) << m.captured(1).toStdString();
            ++pictures;
        }
        EXPECT_GE(pictures, 1);
    }
}

TEST_F(DemoCourseTest, EveryExerciseHasItsVoiceFile) {
    const QList<QStringList> sounds = rowsOf(courseDb(), "SELECT SOUNDCODE FROM recompos");
    // One recompos row for each exercise means that checking the sound codes covers all exercises.
    ASSERT_EQ(sounds.size(), exercises().size());
    for (const QStringList& sound : sounds) {
        const QByteArray mp3 = readFile(folder() + "/voice/" + sound[0] + ".mp3").value_or(QByteArray());
        // A missing file reads as empty here and stops the test before the first two bytes are
        // indexed.
        ASSERT_GT(mp3.size(), 1000) << sound[0].toStdString();
        // An ID3 tag or an MPEG audio frame.
        const bool frame =
            static_cast<unsigned char>(mp3[0]) == 0xFF && (static_cast<unsigned char>(mp3[1]) & 0xE0) == 0xE0;
        EXPECT_TRUE(mp3.startsWith("ID3") || frame) << sound[0].toStdString();
    }
}

// No course is installed for these tests; each one unpacks or reads the package it needs itself.
class BuildContentTest : public testsupport::SandboxTest {};

TEST_F(BuildContentTest, TheDemoPackageIsSignedWithTheKeyTheDevelopmentSettingsTrust) {
    // The variable points at the development settings just for this load and is then set back to
    // the sandbox's file, so that code running later in the test does not pick them up.
    qputenv("FRASEWELL_CONF", QFile::encodeName(kAppDir + "/frasewell.conf"));
    const platform::InstallSettings settings = platform::InstallSettings::load();
    qputenv("FRASEWELL_CONF", QFile::encodeName(sandbox.settingsFile()));
    EXPECT_TRUE(settings.ServerBaseUrl.isEmpty());
    ASSERT_EQ(settings.TrustedKeys.size(), 1);
    // The untouched package has to pass first. Otherwise the refusal of the changed copy below
    // would prove nothing about the changed byte.
    EXPECT_TRUE(platform::readSignedFile(demoPackage(), settings.TrustedKeys));

    // One changed byte and the signature no longer holds.
    QByteArray package = readFile(demoPackage()).value_or(QByteArray());
    // The middle byte is indexed next, so an empty package must stop here. Flipping the lowest bit
    // with XOR changes any value, for instance 40 to 41 or 41 to 40 in hex.
    ASSERT_FALSE(package.isEmpty());
    package[package.size() / 2] = static_cast<char>(package[package.size() / 2] ^ 0x01);
    const QString copy = sandbox.root() + "/B1.giz";
    testsupport::writeFile(copy, package);
    // The signature is copied unchanged under the copy's own name plus ".sig", so the package byte
    // is the one difference between the two pairs.
    testsupport::writeFile(copy + ".sig", readFile(demoPackage() + ".sig").value_or(QByteArray()));
    EXPECT_FALSE(platform::readSignedFile(copy, settings.TrustedKeys));
}

TEST_F(BuildContentTest, TheProgramPackageHoldsTheProgramsAndIsSignedWithTheDevelopmentKey) {
    qputenv("FRASEWELL_CONF", QFile::encodeName(kAppDir + "/frasewell.conf"));
    const platform::InstallSettings settings = platform::InstallSettings::load();
    qputenv("FRASEWELL_CONF", QFile::encodeName(sandbox.settingsFile()));
    const std::optional<QByteArray> package =
        platform::readSignedFile(kAppDir + "/../update/qevmain.giz", settings.TrustedKeys);
    ASSERT_TRUE(package) << "signed with the key the development settings trust";

    // Unpacked as the updater unpacks it into an install folder.
    const QString install = sandbox.root() + "/Frasewell";
    // The bytes that passed the signature check are the ones unpacked, without reading the package
    // file a second time.
    ASSERT_TRUE(platform::unpackArchiveData(*package, install).complete);
    const QStringList files = {"Frasewell",      "updater",   "giz/Frasewell.giz", "giz/B1.giz",
                               "giz/B1.giz.sig", "ui/10.gif", "ui/11.gif"};
    for (const QString& file : files)
        EXPECT_EQ(readFile(install + "/" + file), readFile(kAppDir + "/" + file)) << file.toStdString();
    // Equal bytes are not enough for the two programs, because an unpacked file without its
    // execute permission could not be started.
    for (const char* program : {"Frasewell", "updater"})
        EXPECT_TRUE(QFileInfo(install + "/" + program).isExecutable()) << program;
    EXPECT_FALSE(QFile::exists(install + "/frasewell.conf")) << "an update keeps the installation's settings";
}

TEST_F(BuildContentTest, TheProgramsOwnPackageHoldsTheProgressTemplateWithEveryMarker) {
    const QString root = sandbox.dataRoot() + "/Frasewell";
    ASSERT_TRUE(platform::unpackArchive(kAppDir + "/giz/Frasewell.giz", root).complete);
    EXPECT_TRUE(QFile::exists(root + "/manual/tempdb.mdb"));

    const QString templateFile = root + "/manual/study.tmp.htm";
    // The raw bytes are checked before decoding, so the leading line end is tested as it is stored
    // in the file.
    ASSERT_TRUE(readFile(templateFile).value_or(QByteArray()).startsWith("\r\n<html>"));
    const std::optional<QString> page = mdlCommon::ReadBig5File(templateFile);
    ASSERT_TRUE(page);
    // Exactly one of each is required, so both a lost marker and a repeated one fail.
    for (const char* marker : {"##today##", "##rec_all##", "##rec_finish##", "##rec_not##", "##elements##"})
        EXPECT_EQ(page->count(QLatin1String(marker)), 1) << marker;
    // The schedule phrase the page reduces to its marker.
    EXPECT_TRUE(page->contains(QString::fromUtf8("進度落後 ##rec_lost## 題")));
    EXPECT_TRUE(page->contains(".style8"));
    // The unit rows go into a table.
    EXPECT_LT(page->indexOf("<table class='units'"), page->indexOf("##elements##"));
    // The last closing tag is used because other tables may end earlier in the page.
    EXPECT_LT(page->indexOf("##elements##"), page->lastIndexOf("</table>"));

    static const QRegularExpression picture("src='(pic/[^']+)'");
    const QRegularExpressionMatch m = picture.match(*page);
    ASSERT_TRUE(m.hasMatch());
    // The picture path is relative to the manual folder, where the template lies, and a picture
    // that does not load has width 0.
    EXPECT_GT(QImage(root + "/manual/" + m.captured(1)).width(), 0);
}

TEST_F(BuildContentTest, TheStartAndPausePicturesAreGifsOfTheButtonIcons) {
    const std::pair<const char*, const char*> pictures[] = {{"10.gif", "menu_icon_5.svg"},
                                                            {"11.gif", "menu_pause_1.svg"}};
    for (const auto& [file, source] : pictures) {
        SCOPED_TRACE(file);
        // The reader finds the format from the file's contents, so the check below does not merely
        // repeat the file name.
        QImageReader reader(kAppDir + "/ui/" + file);
        EXPECT_EQ(reader.format(), "gif");
        const QImage shown = reader.read().convertToFormat(QImage::Format_RGB32);
        // The size is an ASSERT because the drawing below takes its size from this image, and a
        // wrong one would make the pixel comparison meaningless.
        ASSERT_EQ(shown.size(), QSize(22, 22));

        // Drawn as the page shows it: on the page's background. The colours of a GIF are fewer.
        QImage drawn(shown.size(), QImage::Format_RGB32);
        drawn.fill(QColor("#FFFFF2"));
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(testsupport::sourcePath(QStringLiteral("resources/ui/") + source)).render(&painter);
        // Painting has to be finished before the pixels of the image are read.
        painter.end();
        int worst = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                // The largest difference in any colour channel of any pixel is kept. For (255,
                // 255, 242) against (250, 245, 242) the differences are 5, 10 and 0, so worst
                // becomes at least 10.
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        // A GIF palette has at most 256 colours, so smoothed edges are rounded to near shades. A
        // channel may be off by 40, and 41 fails.
        EXPECT_LE(worst, 40);
    }
}

} // namespace
