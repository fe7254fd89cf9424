/*
 * Checks the scrambling of INI text, the files that TXniFile reads and writes, and the
 * StringReplaceEx helper. The free functions above the fixture build and decode whole files on
 * their own: text is scrambled by character position, line breaks then become escapes, and a CR LF
 * closes the file; reading undoes these steps in reverse. Tests feed such bytes to TXniFile,
 * change values, call UpdateFile, and compare the bytes on disk or a second read. The fixture
 * supplies a temporary directory for these files.
 */
#include "core/util/StrUtilsEx.h"
#include "core/util/VQCipher.h"
#include "core/config/XniFile.h"
#include "platform/strings/StringList.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace {

// The scrambler written a second time, straight from the file format's rule and independently of
// the program's code, so that files are checked against the format rather than against themselves.
std::u16string ReferenceXor(const std::u16string &aText, const std::u16string &aKey)
{
    std::u16string out;
    for (size_t i = 0; i < aText.size(); ++i) {
        const unsigned c = aText[i];
        // The key repeats, and just the low byte of its characters counts: U+0141 acts as 0x41.
        // Unless the text is empty the key must not be, because the index is taken modulo its
        // length.
        const unsigned k = aKey[i % aKey.size()] & 0xFFu;
        unsigned mask = 0;
        // The masks keep a character in its own block: five bits change from 0x20, six from 0x40,
        // seven from 0x20AC, and control characters pass unchanged. '[' (0x5B) under key byte 0x37
        // gives 0x6C, 'l'. A second pass restores the text as long as the result falls under the
        // same mask.
        if (c >= 0x20AC)
            mask = k & 0x7F;
        else if (c >= 0x40)
            mask = k & 0x3F;
        else if (c >= 0x20)
            mask = k & 0x1F;
        out.push_back(char16_t(c ^ mask));
    }
    return out;
}

std::u16string ReplaceAll(std::u16string aText, const std::u16string &aFrom, const std::u16string &aTo)
{
    // The search resumes behind the inserted text, so a replacement that contains aFrom is not
    // replaced again. aFrom must not be empty, or the loop would not end.
    for (size_t p = aText.find(aFrom); p != std::u16string::npos; p = aText.find(aFrom, p + aTo.size()))
        aText.replace(p, aFrom.size(), aTo);
    return aText;
}

const std::u16string RefKey = u"7mkp#TRV5hbn&QWE";

// A whole ".xni" file as another implementation writes it: UTF-8 without a mark.
QByteArray ReferenceXniFile(const std::u16string &aIniText)
{
    // Scrambling has to come before escaping: CR and LF pass through it unchanged, and the escapes
    // go into the file unscrambled. The other order would scramble the escapes and shift the
    // characters behind them to other key positions.
    std::u16string s = ReferenceXor(aIniText, RefKey);
    s = ReplaceAll(s, u"\n", u"/#000A#/");
    s = ReplaceAll(s, u"\r", u"/#000D#/");
    return QString::fromStdU16String(s + u"\r\n").toUtf8();
}

std::u16string ReferenceReadXniFile(const QByteArray &aBytes)
{
    QByteArray bytes = aBytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    std::u16string s = QString::fromUtf8(bytes).toStdU16String();
    EXPECT_TRUE(s.size() >= 2 && s.substr(s.size() - 2) == u"\r\n");
    s.resize(s.size() - 2);
    EXPECT_EQ(s.find(u'\r'), std::u16string::npos);
    EXPECT_EQ(s.find(u'\n'), std::u16string::npos);
    // An eight-character escape stands for one key position, so the escapes must shrink back to
    // single characters before the XOR runs.
    s = ReplaceAll(s, u"/#000A#/", u"\n");
    s = ReplaceAll(s, u"/#000D#/", u"\r");
    return ReferenceXor(s, RefKey);
}

QByteArray ReadAll(const QString &aFileName)
{
    QFile file(aFileName);
    // Fatal gtest assertions need a function returning void, so a failed open is recorded here and
    // the caller gets an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void WriteAll(const QString &aFileName, const QByteArray &aBytes)
{
    QFile file(aFileName);
    // A failure leaves this helper but not the calling test, which goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(aBytes);
}

// gtest builds a new fixture object for each test, so tests do not see one another's files, and
// the directory is removed together with FDir.
class XniFileTest : public ::testing::Test
{
protected:
    QString Path(const QString &aName) const { return FDir.filePath(aName); }
    QTemporaryDir FDir;
};

} // namespace

TEST(VQCipher, KnownVectors)
{
    const QString key = XniFileKey();
    EXPECT_EQ(ScrambleText("[Connection]", key), QStringLiteral("lnD^Mqqb\\GLs"));
    EXPECT_EQ(ScrambleText(QStringLiteral("ą"), key), QString(QChar(0x0132)));
    // U+2080 lies below 0x20AC, so at key position 1 (byte 0x6D) six bits apply: 0x2080 ^ 0x2D =
    // 0x20AD. That result is past the limit, so unscrambling applies seven bits: 0x20AD ^ 0x6D =
    // 0x20C0, a different character.
    const QString notInvertible = QStringLiteral("x") + QChar(0x2080);
    EXPECT_EQ(ScrambleText(notInvertible, key), QStringLiteral("O") + QChar(0x20AD));
    EXPECT_EQ(UnscrambleText(ScrambleText(notInvertible, key), key), QStringLiteral("x") + QChar(0x20C0));
}

TEST(VQCipher, AgreesWithTheReferenceAndUndoesItselfOutsideU2080ToU20FF)
{
    const std::vector<std::u16string> keys = {RefKey, u"k", u"\u0141\u20AC\uFFFFz"}; // high key bytes
    QString allBmpButTheBlock;
    // The 16-bit counter wraps: 0xFFFE + 7 gives 5, the later passes start at 3 and 1, and the
    // last one lands exactly on 0xFFFF, which ends the loop. Another step could change where, or
    // whether, it ends.
    for (char16_t c = 0; c < 0xFFFF; c += 7)
        if (c < 0x2080 || c > 0x20FF)
            allBmpButTheBlock.append(QChar(c));
    const std::vector<QString> texts = {
        QString(),
        QStringLiteral("\t\r\n\x01 plain ASCII, with CR LF\r\nand TAB\t"),
        QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ €"),
        QStringLiteral("surrogates \U0001F600\U00010348 end"),
        QStringLiteral("seventeen chars!!"
                       "and more so the key repeats several times over"),
        allBmpButTheBlock,
    };
    for (const std::u16string &key16 : keys) {
        const QString key = QString::fromStdU16String(key16);
        for (const QString &text : texts) {
            const QString scrambled = ScrambleText(text, key);
            std::u16string expected = ReferenceXor(text.toStdU16String(), key16);
            // ReferenceXor leaves line breaks raw while ScrambleText escapes them itself, so the
            // escapes are added to the expected text here.
            expected = ReplaceAll(ReplaceAll(expected, u"\n", u"/#000A#/"), u"\r", u"/#000D#/");
            EXPECT_EQ(scrambled.toStdU16String(), expected);
            EXPECT_FALSE(scrambled.contains('\r') || scrambled.contains('\n'));
            EXPECT_EQ(UnscrambleText(scrambled, key), text);
        }
    }
    // An empty text needs no key; an empty key is refused once there is something to scramble.
    EXPECT_EQ(ScrambleText(QString(), QString()), QString());
    EXPECT_THROW(ScrambleText("x", QString()), Exception);
}

TEST(VQCipher, PolishLettersStayInTheirBlockAndAsciiStaysAscii)
{
    for (char16_t c = 0x0104; c <= 0x017C; ++c) {
        // The leading letters push the character under test through the sixteen key positions, and
        // back() picks out its scrambled form.
        for (int position = 0; position < 16; ++position) {
            const QString text = QString(position, QLatin1Char('a')) + QChar(c);
            const char16_t s = ScrambleText(text, XniFileKey()).back().unicode();
            EXPECT_EQ(s & ~0x3F, c & ~0x3F);
        }
    }
    QString ascii;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        ascii.append(QChar(c));
    // One copy has 95 characters, and 95 = 5 * 16 + 15, so a character meets a different key
    // position in each of the three copies.
    for (const QChar c : ScrambleText(ascii + ascii + ascii, XniFileKey()))
        EXPECT_LT(c.unicode(), 0x80);
}

TEST_F(XniFileTest, ReadsFilesOfAnotherImplementationAndWritesFilesItReads)
{
    const std::u16string ini = u"[Connection]\r\nURL=http://host/%s/\r\n[User]\r\nCompanyCode=Łódź-01\r\n";
    WriteAll(Path("params.xni"), ReferenceXniFile(ini));
    {
        TXniFile xni(Path("params.xni"), XniFileKey());
        EXPECT_EQ(xni.ReadString("Connection", "URL", ""), "http://host/%s/");
        // Section and key names are matched without regard to case.
        EXPECT_EQ(xni.ReadString("user", "companycode", ""), QStringLiteral("Łódź-01"));
        EXPECT_TRUE(xni.Ciphered());
        xni.WriteString("Updater", "Password", QStringLiteral("zażółć"));
        xni.UpdateFile();
    }
    const QByteArray written = ReadAll(Path("params.xni"));
    EXPECT_EQ(written.count("\r\n"), 1);
    EXPECT_TRUE(written.endsWith("\r\n"));
    // Saving normalises the layout: a blank line follows each section, though the input had none,
    // and the new section goes to the end.
    EXPECT_EQ(ReferenceReadXniFile(written),
              u"[Connection]\r\nURL=http://host/%s/\r\n\r\n[User]\r\nCompanyCode=Łódź-01\r\n\r\n"
              u"[Updater]\r\nPassword=zażółć\r\n\r\n");
    struct stat st = {};
    ASSERT_EQ(stat(QFile::encodeName(Path("params.xni")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(XniFileTest, IniNameIsWrittenAsXniAndTheIniFileIsLeftAlone)
{
    WriteAll(Path("x.ini"), "[Plain]\r\nA=1\r\n");
    TXniFile xni(Path("x.ini"), XniFileKey());
    EXPECT_EQ(xni.ReadString("Plain", "A", "none"), "none"); // a plain file is not an .xni file
    xni.Clear();
    xni.WriteString("S", "K", "v");
    xni.UpdateFile();
    EXPECT_EQ(xni.XniFileName(), Path("x.xni"));
    EXPECT_EQ(ReadAll(Path("x.ini")), QByteArray("[Plain]\r\nA=1\r\n"));
    EXPECT_EQ(TXniFile(Path("x.xni"), XniFileKey()).ReadString("S", "K", ""), "v");
}

TEST_F(XniFileTest, Utf8MarkSurvivesASaveAndANewFileHasNone)
{
    WriteAll(Path("bom.xni"), QByteArray("\xEF\xBB\xBF") + ReferenceXniFile(u"[S]\r\nK=ą\r\n"));
    {
        TXniFile xni(Path("bom.xni"), XniFileKey());
        EXPECT_EQ(xni.ReadString("S", "K", ""), QStringLiteral("ą"));
        xni.WriteString("S", "L", "2");
        xni.UpdateFile();
    }
    EXPECT_TRUE(ReadAll(Path("bom.xni")).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(TXniFile(Path("bom.xni"), XniFileKey()).ReadString("S", "L", ""), "2");

    TXniFile fresh(Path("fresh.xni"), XniFileKey());
    fresh.WriteString("S", "K", "1");
    fresh.UpdateFile();
    EXPECT_EQ(ReadAll(Path("fresh.xni")), ReferenceXniFile(u"[S]\r\nK=1\r\n\r\n"));
}

TEST_F(XniFileTest, RefusesContentThatWouldNotReadBackAndKeepsTheOldFile)
{
    WriteAll(Path("p.xni"), ReferenceXniFile(u"[S]\r\nK=old\r\n"));
    // Text that scrambles into the LF escape: the reference scrambler run over the escape at the
    // value's position ("[S]\r\nK=" is 7 characters) gives the plain text that would produce it.
    const std::u16string atPosition7 = ReferenceXor(u"1234567/#000A#/", RefKey).substr(7);
    // The value is "9682>g28": '/' (0x2F) at position 7 meets 0x56 & 0x1F = 0x16 and gives 0x39,
    // '9'. Once scrambled it would look like an escape and be read as a line feed.
    const QString intoEscape = QString::fromStdU16String(atPosition7);
    // The ten letters take positions 7 to 16, which puts U+2080 at 17, and 17 % 16 = 1. There it
    // would read back as U+20C0.
    const QString block = QStringLiteral("abcdefghij") + QChar(0x2080); // U+2080 at key position 17 = 1
    for (const QString &value : {intoEscape, block}) {
        TXniFile xni(Path("p.xni"), XniFileKey());
        xni.Clear();
        xni.WriteString("S", "K", value);
        try {
            xni.UpdateFile();
            ADD_FAILURE() << "written";
        } catch (const EIniFileException &e) {
            // The message has to name the file without repeating the value or hinting at
            // encryption ("szyfr" is the Polish stem for cipher).
            EXPECT_FALSE(e.Message().contains(value));
            EXPECT_FALSE(e.Message().contains("szyfr", Qt::CaseInsensitive));
            EXPECT_TRUE(e.Message().contains("p.xni"));
        }
        EXPECT_EQ(ReadAll(Path("p.xni")), ReferenceXniFile(u"[S]\r\nK=old\r\n"));
    }
    // The euro sign reads back at every position with this key.
    TXniFile euro(Path("e.xni"), XniFileKey());
    // Twenty signs from position 7 on meet all sixteen key positions. A key byte with bit 0x40
    // lifts the sign to U+20C0 or above, where seven bits apply again; without that bit the
    // six-bit and seven-bit masks are equal.
    euro.WriteString("S", "K", QString(20, QChar(0x20AC)));
    euro.UpdateFile();
    EXPECT_EQ(TXniFile(Path("e.xni"), XniFileKey()).ReadString("S", "K", ""), QString(20, QChar(0x20AC)));
}

TEST_F(XniFileTest, ContentCanBeSetAndTakenAsAStringList)
{
    TStringList lines;
    lines.Add("[A]");
    lines.Add("x=1");
    TXniFile xni(QString(), XniFileKey());
    xni.SetContent(lines);
    EXPECT_EQ(xni.ReadInteger("a", "X", 0), 1);
    TStringList out;
    xni.GetContent(out);
    EXPECT_EQ(out.ToQStringList(), QStringList({"[A]", "x=1", ""}));
    EXPECT_EQ(xni.AsString(), QString());
    EXPECT_FALSE(xni.ReadFile()); // no file name: nothing loaded, content emptied
    EXPECT_TRUE(xni.ReadSections().isEmpty());
}

TEST(StringReplaceEx, Examples)
{
    EXPECT_EQ(StringReplaceEx("aXbxc", "x", "--", {rfReplaceAll, rfIgnoreCase}), "a--b--c");
    // Without rfReplaceAll the first match alone is replaced; without rfIgnoreCase, as in the next
    // line, "X" does not match "x".
    EXPECT_EQ(StringReplaceEx("aXbxc", "x", "--", {rfIgnoreCase}), "a--bxc");
    EXPECT_EQ(StringReplaceEx("aXbxc", "x", "--", {rfReplaceAll}), "aXb--c");
    EXPECT_EQ(StringReplaceEx("", "x", "y", {rfReplaceAll}), "");
    // An empty pattern matches nothing and leaves the text as it was.
    EXPECT_EQ(StringReplaceEx("abc", "", "y", {rfReplaceAll}), "abc");
    EXPECT_EQ(StringReplaceEx("aaaa", "aa", "b", {rfReplaceAll}), "bb"); // no overlap
    EXPECT_EQ(StringReplaceEx("KeepCASE x", "case", "Y", {rfIgnoreCase}), "KeepY x");
    // Upper-casing "ß" as a whole would lengthen the text and shift the matches after it.
    EXPECT_EQ(StringReplaceEx(QStringLiteral("ßaßa"), "A", "-", {rfReplaceAll, rfIgnoreCase}), QStringLiteral("ß-ß-"));
}

TEST(StringReplaceEx, ManyMatchesWithAnyReplacementLength)
{
    QString source;
    for (int i = 0; i < 100; ++i)
        source += QStringLiteral("x#1;");
    // The replacements are shorter than, as long as and longer than the two-character pattern, and
    // "##" also repeats the pattern's first character.
    for (const QString &replacement :
         {QString(), QStringLiteral("@@"), QStringLiteral("##"), QStringLiteral("a longer replacement")}) {
        QString expected;
        for (int i = 0; i < 100; ++i)
            expected += QStringLiteral("x") + replacement + QStringLiteral(";");
        EXPECT_EQ(StringReplaceEx(source, "#1", replacement, {rfReplaceAll}), expected);
        // A pattern without letters gives the same with ignore case.
        EXPECT_EQ(StringReplaceEx(source, "#1", replacement, {rfReplaceAll, rfIgnoreCase}), expected);
    }
}
