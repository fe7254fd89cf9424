/*
 * Signs an update held in a folder or a zip archive, and verifies an unpacked folder against its
 * signed manifest. Both signing functions hash the files, write the manifest text, parse it back
 * with the reader's own rules and only then sign it, returning the parsed, sorted form.
 * VerifyUpdateFolder goes the other way: signature first, then a comparison in both directions
 * between the folder and the manifest.
 */
#include "shell/update/UpdateSigning.h"

#include "platform/libraries/ZipLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <memory>

#include <sys/stat.h>

namespace {

[[noreturn]] void RefuseSigning(const QString &aWhy)
{
    throw EUpdateManifestError(QStringLiteral("Nie można podpisać aktualizacji: ") + aWhy);
}

// Only these two modes are ever signed, whatever the source had: a file with 0775 goes out as
// 0755, which IsSafeUpdateMode accepts.
mode_t ReleaseMode(bool aExecutable)
{
    return aExecutable ? 0755 : 0644;
}

// Judges by content, an ELF header or a script's "#!" line, for archive entries that carry no Unix
// mode.
bool LooksExecutable(const QByteArray &aStart)
{
    return aStart.startsWith("\x7F"
                             "ELF") ||
           aStart.startsWith("#!");
}

bool IsOwnFile(const QString &aPath)
{
    return aPath == UpdateManifestFileName || aPath == UpdateSignatureFileName || aPath == UpdateLogFileName;
}

void WriteFile(const QString &aFileName, const QByteArray &aContent)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(aContent) != aContent.size() ||
        !file.flush())
        RefuseSigning(aFileName);
}

// Size and digest of a file, read in pieces.
bool HashFile(const QString &aFileName, qint64 &aSize, QByteArray &aDigest, qint64 aMaxBytes = -1)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TSha256 hash;
    aSize = 0;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        if (chunk.isEmpty())
            break;
        hash.Add(chunk.constData(), chunk.size());
        aSize += chunk.size();
        // Stops a file that outgrows its limit early: with a limit of 6, a large file is given up
        // after the first 64 KiB piece. aDigest is not set then, so callers must test the result
        // first.
        if (aMaxBytes >= 0 && aSize > aMaxBytes)
            return false;
    }
    aDigest = hash.Result();
    return true;
}

QByteArray ReadSmall(const QString &aFileName, qint64 aMaxBytes)
{
    QFile file(aFileName);
    // The size is tested before readAll, so an oversized file is never loaded. A missing file
    // gives the same message.
    if (!file.open(QIODevice::ReadOnly) || file.size() > aMaxBytes)
        throw EUpdateManifestError(QStringLiteral("Aktualizacja nie ma podpisanego manifestu"));
    return file.readAll();
}

// Every entry below aFolder that is not a folder (links included, which are not followed), as
// relative paths.
QStringList EntriesBelow(const QString &aFolder)
{
    const QDir root(QDir(aFolder).absolutePath());
    QStringList entries;
    // Hidden and System bring in dot files, broken links, sockets and the like, which would
    // otherwise go unnoticed by signing and verification.
    QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A link to a folder is listed so that IsPlainFile can refuse it. Real folders are left
        // out, so an empty one neither enters a manifest nor fails verification.
        if (!it.fileInfo().isDir() || it.fileInfo().isSymLink())
            entries.append(root.relativeFilePath(path));
    }
    return entries;
}

// A regular file, not a link to one.
bool IsPlainFile(const QString &aPath)
{
    const QFileInfo info(aPath);
    return !info.isSymLink() && info.isFile();
}

struct TZipDiscard
{
    void operator()(zip_t *aZip) const { Zip().zip_discard(aZip); }
};

} // namespace

TUpdateManifest SignUpdateFolder(const QString &aFolder, const QString &aVersion, const QByteArray &aPrivatePem)
{
    if (!IsValidUpdateVersion(aVersion))
        RefuseSigning(QStringLiteral("nieprawidłowa wersja ") + aVersion);
    TUpdateManifest manifest;
    manifest.Version = aVersion;
    const QDir root(QDir(aFolder).absolutePath());
    for (const QString &relative : EntriesBelow(aFolder)) {
        const QString path = root.filePath(relative);
        // Comes before the test for own names, so a link called "update.manifest" is refused
        // rather than written through later.
        if (!IsPlainFile(path))
            RefuseSigning(QStringLiteral("%1 nie jest zwykłym plikiem").arg(relative));
        // Lets a folder be signed again: the old manifest, signature and log do not become part of
        // the new manifest.
        if (IsOwnFile(relative))
            continue;
        qint64 size = 0;
        QByteArray digest;
        if (!HashFile(path, size, digest))
            RefuseSigning(relative);
        const bool executable =
            (QFileInfo(path).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)) != 0;
        manifest.Files.push_back({relative, size, digest, ReleaseMode(executable)});
    }
    const QByteArray text = WriteUpdateManifest(manifest);
    // Parsing before anything is written means a manifest the updater would refuse, for instance
    // one without files, leaves the folder as it was.
    const TUpdateManifest checked = ParseUpdateManifest(text);
    WriteFile(root.filePath(UpdateManifestFileName), text);
    WriteFile(root.filePath(UpdateSignatureFileName), SignUpdateManifest(text, aPrivatePem));
    return checked;
}

TUpdateManifest SignUpdateArchive(const QString &aArchive, const QString &aVersion, const QByteArray &aPrivatePem)
{
    if (!IsValidUpdateVersion(aVersion))
        RefuseSigning(QStringLiteral("nieprawidłowa wersja ") + aVersion);
    int error = 0;
    // Until zip_close succeeds, the archive on disk is untouched; every refusal below discards the
    // pending changes through the deleter.
    std::unique_ptr<zip_t, TZipDiscard> zip(Zip().zip_open(QFile::encodeName(aArchive).constData(), 0, &error));
    if (!zip)
        RefuseSigning(aArchive);
    TUpdateManifest manifest;
    manifest.Version = aVersion;
    const zip_int64_t count = Zip().zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const QString name = QString::fromUtf8(Zip().zip_get_name(zip.get(), index, ZIP_FL_ENC_GUESS));
        if (name.endsWith(QLatin1Char('/')) || IsOwnFile(name))
            continue;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        std::optional<mode_t> unixMode;
        // Archives made on Unix keep the file's st_mode in the upper 16 bits. 0x81ED0000 shifted
        // gives 0100755: a regular file with mode 0755. Zero there means no mode was recorded, and
        // the content decides instead.
        if (Zip().zip_file_get_external_attributes(zip.get(), index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && (attributes >> 16) != 0) {
            const auto mode = static_cast<mode_t>(attributes >> 16);
            if ((mode & S_IFMT) == S_IFDIR)
                continue;
            // Some archives store permissions without type bits; such an entry counts as a regular
            // file, while links and devices are refused.
            if ((mode & S_IFMT) != 0 && (mode & S_IFMT) != S_IFREG)
                RefuseSigning(QStringLiteral("%1 nie jest zwykłym plikiem").arg(name));
            unixMode = mode;
        }
        zip_file_t *file = Zip().zip_fopen_index(zip.get(), index, 0);
        if (!file)
            RefuseSigning(name);
        TSha256 hash;
        qint64 size = 0;
        QByteArray start;
        char buffer[1 << 16];
        zip_int64_t n = 0;
        while ((n = Zip().zip_fread(file, buffer, sizeof buffer)) > 0) {
            // Collects at least four bytes where the entry has them, even if the first reads are
            // shorter; that is enough for the ELF mark.
            if (start.size() < 4)
                start += QByteArray(buffer, static_cast<qsizetype>(qMin<zip_int64_t>(n, 4)));
            hash.Add(buffer, static_cast<qsizetype>(n));
            size += n;
        }
        Zip().zip_fclose(file);
        // zip_fread ends with 0 at the end of the data and a negative value on an error, so a
        // damaged entry is not signed with a partial digest.
        if (n < 0)
            RefuseSigning(name);
        const bool executable = unixMode ? (*unixMode & 0111) != 0 : LooksExecutable(start);
        manifest.Files.push_back({name, size, hash.Result(), ReleaseMode(executable)});
    }
    const QByteArray text = WriteUpdateManifest(manifest);
    const TUpdateManifest checked = ParseUpdateManifest(text);
    const QByteArray signature = SignUpdateManifest(text, aPrivatePem);
    // The sources must live until the archive is written.
    for (const auto &[name, content] :
         {std::pair{UpdateManifestFileName, &text}, {UpdateSignatureFileName, &signature}}) {
        zip_source_t *source =
            Zip().zip_source_buffer(zip.get(), content->constData(), static_cast<zip_uint64_t>(content->size()), 0);
        // Overwriting replaces the entries of an earlier signing, which the loop above left out of
        // the manifest.
        const zip_int64_t index = source ? Zip().zip_file_add(zip.get(), name.toUtf8().constData(), source,
                                                              ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                                         : -1;
        if (index < 0) {
            // The archive takes over a source only when adding succeeds; after a failure it must
            // be freed here.
            Zip().zip_source_free(source);
            RefuseSigning(aArchive);
        }
        Zip().zip_file_set_external_attributes(zip.get(), static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                               static_cast<zip_uint32_t>(S_IFREG | 0644) << 16);
    }
    if (Zip().zip_close(zip.get()) != 0)
        RefuseSigning(aArchive);
    // A successful zip_close has already freed the archive, so the deleter must not run on it.
    // After a failed close the handle is still live and gets discarded.
    zip.release();
    return checked;
}

TUpdateManifest VerifyUpdateFolder(const QString &aFolder, const QByteArray &aPublicPem, bool aApplyModes)
{
    const QDir root(QDir(aFolder).absolutePath());
    const TUpdateManifest manifest =
        VerifiedUpdateManifest(ReadSmall(root.filePath(UpdateManifestFileName), UpdateManifestMaxBytes),
                               ReadSmall(root.filePath(UpdateSignatureFileName), UpdateSignatureMaxBytes), aPublicPem);
    const auto mismatch = [](const QString &aPath) {
        return EUpdateManifestError(
            QStringLiteral("Plik aktualizacji %1 nie zgadza się z podpisanym manifestem").arg(aPath));
    };
    // This pass finds what the manifest does not list, including links; the next one finds listed
    // files that are missing or changed. Neither covers the other's case.
    for (const QString &relative : EntriesBelow(aFolder)) {
        if (relative == UpdateManifestFileName || relative == UpdateSignatureFileName)
            continue;
        if (!IsPlainFile(root.filePath(relative)) || !manifest.Find(relative))
            throw mismatch(relative);
    }
    for (const TManifestFile &file : manifest.Files) {
        const QString path = root.filePath(file.Path);
        qint64 size = 0;
        QByteArray digest;
        // The order matters: size and digest are meaningful only once HashFile has succeeded. The
        // signed size is its limit, and the separate size test catches shorter files.
        if (!IsPlainFile(path) || !HashFile(path, size, digest, file.Size) || size != file.Size ||
            digest != file.Sha256)
            throw mismatch(file.Path);
        // Modes are set file by file as each one matches, so a mismatch further on leaves the
        // earlier changes in place.
        if (aApplyModes && ::chmod(QFile::encodeName(path).constData(), file.Mode) != 0)
            throw mismatch(file.Path);
    }
    return manifest;
}

QString UpdatePublicKeyFile()
{
    // Only the path is chosen here; whether the file exists is not checked.
    const QString configured = qEnvironmentVariable("TESSARIA_UPDATE_PUBLIC_KEY");
    return configured.isEmpty() ? QStringLiteral("/etc/tessaria/update-key.pem") : configured;
}
