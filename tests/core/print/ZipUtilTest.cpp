/*
 * Checks packing files into ZIP archives and unpacking the first entry. Test files live in a
 * temporary directory, and the results are read back through libzip directly, so VQZipUtil is not
 * judged by its own reader. Packing reports failure by its result, while unpacking raises
 * EZipError. The later tests feed the unpacker hostile input: names that lead out of the target
 * directory and entries that grow past a size limit.
 */
#include "core/print/PrintErrors.h"
#include "core/print/VQZipUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

#include <zip.h>

namespace {

// Creates missing parent directories, so names such as "in/first.fp3" work. The file is closed
// when the function returns, so its bytes are on disk before the caller packs or opens it.
QString Write(const QTemporaryDir &aDir, const QString &aName, const QByteArray &aBytes)
{
    const QString path = aDir.filePath(aName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
    return path;
}

struct TEntry
{
    QString Name;
    zip_uint16_t Method = 0;
    QString Comment;
};

// An archive that cannot be opened gives the same empty list as one without entries, so callers
// that expect entries must check the count before indexing.
std::vector<TEntry> Entries(const QString &aArchive)
{
    std::vector<TEntry> entries;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(aArchive).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, i, 0, &stat);
        zip_uint32_t length = 0;
        // An entry without a comment gives a null pointer and length 0, which becomes an empty
        // string.
        const char *comment = zip_file_get_comment(archive, i, &length, 0);
        entries.push_back({QString::fromUtf8(stat.name), stat.comp_method, QString::fromUtf8(comment, length)});
    }
    // Closes without writing anything back. The names and comments point into memory owned by the
    // archive, so they have to be copied into the entries before this call.
    zip_discard(archive);
    return entries;
}

TEST(VQZipUtil, StoredDeflatedAndBareNames)
{
    QTemporaryDir dir;
    // The file lies in a subdirectory so that the bare entry name below shows the path being
    // dropped. Its 20000 equal bytes compress well, so deflating pays off.
    const QString file = Write(dir, QStringLiteral("sub/Preview_CARD.fp3"), QByteArray(20000, 'a'));
    struct TCase
    {
        int Compression;
        zip_uint16_t Method;
    };
    // Levels 1 and 2 both appear as deflate in the archive, so this table cannot tell them apart;
    // it separates them from level 0, which stores.
    for (const TCase c : {TCase{0, ZIP_CM_STORE}, TCase{1, ZIP_CM_DEFLATE}, TCase{2, ZIP_CM_DEFLATE}}) {
        SCOPED_TRACE(c.Compression);
        // GetZipper hands out one shared object. Setting it to Stored before each call means that
        // levels 1 and 2 would leave a visible trace if ZipFile did not restore the setting.
        VQZipUtil::GetZipper().CompressionMethod = VQZipUtil::TCompressionMethod::Stored;
        const QString archive = dir.filePath(QStringLiteral("copy%1.zip").arg(c.Compression));
        ASSERT_TRUE(VQZipUtil::ZipFile(archive, file, c.Compression));
        EXPECT_EQ(VQZipUtil::GetZipper().CompressionMethod, VQZipUtil::TCompressionMethod::Stored)
            << "the zipper's own setting comes back";
        const std::vector<TEntry> entries = Entries(archive);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].Name, QStringLiteral("Preview_CARD.fp3"));
        EXPECT_EQ(entries[0].Method, c.Method);
    }
    // A number beyond the known levels becomes the strongest one instead of an error.
    EXPECT_EQ(VQZipUtil::ToCompressionMethod(7), VQZipUtil::TCompressionMethod::Best);
    // Packing never raises.
    EXPECT_FALSE(VQZipUtil::ZipFile(dir.filePath(QStringLiteral("nowhere/x/y.zip")), file, 1));
    // Accepts two outcomes for a missing source file: a false result, or true with no entry
    // written. It fails only when success is reported and the archive holds something.
    EXPECT_FALSE(VQZipUtil::ZipFile(dir.filePath(QStringLiteral("z.zip")), dir.filePath(QStringLiteral("brak")), 1) &&
                 !Entries(dir.filePath(QStringLiteral("z.zip"))).empty());
}

TEST(VQZipUtil, MasksAndCommentsInOrder)
{
    QTemporaryDir dir;
    Write(dir, QStringLiteral("a1.txt"), "1");
    Write(dir, QStringLiteral("a2.txt"), "2");
    const QString b = Write(dir, QStringLiteral("b.bin"), "3");
    const QString archive = dir.filePath(QStringLiteral("m.zip"));
    // The mask expands in place, so a1 and a2 come before b.bin, which follows it in the list. The
    // comment text is attached to the entries, as the last one shows.
    ASSERT_TRUE(VQZipUtil::ZipFiles(archive, {dir.filePath(QStringLiteral("a*.txt")), b}, 1, QStringLiteral("kopia")));
    const std::vector<TEntry> entries = Entries(archive);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, QStringLiteral("a1.txt"));
    EXPECT_EQ(entries[2].Name, QStringLiteral("b.bin"));
    EXPECT_EQ(entries[2].Comment, QStringLiteral("kopia"));
}

TEST(VQZipUtil, UnzipsOnlyTheFirstFileAndRefusesEscapingNames)
{
    QTemporaryDir dir;
    const QString first = Write(dir, QStringLiteral("in/first.fp3"), "<preparedreport/>");
    const QString second = Write(dir, QStringLiteral("in/second.fp3"), "drugi");
    const QString archive = dir.filePath(QStringLiteral("two.zip"));
    ASSERT_TRUE(VQZipUtil::ZipFiles(archive, {first, second}, 1, QString()));
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    QString name;
    VQZipUtil::UnzipFirstFile(archive, out, name);
    EXPECT_EQ(name, QStringLiteral("first.fp3"));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/first.fp3")));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/second.fp3")));

    // An empty archive extracts nothing; a missing or damaged one raises.
    const QString empty = dir.filePath(QStringLiteral("empty.zip"));
    // The end record alone: 4 signature bytes and 18 zeros make 22 bytes, the smallest valid
    // archive, with an entry count of zero.
    Write(dir, QStringLiteral("empty.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    // The name still holds first.fp3 from the previous call; without clearing it, the check below
    // could not show that nothing was extracted.
    name.clear();
    VQZipUtil::UnzipFirstFile(empty, out, name);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_THROW(VQZipUtil::UnzipFirstFile(dir.filePath(QStringLiteral("brak.zip")), out, name), EZipError);
    Write(dir, QStringLiteral("bad.zip"), "not a zip at all");
    EXPECT_THROW(VQZipUtil::UnzipFirstFile(dir.filePath(QStringLiteral("bad.zip")), out, name), EZipError);

    // Four ways out of the target directory: a step up, an absolute path, steps up hidden behind a
    // subdirectory, and a Windows drive with a backslash.
    for (const char *evil : {"../evil.txt", "/tmp/evil.txt", "a/../../evil.txt", "C:\\evil.txt"}) {
        SCOPED_TRACE(evil);
        const QString slip = dir.filePath(QStringLiteral("slip.zip"));
        // ZIP_CREATE opens an existing archive and adds to it. Without the removal, the previous
        // name would stay the first entry and the new one would never be tried.
        QFile::remove(slip);
        int code = 0;
        zip_t *z = zip_open(QFile::encodeName(slip).constData(), ZIP_CREATE, &code);
        ASSERT_NE(z, nullptr);
        // The final 0 leaves the buffer with the caller. libzip reads it when the archive is
        // closed, so the data must live until then, which a literal does.
        zip_source_t *source = zip_source_buffer(z, "x", 1, 0);
        ASSERT_GE(zip_file_add(z, evil, source, 0), 0);
        ASSERT_EQ(zip_close(z), 0);
        EXPECT_THROW(VQZipUtil::UnzipFirstFile(slip, out, name), EZipError);
    }
    // Both "../evil.txt" and "a/../../evil.txt" resolve to this place, one level above the target
    // directory.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("evil.txt"))));
}

TEST(VQZipUtil, AnEntryThatInflatesPastTheLimitLeavesNothingBehind)
{
    QTemporaryDir dir;
    // Three megabytes of zeros deflate to a few kilobytes.
    const QString big = Write(dir, QStringLiteral("in/bomba.fp3"), QByteArray(3 * 1024 * 1024, '\0'));
    const QString archive = dir.filePath(QStringLiteral("bomba.zip"));
    ASSERT_TRUE(VQZipUtil::ZipFile(archive, big, 1));
    // The archive is far smaller than the limit of one megabyte, so the refusals below cannot come
    // from its own size.
    ASSERT_LT(QFileInfo(archive).size(), 64 * 1024);
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const qint64 limit = 1024 * 1024;

    // Refused by its declared size, and by what it inflates to when the headers claim less.
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray lying = file.readAll();
    file.close();
    // Overwrites a four-byte size field, counted from the first occurrence of the header's
    // signature. The archive has one entry, so the first match is the right one.
    const auto patchSize = [&lying](const QByteArray &aSignature, int aOffset) {
        const qsizetype at = lying.indexOf(aSignature);
        ASSERT_GE(at, 0);
        const quint32 small = 100;
        memcpy(lying.data() + at + aOffset, &small, sizeof small);
    };
    // The uncompressed size stands at offset 22 of the local header and 24 of the central one.
    // Both are set to 100 so that they agree with each other, while the data still inflates to
    // 3145728 bytes.
    patchSize(QByteArray("PK\x03\x04", 4), 22);
    patchSize(QByteArray("PK\x01\x02", 4), 24);
    const QString liar = Write(dir, QStringLiteral("klamca.zip"), lying);

    for (const QString &source : {archive, liar}) {
        SCOPED_TRACE(source.toStdString());
        QString name;
        EXPECT_THROW(VQZipUtil::UnzipFirstFile(source, out, name, limit), EZipError);
        // Hidden files are listed too, so a partly written or temporary file left after the error
        // would be noticed.
        EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    QString name;
    VQZipUtil::UnzipFirstFile(archive, out, name);
    EXPECT_EQ(QFileInfo(out + QStringLiteral("/bomba.fp3")).size(), 3 * 1024 * 1024) << "within the default limit";
}

} // namespace
