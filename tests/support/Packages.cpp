/*
 * Builds a small archive with libarchive, written through the descriptor of a QFile that already
 * holds the stub bytes. One success flag runs through the open, each entry and the close, so a
 * single failure makes the whole result false.
 */
#include "Packages.h"

#include "Utf8Ctype.h"

#include <QFile>
#include <archive.h>
#include <archive_entry.h>

namespace testsupport {

namespace {

bool writeEntry(archive* a, const PackageEntry& entry) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname_utf8(e, entry.name.toUtf8().constData());
    switch (entry.kind) {
    case PackageEntry::Kind::File:
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, entry.executable ? 0755 : 0644);
        // The size goes into the header, so it must be set before the header is written;
        // libarchive takes no more data than it announces.
        archive_entry_set_size(e, entry.content.size());
        break;
    case PackageEntry::Kind::Folder:
        archive_entry_set_filetype(e, AE_IFDIR);
        archive_entry_set_perm(e, 0755);
        break;
    case PackageEntry::Kind::Symlink:
        archive_entry_set_filetype(e, AE_IFLNK);
        archive_entry_set_perm(e, 0777);
        archive_entry_set_symlink_utf8(e, entry.content.constData());
        break;
    }
    // Only ARCHIVE_OK passes: a mere warning from libarchive fails the package too.
    bool ok = archive_write_header(a, e) == ARCHIVE_OK;
    if (ok && entry.kind == PackageEntry::Kind::File)
        ok = archive_write_data(a, entry.content.constData(), entry.content.size()) == entry.content.size();
    archive_entry_free(e);
    return ok;
}

} // namespace

bool writePackage(const QString& path, const QList<PackageEntry>& entries, PackageFormat format,
                  const QByteArray& stub) {
    QFile file(path);
    // libarchive writes to the raw descriptor, past QFile's buffer. Without the flush the stub
    // could land after the archive's first bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(stub) != stub.size() ||
        !file.flush())
        return false;
    // Names are given in UTF-8: the package is the same in any locale the tests run in.
    const platform::Utf8Ctype utf8;
    archive* a = archive_write_new();
    if (format == PackageFormat::SevenZip)
        archive_write_set_format_7zip(a);
    else
        archive_write_set_format_zip(a);
    if (format == PackageFormat::ZipCp950Names)
        archive_write_set_format_option(a, "zip", "hdrcharset", "CP950");
    bool ok = archive_write_open_fd(a, file.handle()) == ARCHIVE_OK;
    for (const PackageEntry& entry : entries)
        ok = ok && writeEntry(a, entry);
    // Closing writes the archive's closing records, so its result counts. It stands before && so
    // that it runs even after an entry has failed.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

} // namespace testsupport
