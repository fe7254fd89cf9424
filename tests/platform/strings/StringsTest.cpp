/*
 * Checks the string helpers, the string list, object handles and the masking of passwords in log
 * lines. The string functions count positions from one, and integer parsing either falls back to a
 * given default or raises an error with a fixed message. The list tests cover splitting and
 * joining, access by name, and who frees the attached objects. Most cases are tables of input and
 * expected result, so a new case is usually one more row.
 */
#include "platform/exceptions/Exceptions.h"
#include "platform/object/Object.h"
#include "platform/strings/StrUtils.h"
#include "platform/strings/StringList.h"

#include <gtest/gtest.h>

TEST(StrUtils, TrimRemovesControlCharactersButNotUnicodeSpaces)
{
    EXPECT_EQ(Trim(QStringLiteral("\t\r\n x \x01")), QStringLiteral("x"));
    // The no-break space lies above the ordinary space in code order and must stay, although
    // Unicode counts it as white space.
    EXPECT_EQ(Trim(QString(QChar(0x00A0)) + "x"), QString(QChar(0x00A0)) + "x");
    EXPECT_EQ(TrimLeft(QStringLiteral("  a ")), QStringLiteral("a "));
    EXPECT_EQ(TrimRight(QStringLiteral("  a ")), QStringLiteral("  a"));
    EXPECT_EQ(Trim(QString()), QString());
}

TEST(StrUtils, PositionsCountFromOne)
{
    EXPECT_EQ(Pos("b", "abc"), 2);
    // Because positions start at one, 0 is free to mean not found.
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Copy("abcdef", 2, 3), QStringLiteral("bcd"));
    // A start below one is taken as one and the length is kept: two characters from 0 give "ab",
    // not "a".
    EXPECT_EQ(Copy("abc", 0, 2), QStringLiteral("ab"));
    EXPECT_EQ(Copy("abc", 5, 2), QString());
    QString s = "abcdef";
    Delete(s, 2, 2);
    EXPECT_EQ(s, QStringLiteral("adef"));
}

TEST(StrUtils, StrToIntAcceptsWhatThePlatformAccepts)
{
    EXPECT_EQ(StrToInt(" 42 "), 42);
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
    // spelled as one int literal.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    // One more than the largest 32-bit integer: overflow gives the default instead of wrapping
    // round.
    EXPECT_EQ(StrToIntDef("2147483648", 7), 7);
    EXPECT_EQ(StrToIntDef("1.5", 7), 7);
    EXPECT_EQ(StrToIntDef("", 7), 7);
    try {
        StrToInt("x1");
        // Reached only if the conversion did not raise. The try block is used because the message
        // is checked as well as the type.
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'x1' is not a valid integer value"));
    }
}

TEST(StringList, DelimitedTextSplitsAndJoinsLikeThePlatform)
{
    struct Row
    {
        const char *text;
        bool strict;
        QStringList lines;
    };
    // Without the strict flag a space separates like a comma, so "a b,c" gives three items; with
    // it the same text gives two. A trailing comma adds an empty item, but empty text gives no
    // items at all.
    const Row rows[] = {
        {"a,b,c", false, {"a", "b", "c"}},
        {"a b,c", false, {"a", "b", "c"}},
        {"a b,c", true, {"a b", "c"}},
        {"\"a b\",c", false, {"a b", "c"}},
        {"\"say \"\"hi\"\"\",x", false, {"say \"hi\"", "x"}},
        {"a,,b", false, {"a", "", "b"}},
        {"a,", false, {"a", ""}},
        {"", false, {}},
        {"  a , b ", false, {"a", "b"}},
    };
    for (const Row &row : rows) {
        TStringList list;
        list.StrictDelimiter = row.strict;
        list.SetDelimitedText(QString::fromUtf8(row.text));
        EXPECT_EQ(list.ToQStringList(), row.lines) << row.text;
    }
    TStringList list;
    list.AddStrings({"a b", "c", "say \"hi\"", ""});
    // Items with a space or a quote are put in quotes, and inner quotes are doubled. The empty
    // last item shows only as the closing comma.
    EXPECT_EQ(list.DelimitedText(), QStringLiteral("\"a b\",c,\"say \"\"hi\"\"\","));
    TStringList single;
    single.Add(QString());
    // A lone empty item needs the pair of quotes, since empty text would read back as a list
    // without items.
    EXPECT_EQ(single.DelimitedText(), QStringLiteral("\"\""));
}

TEST(StringList, NameValueAccessAndText)
{
    TStringList list;
    // Mixes the three line endings CR LF, LF and CR; each ends a line, which gives four lines.
    list.SetText("Name=Jan\r\nCity=Łódź\nEmpty=\rX");
    EXPECT_EQ(list.Count(), 4);
    // The name is found although its case differs from the stored "Name".
    EXPECT_EQ(list.Values("name"), QStringLiteral("Jan"));
    EXPECT_EQ(list.Names(1), QStringLiteral("City"));
    EXPECT_EQ(list.ValueFromIndex(1), QStringLiteral("Łódź"));
    // The line "X" has no equals sign, so it has no name.
    EXPECT_EQ(list.Names(3), QString());
    // Setting an empty value removes the whole line, whereas "Empty=" read from text stays.
    list.SetValues("City", QString());
    EXPECT_EQ(list.IndexOfName("City"), -1);
    list.SetValues("New", "1");
    // Text writes CR LF after each line, the last included, whatever endings were read.
    EXPECT_EQ(list.Text(), QStringLiteral("Name=Jan\r\nEmpty=\r\nX\r\nNew=1\r\n"));
    EXPECT_THROW(list.Strings(10), EListError);
}

TEST(StringList, OwnsObjectsOnlyWhenAskedTo)
{
    // Lives on the stack, so a list that wrongly freed it would crash or be reported by the
    // sanitizer.
    TObject kept;
    {
        TStringList list;
        list.AddObject("a", &kept);
        EXPECT_EQ(list.Objects(0), &kept);
    }
    TStringList owning(true);
    owning.AddObject("b", new TObject); // freed by the list (checked by LeakSanitizer)
    owning.Delete(0);
    // Left in the list on purpose: Delete covers the first object, the list's destructor this one.
    owning.AddObject("c", new TObject);
}

TEST(StringList, ExtractStringsKeepsQuotedSeparators)
{
    struct Row
    {
        const char *content;
        QStringList items;
    };
    // Unlike delimited text, empty items are skipped, so "a;b;;c" gives three, and quotes protect
    // a separator but stay in the item. Line breaks separate too, though they are not among the
    // separators passed.
    const Row rows[] = {
        {"a;b;;c", {"a", "b", "c"}},
        {"  a; b", {"a", "b"}},
        {"'x;y';z", {"'x;y'", "z"}},
        {"a\r\nb", {"a", "b"}},
        {"", {}},
    };
    for (const Row &row : rows) {
        TStringList list;
        const int n = ExtractStrings(";", " ", QString::fromUtf8(row.content), list);
        EXPECT_EQ(list.ToQStringList(), row.items) << row.content;
        EXPECT_EQ(n, row.items.size());
    }
}

TEST(ObjectHandles, ResolveOnlyLiveIssuedObjects)
{
    auto object = std::make_unique<TObject>();
    const qint64 handle = IssueObjectHandle(object.get());
    EXPECT_GT(handle, 0);
    // Asking again for the same live object must give the same handle, not a second one.
    EXPECT_EQ(IssueObjectHandle(object.get()), handle);
    EXPECT_EQ(ResolveObjectHandle(handle), object.get());
    EXPECT_EQ(ResolveObjectHandle(handle + 1000), nullptr);
    // The object's address is not accepted as its handle, so a raw pointer cast to a number does
    // not resolve.
    EXPECT_EQ(ResolveObjectHandle(reinterpret_cast<qintptr>(object.get())), nullptr);
    // Destroying the object must be enough to retire its handle; nothing here revokes it by hand.
    object.reset();
    EXPECT_EQ(ResolveObjectHandle(handle), nullptr);
    EXPECT_EQ(IssueObjectHandle(nullptr), 0);
}

TEST(LogMasking, PasswordValuesAreHidden)
{
    // The value ends at a line break, a comma, a bar or an escaped line break inside JSON, and
    // what follows is kept. The name matches in either case and keeps its spelling. An empty value
    // is masked too, so the log does not show that it was empty.
    const struct
    {
        const char *line;
        const char *masked;
    } rows[] = {
        {"@BusPCSN=A1\r\n@Password=4821", "@BusPCSN=A1\r\n@Password=***"},
        {"@Password=4821\r\n@Email=a@b.pl", "@Password=***\r\n@Email=a@b.pl"},
        {"@id=1, @password=tajne, @x=2", "@id=1, @password=***, @x=2"},
        {"@search=a|@Password=x|@rowfrom=1", "@search=a|@Password=***|@rowfrom=1"},
        {"{\"params\":\"@Password=1234\\r\\n@Tag=3\"}", "{\"params\":\"@Password=***\\r\\n@Tag=3\"}"},
        {"@Password=", "@Password=***"},
        {"no secrets here", "no secrets here"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(MaskLogPasswords(QString::fromUtf8(row.line)), QString::fromUtf8(row.masked)) << row.line;
}
