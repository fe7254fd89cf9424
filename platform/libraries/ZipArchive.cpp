/*
 * Reads a ZIP archive whole into memory, looks for a single entry, and writes a new archive, all
 * through the libzip table that Zip() returns. ReadZipEntries checks an entry's name and declared
 * size before reading its data and throws at the first breach, so the caller gets all entries or
 * none. WriteZipEntries builds the archive in a temporary file and then renames it over the
 * target. The two closers free libzip's handles when an exception leaves a function halfway.
 */
#include "platform/libraries/ZipArchive.h"

#include "platform/libraries/ZipLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

namespace {

struct TArchiveCloser
{
    // Discarding frees the handle without writing, which suits both a read-only archive and a
    // half-built one.
    void operator()(zip_t *aArchive) const { Zip().zip_discard(aArchive); }
};
using TArchive = std::unique_ptr<zip_t, TArchiveCloser>;

struct TFileCloser
{
    void operator()(zip_file_t *aFile) const { Zip().zip_fclose(aFile); }
};

[[noreturn]] void Refuse(const QString &aWhy)
{
    throw EZipArchiveError(aWhy);
}

// A name that stays inside the archive's own tree: relative, no "." or "..", no backslash or drive.
bool IsSafeEntryName(const QString &aName)
{
    if (aName.isEmpty() || aName.startsWith(u'/') || aName.contains(u'\\') || aName.contains(QChar(0)) ||
        (aName.size() > 1 && aName[1] == u':'))
        return false;
    // Whole parts are compared, so "a/../b" is refused while "a..b" passes. A directory entry such
    // as "dir/" passes too.
    const QStringList parts = aName.split(u'/');
    return !parts.contains(QStringLiteral("..")) && !parts.contains(QStringLiteral("."));
}

TArchive OpenArchive(const QString &aFileName)
{
    int code = 0;
    zip_t *opened = Zip().zip_open(QFile::encodeName(aFileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!opened) {
        zip_error_t error;
        Zip().zip_error_init_with_code(&error, code);
        // The text belongs to the error object, so it is copied before zip_error_fini, and Refuse
        // comes last because it throws.
        const QString text = QString::fromUtf8(Zip().zip_error_strerror(&error));
        Zip().zip_error_fini(&error);
        Refuse(QStringLiteral("nie można otworzyć archiwum (%1)").arg(text));
    }
    return TArchive(opened);
}

QString Shown(const QString &aName)
{
    // Names come from the archive, so their length in a message is capped.
    return aName.left(100);
}

} // namespace

std::vector<TZipEntry> ReadZipEntries(const QString &aFileName, const TZipLimits &aLimits)
{
    TArchive archive = OpenArchive(aFileName);
    const zip_int64_t count = Zip().zip_get_num_entries(archive.get(), 0);
    // Checked before reserve(), so that the archive's own count cannot set the size of the
    // allocation.
    if (count < 0 || count > aLimits.MaxEntries)
        Refuse(QStringLiteral("zbyt wiele plików w archiwum"));
    std::vector<TZipEntry> entries;
    entries.reserve(static_cast<size_t>(count));
    QSet<QString> seen;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        Zip().zip_stat_init(&stat);
        if (Zip().zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) < 0 ||
            !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE))
            Refuse(QStringLiteral("nieczytelny spis plików archiwum"));
        TZipEntry entry;
        entry.Name = QString::fromUtf8(stat.name);
        if (!IsSafeEntryName(entry.Name))
            Refuse(QStringLiteral("niedozwolona nazwa pliku w archiwum: %1").arg(Shown(entry.Name)));
        if (seen.contains(entry.Name))
            Refuse(QStringLiteral("powtórzona nazwa pliku w archiwum: %1").arg(Shown(entry.Name)));
        seen.insert(entry.Name);
        entry.Stored = (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE;
        // The unsigned comparison comes first: a huge size would turn negative in the cast below
        // and slip under the total. With a total limit of 100 and 70 bytes read, an entry of 40 is
        // refused and one of 30 accepted.
        if (stat.size > static_cast<zip_uint64_t>(aLimits.MaxEntrySize) ||
            total + static_cast<qint64>(stat.size) > aLimits.MaxTotalSize)
            Refuse(QStringLiteral("zbyt duży plik w archiwum: %1").arg(Shown(entry.Name)));
        const qint64 declared = static_cast<qint64>(stat.size);
        std::unique_ptr<zip_file_t, TFileCloser> file(
            Zip().zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
        if (!file)
            Refuse(QStringLiteral("nie można odczytać pliku %1 (%2)")
                       .arg(Shown(entry.Name), QString::fromUtf8(Zip().zip_strerror(archive.get()))));
        // One byte more than declared: a stream that goes on past its size is refused.
        entry.Data.resize(declared + 1);
        qint64 read = 0;
        // zip_fread may return less than asked. With 10 bytes declared the buffer has 11: a
        // matching stream stops at 10, a longer one fills 11, and a shorter one ends early; the
        // last two fail the comparison below.
        while (read < entry.Data.size()) {
            const zip_int64_t got = Zip().zip_fread(file.get(), entry.Data.data() + read,
                                                    static_cast<zip_uint64_t>(entry.Data.size() - read));
            if (got < 0)
                Refuse(QStringLiteral("nie można odczytać pliku %1").arg(Shown(entry.Name)));
            if (got == 0)
                break;
            read += got;
        }
        if (read != declared)
            Refuse(QStringLiteral("niezgodny rozmiar pliku %1").arg(Shown(entry.Name)));
        entry.Data.resize(read);
        total += read;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// False means either that the archive could not be opened or that it has no such entry; the two
// are not told apart.
bool ZipHasEntry(const QString &aFileName, const char *aName)
{
    int code = 0;
    zip_t *opened = Zip().zip_open(QFile::encodeName(aFileName).constData(), ZIP_RDONLY, &code);
    if (!opened)
        return false;
    const TArchive archive(opened);
    return Zip().zip_name_locate(archive.get(), aName, 0) >= 0;
}

void WriteZipEntries(const std::vector<TZipEntry> &aEntries, const QString &aTarget)
{
    const QFileInfo target(aTarget);
    const QString failed = QStringLiteral("Nie można zapisać pliku %1.").arg(aTarget);
    // Created in the target's own folder because rename() cannot move a file between file systems.
    // Until the end it removes itself if anything throws.
    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral(".writing-XXXXXX")));
    if (!temporary.open())
        throw EZipArchiveError(failed);
    // Closing keeps the file and its name; libzip opens it again by that name.
    temporary.close();
    int code = 0;
    zip_t *opened =
        Zip().zip_open(QFile::encodeName(temporary.fileName()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!opened)
        throw EZipArchiveError(failed);
    TArchive archive(opened);
    for (const TZipEntry &entry : aEntries) {
        // The final 0 leaves the buffer with the caller. libzip reads it only in zip_close, so
        // aEntries must stay unchanged until then.
        zip_source_t *source = Zip().zip_source_buffer(archive.get(), entry.Data.constData(),
                                                       static_cast<zip_uint64_t>(entry.Data.size()), 0);
        if (!source)
            throw EZipArchiveError(failed);
        const QByteArray name = entry.Name.toUtf8();
        const zip_int64_t index = Zip().zip_file_add(archive.get(), name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the source only on success; after a failure it is still ours
            // to free.
            Zip().zip_source_free(source);
            throw EZipArchiveError(failed);
        }
        Zip().zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index),
                                       entry.Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // Compression and writing happen here. If it fails, the handle remains open and TArchiveCloser
    // discards it.
    if (Zip().zip_close(archive.get()) < 0)
        throw EZipArchiveError(failed);
    // A successful zip_close has already freed the handle; without release() it would be freed
    // twice.
    archive.release();
    // The target is replaced in one step: nobody opens half a document.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(aTarget).constData()) != 0)
        throw EZipArchiveError(failed);
    // The file now bears the target's name, so nothing is left to remove under the temporary one.
    temporary.setAutoRemove(false);
}
