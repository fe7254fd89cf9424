/*
 * Unpacks an update archive in two passes over the same entry list. ExtractUpdateArchive first has
 * CheckEntry turn each zip entry into a TEntry and CheckSizes fill in the declared sizes; only
 * then do MakeFolders and ExtractFile touch the disk, working from those TEntry values. The
 * declared sizes are not relied on alone: a byte budget shared by the files is counted down while
 * they are expanded. A refusal is an exception, and one raised during the second pass also empties
 * the target folder.
 */
#include "shell/update/UpdateArchive.h"

#include "platform/libraries/ZipLibrary.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TZipCloser
{
    // Discarding closes the archive without writing anything back, which suits one opened
    // read-only.
    void operator()(zip_t *aZip) const { Zip().zip_discard(aZip); }
};
struct TZipFileCloser
{
    void operator()(zip_file_t *aFile) const { Zip().zip_fclose(aFile); }
};

struct TEntry
{
    zip_uint64_t Index = 0;
    QString Name;
    bool Folder = false;
    // Stays in force when the archive carries no Unix permission bits for the entry.
    mode_t Mode = 0644;
    qint64 Size = 0; // expanded, as declared
};

[[noreturn]] void RefuseArchive(const QString &aWhy)
{
    throw EUpdateArchiveError(QStringLiteral("Nieprawidłowe archiwum aktualizacji: ") + aWhy);
}

// An entry's name as a message shows it: a long one by its beginning and its end.
QString ShortName(const QString &aName)
{
    constexpr qsizetype Shown = 80;
    if (aName.size() <= Shown)
        return aName;
    // A name of 200 characters is shown as its first 40, an ellipsis, its last 30 and "(200
    // znaków)".
    return aName.left(Shown / 2) + QStringLiteral("…") + aName.right(Shown / 2 - 10) +
           QStringLiteral(" (%1 znaków)").arg(aName.size());
}

// How deep and how long an entry's path may be: a program's layout is a few folders deep, and a
// path near the system's limit could be written but never removed again.
constexpr int MaxEntryDepth = 32;
// Measured on the UTF-8 bytes, not on characters, since file system limits count bytes.
constexpr qsizetype MaxEntryNameBytes = 1024;

// The entry's name and kind, or a refusal.
TEntry CheckEntry(zip_t *aZip, zip_uint64_t aIndex)
{
    TEntry entry;
    entry.Index = aIndex;
    const char *rawName = Zip().zip_get_name(aZip, aIndex, ZIP_FL_ENC_GUESS);
    if (!rawName)
        RefuseArchive(QStringLiteral("pozycja bez nazwy"));
    QString name = QString::fromUtf8(rawName);
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)))
        RefuseArchive(ShortName(name));
    // Slashes are counted before the trailing one of a folder is cut off, so a file may have 32
    // path components (31 slashes) and a folder written as "a/b/" one fewer.
    if (name.count(QLatin1Char('/')) >= MaxEntryDepth || std::strlen(rawName) > size_t(MaxEntryNameBytes))
        RefuseArchive(QStringLiteral("zbyt głęboka lub zbyt długa ścieżka %1").arg(ShortName(name)));
    entry.Folder = name.endsWith(QLatin1Char('/'));
    if (entry.Folder)
        name.chop(1);
    // Runs after the trailing slash is gone, so an empty part here means a doubled slash, as in
    // "a//b", or a name that was nothing but a slash.
    for (const QString &part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String("."))
            RefuseArchive(ShortName(QString::fromUtf8(rawName)));
    }
    entry.Name = name;

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (Zip().zip_file_get_external_attributes(aZip, aIndex, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        // For entries made on Unix the upper 16 bits of the attributes hold st_mode, file type and
        // permissions together.
        const mode_t mode = static_cast<mode_t>(attributes >> 16);
        const mode_t type = mode & S_IFMT;
        // The type bits can mark a folder whose name lacks the trailing slash. A type of 0 means
        // none was recorded, and the name alone decides.
        if (type == S_IFDIR)
            entry.Folder = true;
        else if (type != 0 && type != S_IFREG)
            RefuseArchive(ShortName(QString::fromUtf8(rawName)));
        // Write access for group and others is dropped and so are the set-id bits: 0777 becomes
        // 0755, 0664 becomes 0644, 0600 stays. With no permission bits at all the default is kept,
        // as 0 would make the file unreadable.
        if ((mode & 0777) != 0)
            entry.Mode = mode & 0755;
    }
    return entry;
}

void MakeFolders(const QString &aRoot, const QString &aRelative)
{
    QString current = aRoot;
    for (const QString &part : aRelative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        current += QLatin1Char('/') + part;
        const QByteArray path = QFile::encodeName(current);
        struct stat st
        {
        };
        // lstat does not follow links, so a link in the place of a folder is not accepted as one;
        // mkdir then fails on it and the archive is refused. Folders that already exist are fine,
        // so entries may name their parents in any order.
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        if (::mkdir(path.constData(), 0755) != 0)
            RefuseArchive(QStringLiteral("nie można utworzyć folderu ") + ShortName(aRelative));
    }
}

[[noreturn]] void TooLarge(const TUpdateArchiveLimits &aLimits)
{
    throw EUpdateArchiveError(QStringLiteral("Archiwum aktualizacji jest zbyt duże po rozpakowaniu (dozwolone %1 MB)")
                                  .arg(aLimits.MaxTotalBytes / (1024 * 1024)));
}

// The sizes the archive declares, checked against the limits before anything is written.
void CheckSizes(zip_t *aZip, std::vector<TEntry> &aEntries, const TUpdateArchiveLimits &aLimits)
{
    qint64 total = 0;
    for (TEntry &entry : aEntries) {
        zip_stat_t st;
        Zip().zip_stat_init(&st);
        if (Zip().zip_stat_index(aZip, entry.Index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            !(st.valid & ZIP_STAT_COMP_SIZE))
            RefuseArchive(entry.Name);
        // Compared while still unsigned, before the cast, so a huge declared size cannot turn
        // negative. As each size and the running total stay within the limit, the addition below
        // cannot overflow either.
        if (st.size > static_cast<zip_uint64_t>(aLimits.MaxTotalBytes))
            TooLarge(aLimits);
        entry.Size = static_cast<qint64>(st.size);
        total += entry.Size;
        if (total > aLimits.MaxTotalBytes)
            TooLarge(aLimits);
        // With the default limits 300 MB packed into 1 MB gives 300 and is refused, while an entry
        // of exactly 1 MB or less is exempt. The qMax avoids a division by zero for a packed size
        // of 0.
        if (entry.Size > aLimits.RatioFromBytes &&
            entry.Size / qMax<qint64>(1, static_cast<qint64>(st.comp_size)) > aLimits.MaxRatio)
            throw EUpdateArchiveError(
                QStringLiteral("Archiwum aktualizacji jest podejrzanie silnie spakowane (pozycja %1)").arg(entry.Name));
    }
}

// aBudget is the caller's and carries over from file to file, so the total limit holds for what is
// really expanded, not just for what was declared.
void ExtractFile(zip_t *aZip, const TEntry &aEntry, const QString &aFolder, qint64 &aBudget,
                 const TUpdateArchiveLimits &aLimits)
{
    const qsizetype slash = aEntry.Name.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        MakeFolders(aFolder, aEntry.Name.left(slash));
    std::unique_ptr<zip_file_t, TZipFileCloser> in(Zip().zip_fopen_index(aZip, aEntry.Index, 0));
    if (!in)
        RefuseArchive(aEntry.Name);
    const QByteArray target = QFile::encodeName(aFolder + QLatin1Char('/') + aEntry.Name);
    // O_EXCL: a name that occurs twice in the archive is refused, never written over.
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        RefuseArchive(aEntry.Name);
    char buffer[65536];
    bool ok = true;
    qint64 written = 0;
    for (;;) {
        const zip_int64_t n = Zip().zip_fread(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Never more than declared, never more than the whole archive may hold.
        written += n;
        aBudget -= n;
        if (written > aEntry.Size || aBudget < 0) {
            ::close(out);
            TooLarge(aLimits);
        }
        if (::write(out, buffer, static_cast<size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    // The file is created as 0600 and gets its final mode only once its content is complete.
    // fchmod also ignores the umask, which the mode given to open would not.
    ok = ok && ::fchmod(out, aEntry.Mode) == 0;
    ::close(out);
    if (!ok)
        RefuseArchive(aEntry.Name);
}

void EmptyFolder(const QString &aFolder)
{
    QDir folder(aFolder);
    for (const QFileInfo &info :
         folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // A link to a folder is removed as a link; going into it would delete files outside
        // aFolder.
        if (info.isDir() && !info.isSymLink())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
}

} // namespace

void ExtractUpdateArchive(const QString &aArchive, const QString &aFolder, const TUpdateArchiveLimits &aLimits)
{
    int error = 0;
    std::unique_ptr<zip_t, TZipCloser> zip(Zip().zip_open(QFile::encodeName(aArchive).constData(), ZIP_RDONLY, &error));
    if (!zip)
        RefuseArchive(QStringLiteral("nie można otworzyć pliku ") + aArchive);
    const zip_int64_t count = Zip().zip_get_num_entries(zip.get(), 0);
    if (count > aLimits.MaxEntries)
        throw EUpdateArchiveError(QStringLiteral("Archiwum aktualizacji ma zbyt wiele pozycji (%1, dozwolone %2)")
                                      .arg(count)
                                      .arg(aLimits.MaxEntries));
    std::vector<TEntry> entries;
    // All entries are checked outside the try block: a refusal up to here has written nothing, so
    // there is nothing to clean up.
    for (zip_int64_t i = 0; i < count; ++i)
        entries.push_back(CheckEntry(zip.get(), static_cast<zip_uint64_t>(i)));
    CheckSizes(zip.get(), entries, aLimits);
    qint64 budget = aLimits.MaxTotalBytes;
    try {
        for (const TEntry &entry : entries) {
            if (entry.Folder)
                MakeFolders(aFolder, entry.Name);
            else
                ExtractFile(zip.get(), entry, aFolder, budget, aLimits);
        }
    } catch (...) {
        // Removes whatever is in aFolder, not just what was unpacked, which is why the caller must
        // pass an empty folder. The exception then goes on unchanged.
        EmptyFolder(aFolder);
        throw;
    }
}
