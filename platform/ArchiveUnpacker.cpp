#include "ArchiveUnpacker.h"

#include "PumpUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace platform {

namespace {

// libarchive's own guards, on top of the checks below: no "..", no write through a link on disk,
// files replaced by rename. Absolute names never reach the disk as such: every name is placed under
// the folder's absolute path (libarchive's guard against absolute names would refuse that path).
constexpr int kExtractFlags =
    ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SAFE_WRITES;

struct ReadFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteFree {
    void operator()(archive* a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReadFree>;
using Writer = std::unique_ptr<archive, WriteFree>;

QList<QByteArray> nameParts(const QByteArray& name) {
    QList<QByteArray> parts;
    for (const QByteArray& part : name.split('/'))
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    return parts;
}

// A name in the archive that stays under the folder: relative and without "..".
bool isInsideName(const QByteArray& name) {
    return !name.isEmpty() && !name.startsWith('/') && !nameParts(name).contains("..");
}

// A link target that stays under the folder, resolved from the link's own folder: relative, with
// its ".." parts only in front and climbing no higher than the folder. A ".." after a named part is
// refused, because that named part may itself be a link.
bool isInsideLinkTarget(const QByteArray& linkName, const QByteArray& target) {
    if (target.isEmpty() || target.startsWith('/'))
        return false;
    qsizetype depth = nameParts(linkName).size() - 1;
    bool named = false;
    for (const QByteArray& part : nameParts(target)) {
        if (part != "..")
            named = true;
        else if (named || --depth < 0)
            return false;
    }
    return true;
}

bool isAllowed(archive_entry* entry) {
    const QByteArray name = archive_entry_pathname(entry);
    if (!isInsideName(name))
        return false;
    if (const char* hardlink = archive_entry_hardlink(entry))
        return isInsideName(hardlink);
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
        return true;
    case AE_IFLNK:
        return isInsideLinkTarget(name, archive_entry_symlink(entry));
    default:
        return false;
    }
}

UnpackResult failure(archive* a) {
    const char* text = archive_error_string(a);
    return {false, text ? QString::fromLocal8Bit(text) : QStringLiteral("unpacking failed")};
}

// The side that failed, or nullptr when the entry's data was copied whole.
archive* copyData(archive* in, archive* out) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = archive_read_data_block(in, &block, &size, &offset);
        if (r == ARCHIVE_EOF)
            return nullptr;
        if (r < ARCHIVE_WARN)
            return in;
        if (archive_write_data_block(out, block, size, offset) < ARCHIVE_WARN)
            return out;
    }
}

// Unpacks what the opened reader holds; open is called on the configured reader.
template <typename Open> UnpackResult unpackFrom(const QString& folder, Open open) {
    if (!QDir().mkpath(folder))
        return {false, "cannot create the folder " + folder};
    // Without links in the folder's own path, libarchive's link guard only sees what lies inside.
    const QByteArray root = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';

    const Reader in(archive_read_new());
    archive_read_support_format_zip(in.get());
    archive_read_support_format_7zip(in.get());
    const Writer out(archive_write_disk_new());
    archive_write_disk_set_options(out.get(), kExtractFlags);

    if (open(in.get()) != ARCHIVE_OK)
        return failure(in.get());
    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN)
            return failure(in.get());
        if (!isAllowed(entry))
            return {false, "refused entry leading out of the folder: " +
                               QString::fromLocal8Bit(archive_entry_pathname(entry))};
        archive_entry_copy_pathname(entry, (root + archive_entry_pathname(entry)).constData());
        if (const char* hardlink = archive_entry_hardlink(entry))
            archive_entry_copy_hardlink(entry, (root + hardlink).constData());
        if (archive_write_header(out.get(), entry) < ARCHIVE_WARN)
            return failure(out.get());
        if (archive* failed = copyData(in.get(), out.get()))
            return failure(failed);
        if (archive_write_finish_entry(out.get()) < ARCHIVE_WARN)
            return failure(out.get());
        pumpPending();
    }
    if (archive_write_close(out.get()) != ARCHIVE_OK)
        return failure(out.get());
    return {true, {}};
}

} // namespace

UnpackResult unpackArchive(const QString& archivePath, const QString& folder) {
    const QByteArray name = QFile::encodeName(archivePath);
    return unpackFrom(
        folder, [&name](archive* in) { return archive_read_open_filename(in, name.constData(), 64 * 1024); });
}

UnpackResult unpackArchiveData(const QByteArray& archiveBytes, const QString& folder) {
    return unpackFrom(folder, [&archiveBytes](archive* in) {
        return archive_read_open_memory(in, archiveBytes.constData(),
                                        static_cast<size_t>(archiveBytes.size()));
    });
}

} // namespace platform
