// Unpacking the archive of a new version: layout and permissions kept, hostile entries refused
// before anything is written.
#include "shell/update/UpdateArchive.h"
#include "tests/update/support/TestZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds small zip archives in a temporary folder, unpacks them and checks what reached the disk.
// Paths are laid out as work/update.zip for the archive and work/new for the target, so there are
// two folder levels above the unpacked files inside the temporary root. A refusal must come as
// EUpdateArchiveError and leave the target empty; loops over several bad archives depend on that,
// since they reuse the same target without clearing it.
class UpdateArchive : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works without its folders.
    // The mkpath call makes both work and new.
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        ASSERT_TRUE(QDir(FRoot.path()).mkpath(QStringLiteral("work/new")));
    }
    QString Zip() const { return FRoot.filePath(QStringLiteral("work/update.zip")); }
    QString Target() const { return FRoot.filePath(QStringLiteral("work/new")); }
    // Lists the names directly under the root without descending. The System filter adds entries
    // such as pipes, which a plain listing leaves out.
    QStringList Everything() const
    {
        QStringList all;
        QDir root(FRoot.path());
        for (const QFileInfo &info : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            all.append(info.fileName());
        return all;
    }

    QTemporaryDir FRoot;
};

TEST_F(UpdateArchive, EntriesLandInTheirFoldersAndProgramsStayExecutable)
{
    // The folders lib/plugins and dokumenty have no entries of their own, so unpacking has to
    // create them from the file paths.
    ASSERT_TRUE(WriteTestZip(Zip(), {{QStringLiteral("Tessaria"), "program", S_IFREG | 0755},
                                     {QStringLiteral("lib/"), {}, S_IFDIR | 0755},
                                     {QStringLiteral("lib/plugins/a.so"), "plugin", S_IFREG | 0644},
                                     {QStringLiteral("dokumenty/żółw.txt"), "polski", S_IFREG | 0600},
                                     // Set-user-id bits never come out of an archive.
                                     {QStringLiteral("helper"), "h", S_IFREG | 04755}}));
    ExtractUpdateArchive(Zip(), Target());
    QFile program(Target() + QStringLiteral("/Tessaria"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), QByteArray("program"));
    EXPECT_TRUE(QFileInfo(program.fileName()).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(Target() + QStringLiteral("/lib/plugins/a.so")));
    EXPECT_TRUE(QFileInfo::exists(Target() + QStringLiteral("/dokumenty/żółw.txt")));
    // The word struct is needed because a function is also called stat; the empty braces zero the
    // fields.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(Target() + QStringLiteral("/helper")).constData(), &st), 0);
    // The mask 07777 keeps the set-user-id, set-group-id and sticky bits in the comparison. With
    // 0777 a surviving 04755 would also read as 0755 and pass.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_F(UpdateArchive, HostileEntriesRefuseTheWholeArchive)
{
    struct Case
    {
        const char *Name;
        TTestZipEntry Entry;
    };
    // From work/new, "../x" leads to work/x, and "lib/../../x" goes one folder down and two up to
    // the same place, although it begins harmlessly. The absolute path points into the root, where
    // a written file would appear beside work. The link's content is the path it points to.
    const Case cases[] = {
        {"a parent step", {QStringLiteral("../x"), "x", S_IFREG | 0644}},
        {"a parent step deeper down", {QStringLiteral("lib/../../x"), "x", S_IFREG | 0644}},
        {"an absolute path", {FRoot.filePath(QStringLiteral("abs")), "x", S_IFREG | 0644}},
        {"a backslash path", {QStringLiteral("..\\x"), "x", S_IFREG | 0644}},
        {"a link", {QStringLiteral("link"), FRoot.filePath(QStringLiteral("x")).toUtf8(), S_IFLNK | 0777}},
        {"a pipe", {QStringLiteral("pipe"), {}, S_IFIFO | 0644}},
    };
    for (const Case &c : cases) {
        // The harmless entry comes first: nothing of it may stay behind either.
        ASSERT_TRUE(WriteTestZip(Zip(), {{QStringLiteral("first.txt"), "first", S_IFREG | 0644}, c.Entry})) << c.Name;
        EXPECT_THROW(ExtractUpdateArchive(Zip(), Target()), EUpdateArchiveError) << c.Name;
        // Hidden entries count too, so a leftover whose name starts with a dot would also fail the
        // check.
        EXPECT_TRUE(QDir(Target()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << c.Name;
        EXPECT_EQ(Everything(), QStringList{QStringLiteral("work")}) << c.Name;
    }
}

TEST_F(UpdateArchive, ADeepOrLongPathIsRefusedBeforeAnyFolderIsMadeAndNamedShortly)
{
    QStringList deep;
    for (int i = 0; i < 600; ++i)
        deep.append(QStringLiteral("katalog"));
    // Two different excesses: 600 folders of 7 letters make a path of 4805 characters from short
    // names, while the other path has only 1506 characters but a single name of 1500.
    const QString tooDeep = deep.join(QLatin1Char('/')) + QStringLiteral("/x.txt");
    const QString tooLong = QString(1500, QLatin1Char('d')) + QStringLiteral("/x.txt");
    for (const QString &name : {tooDeep, tooLong}) {
        ASSERT_TRUE(WriteTestZip(
            Zip(), {{QStringLiteral("first/a.txt"), "first", S_IFREG | 0644}, {name, "x", S_IFREG | 0644}}));
        try {
            ExtractUpdateArchive(Zip(), Target());
            ADD_FAILURE() << "not refused";
        } catch (const EUpdateArchiveError &e) {
            // The names run to thousands of characters, so a message under 200 with an ellipsis
            // shows that the name was cut.
            EXPECT_LT(e.Message().size(), 200) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("…"))) << e.Message().toStdString();
        }
        EXPECT_TRUE(QDir(Target()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        EXPECT_EQ(Everything(), QStringList{QStringLiteral("work")});
    }
}

TEST_F(UpdateArchive, ADuplicateNameOrADamagedArchiveIsRefused)
{
    // The name "a" would have to be a file and a folder at once.
    ASSERT_TRUE(WriteTestZip(
        Zip(), {{QStringLiteral("a"), "1", S_IFREG | 0644}, {QStringLiteral("a/b"), "2", S_IFREG | 0644}}));
    EXPECT_THROW(ExtractUpdateArchive(Zip(), Target()), EUpdateArchiveError);
    EXPECT_TRUE(QDir(Target()).isEmpty());

    QFile damaged(Zip());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The first four bytes are the signature of a zip entry header, so looking at the start of the
    // file alone would not reveal the damage.
    damaged.write("PK\x03\x04 not really a zip");
    damaged.close();
    EXPECT_THROW(ExtractUpdateArchive(Zip(), Target()), EUpdateArchiveError);
}

TEST_F(UpdateArchive, ArchivesBeyondTheirLimitsAreRefusedWithNothingWritten)
{
    // Limits low enough for tiny archives to break them. Each case below is matched to the message
    // of one limit.
    TUpdateArchiveLimits small;
    small.MaxTotalBytes = 1000;
    small.MaxEntries = 3;
    small.MaxRatio = 20;
    small.RatioFromBytes = 100;
    // Bytes that do not pack smaller.
    QByteArray noise(600, '\0');
    // A fixed seed gives the same bytes on every run.
    QRandomGenerator random(7);
    for (char &c : noise)
        c = static_cast<char>(random.generate());
    QList<TTestZipEntry> many;
    for (int i = 0; i < 4; ++i)
        many.append({QStringLiteral("f%1").arg(i), "x", S_IFREG | 0644});
    struct Case
    {
        const char *Name;
        QList<TTestZipEntry> Entries;
        const char *Message;
    };
    // Four one-byte files break only the count of 3. One file of 1001 bytes is a single byte over
    // the total of 1000. Two files of 600 bytes each pass alone but make 1200 together, and their
    // noise keeps the packing ratio low. The 900 zeros stay under the total but above the 100
    // bytes set in RatioFromBytes, and pack far tighter than 20 to 1. The messages give the limit
    // in megabytes, so 1000 bytes reads as 0 MB.
    const Case cases[] = {
        {"too many entries", many, "Archiwum aktualizacji ma zbyt wiele pozycji (4, dozwolone 3)"},
        {"one entry too large",
         {{QStringLiteral("a"), QByteArray(1001, 'a'), S_IFREG | 0644}},
         "Archiwum aktualizacji jest zbyt duże po rozpakowaniu (dozwolone 0 MB)"},
        {"together too large",
         {{QStringLiteral("a"), noise, S_IFREG | 0644}, {QStringLiteral("b"), noise, S_IFREG | 0644}},
         "Archiwum aktualizacji jest zbyt duże po rozpakowaniu (dozwolone 0 MB)"},
        {"packed too tightly",
         {{QStringLiteral("zeros"), QByteArray(900, '\0'), S_IFREG | 0644}},
         "Archiwum aktualizacji jest podejrzanie silnie spakowane (pozycja zeros)"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(WriteTestZip(Zip(), c.Entries)) << c.Name;
        try {
            ExtractUpdateArchive(Zip(), Target(), small);
            ADD_FAILURE() << c.Name << ": not refused";
        } catch (const EUpdateArchiveError &e) {
            // Comparing the whole text shows which limit refused the archive, not merely that one
            // did.
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message)) << c.Name;
        }
        EXPECT_TRUE(QDir(Target()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << c.Name;
    }
    // Within the limits the same kinds of entries unpack.
    ASSERT_TRUE(WriteTestZip(Zip(), {{QStringLiteral("a"), QByteArray(600, 'a'), S_IFREG | 0644}}));
    // Only the ratio is relaxed. 600 bytes packed into at least one byte cannot exceed 600 to 1,
    // so 1000 always admits this file, while the size and count limits still apply.
    TUpdateArchiveLimits roomy = small;
    roomy.MaxRatio = 1000;
    EXPECT_NO_THROW(ExtractUpdateArchive(Zip(), Target(), roomy));
}

} // namespace
