#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport {

// One entry of a package made in a test. Names go in as given, hostile ones ("../x", "/x")
// included.
struct PackageEntry {
    enum class Kind { File, Folder, Symlink };
    QString name;
    QByteArray content; // a file's bytes, or a link's target
    Kind kind = Kind::File;
    bool executable = false; // a file that may be run once unpacked
};

enum class PackageFormat {
    Zip,           // names in UTF-8, marked as such where they are not plain ASCII
    ZipCp950Names, // as a Traditional-Chinese system makes it: names in CP950, unmarked
    SevenZip,
};

// Writes an archive of the entries, in their order. stub: bytes before the archive, as the program
// part of a self-extracting package. False when the file cannot be written.
bool writePackage(const QString& path, const QList<PackageEntry>& entries,
                  PackageFormat format = PackageFormat::Zip, const QByteArray& stub = {});

} // namespace testsupport
