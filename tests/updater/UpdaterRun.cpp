/*
 * Builds the message boxes the updater tests expect and the small shell programs that stand in for
 * real ones, which tell of their start through a file the tests read back.
 */
#include "UpdaterRun.h"

#include <QRandomGenerator>

SystemBoxes::Box InfoBox(const QString& text) {
    return {kBoxTitle, text, QMessageBox::Information, true};
}

SystemBoxes::Box DownloadErrorBox(qint32 number, const QString& text) {
    return {"Error", "Err Number: " + QString::number(number) + "\nThe Bad Thing Was:\n" + text,
            QMessageBox::Warning, false};
}

QByteArray RandomBytes(int size) {
    QByteArray bytes(size, '\0');
    // Seeded with the size, so the same size gives the same bytes in each run.
    QRandomGenerator generator(size);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

QByteArray RecordingScript(const QString& report, const QString& firstLine, const QByteArray& prelude) {
    // Written under another name and then moved: Started() reads as soon as the report exists, and
    // could otherwise catch it half written.
    return "#!/bin/sh\n" + prelude +
           ("{ echo " + firstLine + "; pwd; printf '%s\\n' \"$@\"; } > '" + report + ".part' && mv '" +
            report + ".part' '" + report + "'\n")
               .toUtf8();
}

void WriteProgram(const QString& path, const QByteArray& script) {
    testsupport::writeFile(path, script);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList ReadLines(const QString& path) {
    return QString::fromUtf8(testsupport::readFile(path).value_or(QByteArray()))
        .split('\n', Qt::SkipEmptyParts);
}
