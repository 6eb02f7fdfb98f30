// Build-time tool: turns the readable course sources (UTF-8) into the files a course package holds.
//   coursetext page <page.htm> <page.xtm>      a unit page, scrambled as the program decodes it
//   coursetext template <page.htm> <out.htm>   a Big5 page read by the program's Big5 reader
//   coursetext lines <text.txt> <out>          a small CP950 text file, lines ended by CR LF
//   coursetext fields <course.mdb> <out.mdb>   a copy of a course database with its question
//                                              texts (bswqcont.Q1) number-coded
// Files read with the program's Big5 reader start with two filler bytes (CR LF), which it skips.
// Every output is written whole or not at all.
#include "Cp950.h"
#include "Database.h"
#include "mdlHtmlEncrypt.h"
#include "mdlMdbEncrypt.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {

// Key values of the scrambled pages: their trailer characters are printable, and no character of
// a page (text, tabs and line ends) is scrambled into a NUL byte.
constexpr std::array<int, 4> kPageKeys = {27, 21, 14, 11};
const QByteArray kFiller = "\r\n";

bool fail(const QString& message) {
    std::fprintf(stderr, "coursetext: %s\n", qPrintable(message));
    return false;
}

bool readText(const QString& path, QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail("cannot read " + path);
    text = QString::fromUtf8(file.readAll());
    return true;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    return fail("cannot write " + path);
}

// Big5 bytes of a text that Big5 can hold whole: a character without a Big5 form fails the build
// instead of turning into "?".
bool big5(const QString& text, const QString& source, QByteArray& bytes) {
    bytes = platform::cp950Encode(text);
    if (platform::cp950Decode(bytes) != text)
        return fail(source + " holds characters that Big5 cannot hold");
    return true;
}

bool page(const QString& source, const QString& target) {
    QString html;
    if (!readText(source, html))
        return false;
    for (const QChar c : html)
        if (c.unicode() < 0x20 && c != '\t' && c != '\r' && c != '\n')
            return fail(source + " holds control characters");
    QByteArray bytes;
    return big5(mdlHtmlEncrypt::EncodeHtmlText(html, kPageKeys), source, bytes) &&
           writeBytes(target, kFiller + bytes);
}

bool big5Template(const QString& source, const QString& target) {
    QString html;
    QByteArray bytes;
    return readText(source, html) && big5(html, source, bytes) && writeBytes(target, kFiller + bytes);
}

bool lines(const QString& source, const QString& target) {
    QString text;
    if (!readText(source, text))
        return false;
    QByteArray bytes;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        QByteArray encoded;
        if (!big5(QString(line).remove('\r'), source, encoded))
            return false;
        bytes += encoded + "\r\n";
    }
    return writeBytes(target, bytes);
}

bool fields(const QString& source, const QString& target) {
    const QString partial = target + ".part";
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return fail("cannot copy " + source);
    bool coded = false;
    {
        QString error;
        const std::unique_ptr<platform::Database> db = platform::Database::openFile(partial, &error);
        if (db) {
            QList<QStringList> rows;
            for (platform::Recordset rs(*db, "SELECT rowid, Q1 FROM bswqcont"); rs.isOpen() && !rs.eof();
                 rs.moveNext())
                rows.append({rs.field(0), rs.field(1)});
            platform::Transaction transaction(*db);
            coded = transaction.isActive();
            for (const QStringList& row : rows)
                coded = coded && db->exec("UPDATE bswqcont SET Q1 = ? WHERE rowid = ?",
                                          {mdlMdbEncrypt::EncodeMdbText(row.at(1)), row.at(0).toLongLong()});
            coded = coded && transaction.commit();
            error = db->lastError();
        }
        if (!coded)
            fail("cannot code the question texts of " + source + ": " + error);
    }
    if (coded && (QFile::remove(target) || !QFile::exists(target)) && QFile::rename(partial, target))
        return true;
    QFile::remove(partial);
    return fail("cannot write " + target);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: coursetext page|template|lines|fields <source> <target>\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString source = QString::fromLocal8Bit(argv[2]);
    const QString target = QString::fromLocal8Bit(argv[3]);
    bool done = false;
    if (mode == "page")
        done = page(source, target);
    else if (mode == "template")
        done = big5Template(source, target);
    else if (mode == "lines")
        done = lines(source, target);
    else if (mode == "fields")
        done = fields(source, target);
    else
        fail("unknown mode " + mode);
    return done ? 0 : 1;
}
