#include "ArchiveUnpacker.h"

#include "Cp950.h"
#include "MoveIntoPlace.h"
#include "PumpUntil.h"
#include "Staging.h"
#include "Utf8Ctype.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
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

// Packages come from Traditional-Chinese systems: a name that is not UTF-8 is CP950. Names are
// kept as UTF-8, the file names of this system.
QByteArray utf8Name(const char* name) {
    const QByteArray raw(name);
    return raw.isValidUtf8() ? raw : cp950Decode(raw).toUtf8();
}

// The entry's names (its own, a link's target) as UTF-8.
void takeUtf8Names(archive_entry* entry) {
    archive_entry_copy_pathname(entry, utf8Name(archive_entry_pathname(entry)).constData());
    if (const char* hardlink = archive_entry_hardlink(entry))
        archive_entry_copy_hardlink(entry, utf8Name(hardlink).constData());
    if (const char* symlink = archive_entry_symlink(entry))
        archive_entry_copy_symlink(entry, utf8Name(symlink).constData());
}

UnpackResult failure(archive* a) {
    const char* text = archive_error_string(a);
    const int error = archive_errno(a);
    return {false, text ? QString::fromLocal8Bit(text) : QStringLiteral("unpacking failed"),
            error == ENOSPC || error == EDQUOT};
}

// The side that failed, or nullptr when the entry's data was copied whole. Writing counts only when
// it succeeded: libarchive reports a failed write to the disk (a full disk, say) as a mere warning.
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
        if (archive_write_data_block(out, block, size, offset) != ARCHIVE_OK)
            return out;
    }
}

// Unpacks what the opened reader holds; open is called on the configured reader.
template <typename Open> UnpackResult unpackFrom(const QString& folder, Open open) {
    // Names that the archive marks as UTF-8 (and 7z names) reach us as UTF-8 in any locale; the
    // others as their bytes.
    const Utf8Ctype utf8;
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
        takeUtf8Names(entry);
        if (!isAllowed(entry))
            return {false, "refused entry leading out of the folder: " +
                               QString::fromUtf8(archive_entry_pathname(entry))};
        archive_entry_copy_pathname(entry, (root + archive_entry_pathname(entry)).constData());
        if (const char* hardlink = archive_entry_hardlink(entry))
            archive_entry_copy_hardlink(entry, (root + hardlink).constData());
        if (archive_write_header(out.get(), entry) != ARCHIVE_OK)
            return failure(out.get());
        if (archive* failed = copyData(in.get(), out.get()))
            return failure(failed);
        if (archive_write_finish_entry(out.get()) != ARCHIVE_OK)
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

UnpackResult unpackArchiveDataWhole(const QByteArray& archiveBytes, const QString& folder,
                                    const std::function<bool(const QString&)>& beforeMove) {
    if (!QDir().mkpath(folder))
        return {false, "cannot create the folder " + folder};
    // What an unpacking killed before its end left here would otherwise stay for good.
    UnpackingFolder::removeLeftovers(folder);
    // Inside the folder, so that moving entries into place and aside is a rename on the same disk.
    const UnpackingFolder staging(folder);
    if (!staging.isValid())
        return {false, "cannot create a staging folder in " + folder};
    const QString unpacked = unpackedPart(staging.path());
    if (!QDir().mkpath(unpacked))
        return {false, "cannot create a staging folder in " + folder};
    UnpackResult result = unpackArchiveData(archiveBytes, unpacked);
    if (!result.complete)
        return result;
    if (beforeMove && !beforeMove(unpacked))
        return {false, "the unpacked files could not be prepared for " + folder};
    QString error;
    if (!moveIntoPlace(staging.path(), folder, &error))
        return {false, "cannot move the unpacked files into " + folder + ": " + error};
    return result;
}

} // namespace platform
