// Stand-in for the analysis program, a separate product: reads and writes the registry store as
// that program would.
//   fake_engine get <key> <name>          prints the value's text
//   fake_engine set <key> <name> <text>   writes a text value
//   parsivo2 <tag>,<token>                answers one sentence, as the trainer starts it
// Answering, it follows fake_engine.txt in its own folder (name=value lines, UTF-8; every one may
// be left out):
//   reply=mistake|correct|silent|outside|symlink|same|missing|minus1   what it does (mistake)
//   errcode=<code>        the error code of a mistake (1101)
//   marked=<sentence>     the marked sentence of a mistake (the sentence, its first word between "*")
//   page=<html>           the body of the result page (a verdict in Chinese)
//   padding=<count>       that many characters of text at the start of the body (none)
//   padtext=<text>        what the padding repeats (a blank)
// and appends what it was given to fake_engine.log beside it: its argument, whether the launch
// token keeps the shared rule, and the sentence and question code it read.
#include "Cp950.h"
#include "RegistryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>

namespace {

const QString kKey = QStringLiteral("software\\Varmidor\\Parsivo");

QMap<QString, QString> readScript(const QString& folder) {
    QMap<QString, QString> script;
    QFile file(folder + "/fake_engine.txt");
    if (!file.open(QIODevice::ReadOnly))
        return script;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const qsizetype at = line.indexOf('=');
        if (at > 0)
            script.insert(line.left(at).trimmed(), line.mid(at + 1).trimmed());
    }
    return script;
}

// The rule the trainer and the analysis program share: six digits, the last two the product of the
// first two pairs, modulo 100.
bool keepsTokenRule(const QString& token) {
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    if (!sixDigits.match(token).hasMatch())
        return false;
    return token.left(2).toInt() * token.mid(2, 2).toInt() % 100 == token.right(2).toInt();
}

bool writePage(const QString& path, const QString& html) {
    QFile file(path);
    // Two filler bytes before the text, which the trainer's Big5 reader skips.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write("\r\n" + platform::cp950Encode(html)) >= 0;
}

QString defaultMarked(const QString& sentence) {
    const QStringList words = sentence.trimmed().split(' ');
    return "*" + words.first() + "*" + (words.size() > 1 ? " " + words.mid(1).join(' ') : QString());
}

int answer(const QString& argument, const QString& folder) {
    const platform::RegistryStore store;
    const auto read = [&store](const char* name) {
        platform::RegistryStore::Value value;
        store.readValue(kKey, QString::fromLatin1(name), value);
        return value.text;
    };
    const QString sentence = read("sentence");
    const QString token = argument.section(',', 1);
    {
        QFile log(folder + "/fake_engine.log");
        if (log.open(QIODevice::Append)) {
            QTextStream(&log) << "argument=" << argument
                              << "\ntoken=" << (keepsTokenRule(token) ? "valid" : "invalid")
                              << "\nsentence=" << sentence << "\nqcode=" << read("qcode") << "\n";
        }
    }

    const QMap<QString, QString> script = readScript(folder);
    const QString reply = script.value("reply", "mistake");
    if (reply == "silent")
        return 0;
    const bool mistake = reply != "correct";
    const QString errcode = script.value("errcode", "1101");
    const QString page = script.value(
        "page", mistake ? QString::fromUtf8("<p>句子有錯誤。</p><p><a id='list' href='cmd:errcode:") +
                              errcode + QString::fromUtf8("'>看看同類的犯錯句子</a></p>")
                        : QString::fromUtf8("<p>句子正確，做得好！</p>"));
    const qsizetype padding = script.value("padding").toLongLong();
    const QString padText = script.value("padtext").isEmpty() ? QString(' ') : script.value("padtext");
    const QString html = QString::fromUtf8("<html><head><meta http-equiv='Content-Type' content='text/html; "
                                           "charset=big5'></head><body>") +
                         padText.repeated(padding / padText.size() + 1).left(padding) + page +
                         "</body></html>";

    store.writeSz(kKey, "findMistake", mistake ? "1" : "0");
    store.writeSz(kKey, "errcode", mistake ? errcode : "0");
    if (mistake)
        store.writeSz(kKey, "sentence", script.value("marked", defaultMarked(sentence)));

    QString path = folder + "/result_" + token + ".htm";
    if (reply == "outside" || reply == "symlink") {
        const QString outside = QFileInfo(folder).absolutePath() + "/outside_" + token + ".htm";
        writePage(outside, html);
        path = outside;
        if (reply == "symlink") {
            path = folder + "/link_" + token + ".htm";
            QFile::link(outside, path);
        }
    } else if (reply == "same") {
        path = read("htm4kez");
    } else if (reply == "missing") {
        path = folder + "/missing_" + token + ".htm";
    } else if (reply == "minus1") {
        path = "-1";
    } else {
        writePage(path, html);
    }
    // The reply's values are in place before its path: the trainer reads them once the path changed.
    return store.writeSz(kKey, "htm4kez", path) == platform::RegistryStore::Success ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const platform::RegistryStore store;
    if (args.size() == 4 && args[1] == "get") {
        platform::RegistryStore::Value value;
        if (store.readValue(args[2], args[3], value) != platform::RegistryStore::Success)
            return 1;
        QTextStream(stdout) << value.text;
        return 0;
    }
    if (args.size() == 5 && args[1] == "set")
        return store.writeSz(args[2], args[3], args[4]) == platform::RegistryStore::Success ? 0 : 1;
    if (args.size() == 2 && args[1].contains(','))
        return answer(args[1], QFileInfo(args[0]).absolutePath());
    return 2;
}
