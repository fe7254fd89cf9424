/*
 * Packs files into zip archives and unpacks the first entry of one, through the libzip functions
 * reached by Zip(). ZipFile leads to ZipFiles and that to ZipFileList, which takes its compression
 * from the shared zipper rather than from a parameter; ZipFiles sets it for one call and puts it
 * back. An open archive is held by a pointer that discards it, so leaving early drops the pending
 * changes. Packing reports failure by its result, unpacking by EZipError.
 */
#include "core/print/VQZipUtil.h"

#include "core/print/PrintErrors.h"
#include "platform/libraries/ZipLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <optional>

namespace VQZipUtil {

namespace {

std::optional<TZipper> &Zipper()
{
    static std::optional<TZipper> zipper;
    return zipper;
}

std::optional<TUnZipper> &UnZipper()
{
    static std::optional<TUnZipper> unzipper;
    return unzipper;
}

zip_int32_t LibzipMethod(TCompressionMethod aMethod)
{
    switch (aMethod) {
    case TCompressionMethod::Stored:
        return ZIP_CM_STORE;
    case TCompressionMethod::Deflated:
        return ZIP_CM_DEFLATE;
    case TCompressionMethod::Best:
        // ZIP_CM_DEFAULT leaves the choice between deflating and storing to libzip.
        break;
    }
    return ZIP_CM_DEFAULT;
}

// The files a mask names: a plain path, or wildcards in the last part.
QStringList Expand(const QString &aMask)
{
    const QFileInfo info(aMask);
    // Only the last part is searched for wildcards. A plain path that is no file yields an empty
    // list, so packing passes over it without failing.
    if (!info.fileName().contains(QLatin1Char('*')) && !info.fileName().contains(QLatin1Char('?')))
        return info.isFile() ? QStringList{info.absoluteFilePath()} : QStringList{};
    QStringList files;
    const QDir dir = info.absoluteDir();
    // Sorted by name, which fixes the order in which new entries enter the archive.
    for (const QString &name : dir.entryList({info.fileName()}, QDir::Files, QDir::Name))
        files << dir.absoluteFilePath(name);
    return files;
}

struct TArchiveCloser
{
    // Discarding closes the archive without writing, so the file on disk stays as it was.
    void operator()(zip_t *aArchive) const { Zip().zip_discard(aArchive); }
};

QString ZipErrorText(int aCode)
{
    zip_error_t error;
    Zip().zip_error_init_with_code(&error, aCode);
    // Copied before zip_error_fini, because the text belongs to the error structure.
    const QString text = QString::fromUtf8(Zip().zip_error_strerror(&error));
    Zip().zip_error_fini(&error);
    return text;
}

// A stored name that stays inside the destination: no absolute path, drive or "..".
bool IsSafeName(const QString &aName)
{
    if (aName.isEmpty() || aName.startsWith(QLatin1Char('/')) || aName.startsWith(QLatin1Char('\\')) ||
        (aName.size() > 1 && aName[1] == QLatin1Char(':')))
        return false;
    // Backslashes count as separators too, so "a\..\b" is refused, while "a..b" passes because no
    // whole part equals "..". A name ending in a slash, which marks a folder, is refused as well.
    const QStringList parts = QString(aName).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral("..")) && !aName.endsWith(QLatin1Char('/'));
}

} // namespace

TZipper &GetZipper()
{
    if (!Zipper())
        Zipper().emplace();
    return *Zipper();
}

TUnZipper &GetUnZipper()
{
    if (!UnZipper())
        UnZipper().emplace();
    return *UnZipper();
}

void FreeZippers()
{
    // References handed out earlier by GetZipper or GetUnZipper end here. The next call builds a
    // new object with default settings.
    Zipper().reset();
    UnZipper().reset();
}

TCompressionMethod ToCompressionMethod(int aCompression)
{
    if (aCompression == 0)
        return TCompressionMethod::Stored;
    if (aCompression == 1)
        return TCompressionMethod::Deflated;
    return TCompressionMethod::Best;
}

bool ZipFileList(const QString &aArchive, const QStringList &aFiles, const QString &aComment)
{
    int code = 0;
    // ZIP_CREATE also opens an existing archive, whose other entries are kept.
    zip_t *opened = Zip().zip_open(QFile::encodeName(aArchive).constData(), ZIP_CREATE, &code);
    if (!opened)
        return false;
    std::unique_ptr<zip_t, TArchiveCloser> archive(opened);
    const zip_int32_t method = LibzipMethod(GetZipper().CompressionMethod);
    for (int line = 0; line < aFiles.size(); ++line) {
        for (const QString &file : Expand(aFiles[line])) {
            // Start 0 and length -1 mean the whole file. libzip reads the data only in zip_close,
            // so the file must still be there then.
            zip_source_t *source = Zip().zip_source_file(archive.get(), QFile::encodeName(file).constData(), 0, -1);
            if (!source)
                return false;
            // Drive, path and dots stripped: the bare name.
            const QByteArray name = QFileInfo(file).fileName().toUtf8();
            // Entries are matched by bare name: of two files called a.txt from different folders,
            // the later one replaces the earlier.
            const zip_int64_t index =
                Zip().zip_file_add(archive.get(), name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                // The archive owns the source only once zip_file_add succeeds; after a failure it
                // must be freed here.
                Zip().zip_source_free(source);
                return false;
            }
            if (Zip().zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), method, 0) < 0)
                return false;
            if (!aComment.isEmpty()) {
                const QByteArray comment = aComment.toUtf8();
                if (Zip().zip_file_set_comment(archive.get(), static_cast<zip_uint64_t>(index), comment.constData(),
                                               static_cast<zip_uint16_t>(comment.size()), ZIP_FL_ENC_UTF_8) < 0)
                    return false;
            }
        }
    }
    // Removes the comment of the archive as a whole; aComment goes to the single entries.
    Zip().zip_set_archive_comment(archive.get(), nullptr, 0);
    if (Zip().zip_close(archive.get()) < 0)
        return false;
    // A successful zip_close has freed the handle, so the pointer must let go of it. After a
    // failed close the handle is still alive and the pointer discards it.
    archive.release();
    return true;
}

bool ZipFiles(const QString &aArchive, const QStringList &aFiles, int aCompression, const QString &aComment)
{
    TZipper &zipper = GetZipper();
    const TCompressionMethod saved = zipper.CompressionMethod;
    zipper.CompressionMethod = ToCompressionMethod(aCompression);
    bool result = false;
    try {
        // Exceptions end here, so the saved compression method is restored on every path.
        result = ZipFileList(aArchive, aFiles, aComment);
    } catch (...) {
        result = false;
    }
    zipper.CompressionMethod = saved;
    return result;
}

bool ZipFile(const QString &aArchive, const QString &aFileName, int aCompression)
{
    return ZipFiles(aArchive, {aFileName}, aCompression, QString());
}

void UnzipFirstFile(const QString &aArchive, const QString &aDestDir, QString &aFileName, qint64 aMaxBytes)
{
    GetUnZipper();
    int code = 0;
    zip_t *opened = Zip().zip_open(QFile::encodeName(aArchive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!opened)
        throw EZipError(QStringLiteral("Nie można otworzyć archiwum %1: %2").arg(aArchive, ZipErrorText(code)));
    std::unique_ptr<zip_t, TArchiveCloser> archive(opened);
    // Leaves aFileName untouched when there is no entry.
    if (Zip().zip_get_num_entries(archive.get(), 0) <= 0)
        return;
    const char *stored = Zip().zip_get_name(archive.get(), 0, ZIP_FL_ENC_GUESS);
    // A null name becomes an empty one, which IsSafeName refuses.
    const QString name = QString::fromUtf8(stored ? stored : "");
    if (!IsSafeName(name))
        throw EZipError(QStringLiteral("Archiwum %1 zawiera niedozwoloną nazwę pliku: %2").arg(aArchive, name));
    // Set before extraction, so the caller has the name even when a later step raises.
    aFileName = name;
    const auto tooLarge = [&]() {
        return EZipError(QStringLiteral("Plik %1 w archiwum %2 jest większy niż %3 MB; nie został rozpakowany.")
                             .arg(name, aArchive)
                             .arg(aMaxBytes / (1024 * 1024)));
    };
    zip_stat_t stat;
    Zip().zip_stat_init(&stat);
    // An early refusal by the declared size, when the archive states one, before any folder or
    // file is made.
    if (Zip().zip_stat_index(archive.get(), 0, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > static_cast<zip_uint64_t>(aMaxBytes))
        throw tooLarge();
    zip_file_t *entry = Zip().zip_fopen_index(archive.get(), 0, 0);
    if (!entry)
        throw EZipError(QStringLiteral("Nie można odczytać archiwum %1: %2")
                            .arg(aArchive, QString::fromUtf8(Zip().zip_strerror(archive.get()))));
    QString dest = aDestDir;
    if (!dest.endsWith(QLatin1Char('/')))
        dest += QLatin1Char('/');
    const QString target = dest + name;
    // A stored name may hold folders, such as "a/b.txt", and these must exist before the file is
    // opened.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed
    // extraction keeps a file already there.
    QSaveFile out(target);
    bool ok = out.open(QIODevice::WriteOnly);
    char buffer[64 * 1024];
    zip_int64_t read = 0;
    qint64 written = 0;
    bool overflow = false;
    // Counted as inflated: the declared size of a hostile archive can lie.
    while (ok && (read = Zip().zip_fread(entry, buffer, sizeof buffer)) > 0) {
        written += read;
        // Checked before the write, so no more than aMaxBytes is written. With the default limit,
        // 2048 full buffers of 65536 bytes just fit and one byte more stops the loop.
        if (written > aMaxBytes) {
            overflow = true;
            break;
        }
        ok = out.write(buffer, read) == read;
    }
    // Nothing else closes the entry, so this comes before the throws below.
    Zip().zip_fclose(entry);
    if (overflow) {
        out.cancelWriting();
        throw tooLarge();
    }
    // Commit is reached only when all writes succeeded and the last read ended at zero rather than
    // with an error.
    if (!ok || read < 0 || !out.commit())
        throw EZipError(QStringLiteral("Nie można rozpakować pliku %1 z archiwum %2.").arg(name, aArchive));
}

} // namespace VQZipUtil
