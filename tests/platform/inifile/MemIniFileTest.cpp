/*
 * Checks TMemIniFile against real files, and ChangeFileExt against a table of names. A typical
 * test puts raw bytes on disk with WriteAll, lets the TMemIniFile constructor load them, reads or
 * changes values in memory and calls UpdateFile to save. The outcome is judged either as raw bytes
 * through ReadAll, which shows line ends and encoding, or by loading the file into a second
 * TMemIniFile. The files live in the fixture's temporary folder, so the tests share no state.
 */
#include "platform/inifile/MemIniFile.h"
#include "platform/strings/CodePages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString &aFileName)
{
    QFile file(aFileName);
    // EXPECT, not ASSERT: the ASSERT macros return without a value, which does not compile in a
    // function that returns a QByteArray.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aFileName.toStdString();
    return file.readAll();
}

void WriteAll(const QString &aFileName, const QByteArray &aBytes)
{
    QFile file(aFileName);
    // A failed ASSERT leaves this helper but not the test that called it. The file is closed, and
    // so flushed, when it goes out of scope, before the caller loads it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(aBytes);
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder, which
// QTemporaryDir removes at the end.
class MemIniFileTest : public ::testing::Test
{
protected:
    QString Path(const QString &aName) const { return FDir.filePath(aName); }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(MemIniFileTest, ReadsWithThePlatformsLineRules)
{
    // The line ends are mixed on purpose: CR LF, a lone LF after "some value", a lone CR after the
    // quoted value, and none after the last line.
    WriteAll(Path("a.ini"), "orphan=dropped\r\n"
                            "; a comment\r\n"
                            "  [ Main ]  \r\n"
                            "  Key  =  some value  \n"
                            "Quoted=\"q\"\r"
                            "Bare line\r\n"
                            "Dup=first\r\n"
                            "dup=second\r\n"
                            "Hex=0x1F\r\n"
                            "Dollar=$10\r\n"
                            "NotNumber=12a\r\n"
                            "Empty=\r\n"
                            "[other]\r\n"
                            "k=v");
    TMemIniFile ini(Path("a.ini"));
    // Blanks around the brackets and inside them are dropped, so "  [ Main ]  " is listed as
    // "Main". The line ahead of the first header creates no section.
    EXPECT_EQ(ini.ReadSections(), QStringList({"Main", "other"}));
    EXPECT_EQ(ini.ReadString("MAIN", "key", "x"), "some value");
    // Quote marks stay part of the value. This also shows that the lone CR ended the line, or
    // "Bare line" would be in the value.
    EXPECT_EQ(ini.ReadString("main", "QUOTED", "x"), "\"q\"");
    // "Dup" and "dup" are the same key for a lookup, and the first line wins.
    EXPECT_EQ(ini.ReadString("main", "Dup", "x"), "first");
    // A key with nothing after the "=" exists, so its empty value is returned and not the default.
    EXPECT_EQ(ini.ReadString("main", "Empty", "x"), "");
    EXPECT_EQ(ini.ReadString("main", "orphan", "x"), "x");
    EXPECT_EQ(ini.ReadString("none", "k", "x"), "x");
    // Both hexadecimal spellings count as numbers: 0x1F is 31 and $10 is 16.
    EXPECT_EQ(ini.ReadInteger("main", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("main", "Dollar", 0), 16);
    // The whole text has to be a number: "12a" is not cut down to 12, the default 7 comes back as
    // it does for a missing key.
    EXPECT_EQ(ini.ReadInteger("main", "NotNumber", 7), 7);
    EXPECT_EQ(ini.ReadInteger("main", "Missing", 7), 7);
    // A bool is read as an integer: 31 is not zero, so true.
    EXPECT_TRUE(ini.ReadBool("main", "Hex", false));
    EXPECT_FALSE(ini.ReadBool("main", "NotNumber", false));
    // Names come in file order with both spellings of the duplicate. "Bare line" has no "=" and is
    // left out here, though ReadSectionValues still returns it.
    EXPECT_EQ(ini.ReadSection("main"),
              QStringList({"Key", "Quoted", "Dup", "dup", "Hex", "Dollar", "NotNumber", "Empty"}));
    EXPECT_TRUE(ini.ReadSectionValues("main").contains("Bare line"));
    EXPECT_EQ(ini.ReadString("other", "k", "x"), "v");
}

TEST_F(MemIniFileTest, WritesSectionsWithCrLfAndABlankLineAfterEach)
{
    TMemIniFile ini(Path("new.ini"));
    ini.WriteString("S", "A", "1");
    ini.WriteBool("S", "B", true);
    ini.WriteInteger("T", "C", -5);
    ini.WriteString("s", "a", "2"); // same key, other case: replaced in place
    ini.UpdateFile();
    // The replaced line takes the spelling of the last write ("a=2"), but the header keeps the one
    // it was created with, "[S]".
    EXPECT_EQ(ReadAll(Path("new.ini")), QByteArray("[S]\r\na=2\r\nB=1\r\n\r\n[T]\r\nC=-5\r\n\r\n"));
}

TEST_F(MemIniFileTest, SectionsAndKeysCanBeRemoved)
{
    TMemIniFile ini(QString{});
    ini.WriteString("Empty", "k", "v");
    ini.DeleteKey("empty", "K");
    EXPECT_FALSE(ini.SectionExists("Empty")); // no lines left: it does not exist any more
    ini.WriteString("Full", "k", "v");
    EXPECT_TRUE(ini.SectionExists("FULL"));
    EXPECT_TRUE(ini.ValueExists("full", "K"));
    ini.EraseSection("fULL");
    EXPECT_FALSE(ini.ValueExists("full", "k"));
    // The two removals differ: deleting the last key leaves the header, still listed here though
    // SectionExists denies it, while EraseSection takes the header too.
    EXPECT_EQ(ini.ReadSections(), QStringList({"Empty"}));
}

TEST_F(MemIniFileTest, RefusesTextsThatWouldBreakTheFileLines)
{
    TMemIniFile ini(Path("x.ini"));
    EXPECT_THROW(ini.WriteString("S", "K", "a\r\nb"), EIniFileException);
    // Saved as it stands, this value would come back as two lines, the second a key of its own.
    EXPECT_THROW(ini.WriteString("S", "K", "a\nInjected=1"), EIniFileException);
    // With "=" allowed in a key, the line "K=J=v" would be read back as key "K" with the value
    // "J=v".
    EXPECT_THROW(ini.WriteString("S", "K=J", "v"), EIniFileException);
    EXPECT_THROW(ini.WriteString("S\n[T]", "K", "v"), EIniFileException);
    // A refused write must leave nothing behind, not even an empty section.
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

TEST_F(MemIniFileTest, EncodingIsFoundAndKeptForWriting)
{
    const QString polish = QStringLiteral("Zażółć gęślą jaźń");
    struct Case
    {
        const char *Name;
        QByteArray Bytes;
        QByteArray Prefix; // what the rewritten file starts with
    };
    const QByteArray body = ("[S]\r\nK=" + polish + "\r\n").toUtf8();
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    // Builds both byte orders by hand, so the expected bytes do not depend on a converter. "ż" is
    // U+017C: 7C 01 in little-endian, 01 7C in big-endian.
    for (const QChar c : QString::fromUtf8(body)) {
        utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    // The UTF-16 prefixes hold a zero byte, so their length of 4 is given; without it the text
    // would end at the zero.
    const std::vector<Case> cases = {
        {"utf8-bom", QByteArray("\xEF\xBB\xBF") + body, QByteArray("\xEF\xBB\xBF[S]")},
        {"utf8-plain", body, QByteArray("[S]")},
        {"utf16le", utf16le, QByteArray("\xFF\xFE[\0", 4)},
        {"utf16be", utf16be, QByteArray("\xFE\xFF\0[", 4)},
        {"cp1250", EncodeCp1250(QString::fromUtf8(body)), QByteArray("[S]")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = Path(QString::fromLatin1(c.Name) + ".ini");
        WriteAll(file, c.Bytes);
        {
            TMemIniFile ini(file);
            EXPECT_EQ(ini.ReadString("S", "K", ""), polish);
            ini.WriteString("S", "L", "x");
            ini.UpdateFile();
        }
        const QByteArray written = ReadAll(file);
        EXPECT_TRUE(written.startsWith(c.Prefix));
        TMemIniFile again(file);
        EXPECT_EQ(again.ReadString("S", "K", ""), polish);
        EXPECT_EQ(again.ReadString("S", "L", ""), "x");
        EXPECT_EQ(again.FileFormat(), TMemIniFile(file).FileFormat());
    }
    // The Windows-1250 file is written back in Windows-1250, byte for byte what that system wrote.
    EXPECT_EQ(ReadAll(Path("cp1250.ini")), EncodeCp1250(QStringLiteral("[S]\r\nK=%1\r\nL=x\r\n\r\n").arg(polish)));
}

TEST_F(MemIniFileTest, NewFilesAreUtf8WithoutMarkAndNothingIsLostFromWindows1250Files)
{
    TMemIniFile fresh(Path("fresh.ini"));
    fresh.WriteString("S", "K", QStringLiteral("ąę"));
    fresh.UpdateFile();
    EXPECT_EQ(ReadAll(Path("fresh.ini")), QStringLiteral("[S]\r\nK=ąę\r\n\r\n").toUtf8());

    WriteAll(Path("old.ini"), EncodeCp1250(QStringLiteral("[S]\r\nK=żółw\r\n")));
    {
        TMemIniFile ini(Path("old.ini"));
        // One character outside the old encoding must not cost the file its other text. The test
        // asks that both values survive, not which encoding is then used.
        ini.WriteString("S", "Cyr", QStringLiteral("Жук")); // not in Windows-1250
        ini.UpdateFile();
    }
    TMemIniFile again(Path("old.ini"));
    EXPECT_EQ(again.ReadString("S", "K", ""), QStringLiteral("żółw"));
    EXPECT_EQ(again.ReadString("S", "Cyr", ""), QStringLiteral("Жук"));
}

TEST_F(MemIniFileTest, FileErrorsRaiseAndLeaveTheOldFile)
{
    QDir(FDir.path()).mkdir("adir.ini");
    EXPECT_THROW(TMemIniFile ini(Path("adir.ini")), EIniFileException);

    // A file that does not exist is no error for the constructor; the missing folder shows up when
    // UpdateFile tries to write.
    TMemIniFile missingFolder(Path("no/such/folder.ini"));
    missingFolder.WriteString("S", "K", "v");
    EXPECT_THROW(missingFolder.UpdateFile(), EIniFileException);

    WriteAll(Path("keep.ini"), "[S]\r\nK=old\r\n");
    TMemIniFile ini(Path("keep.ini"));
    ini.WriteString("S", "K", "new");
    QFile::remove(Path("keep.ini"));
    QDir(FDir.path()).mkdir("keep.ini"); // a folder in the way: the rename must fail
    EXPECT_THROW(ini.UpdateFile(), EIniFileException);
    EXPECT_TRUE(QFileInfo(Path("keep.ini")).isDir());
    // The two folders made above are not counted by QDir::Files, so an empty list means the failed
    // save cleaned up after itself.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList()); // no temporary file left
}

TEST(ChangeFileExt, ReplacesOnlyTheExtensionOfTheFileName)
{
    // The last dot counts, and it has to stand after the last "/" or "\": "/a.dir/params" gets an
    // extension added, its folder name is left alone.
    const std::vector<std::pair<QString, QString>> cases = {
        {"x.ini", "x.xni"},
        {"/a/b/settings.ini", "/a/b/settings.xni"},
        {"/a.dir/params", "/a.dir/params.xni"},
        {"params.xni", "params.xni"},
        {"a.b.c", "a.b.xni"},
        {"C:\\dir.x\\file", "C:\\dir.x\\file.xni"},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(ChangeFileExt(name, ".xni"), expected) << name.toStdString();
}
