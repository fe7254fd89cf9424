/*
 * Exercises the general helpers: listing variants, searching, the local address, random passwords,
 * hex dumps and option strings of the form name=value. Option strings are tested from both ends:
 * the writers StrToParam, BoolToParam and ObjectToParam fix the text, and the readers find it
 * again by name, ignoring case. FindParamValue tells an absent name from a bare one, and the typed
 * readers each have their own answer for a missing or malformed value. Objects travel as issued
 * handles that stop resolving once the object is destroyed. The address test compares with what
 * the machine's resolver returns, so its expected value depends on the host.
 */
#include "core/util/VQUtils.h"

#include "platform/object/Object.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// General

TEST(VQUtilsTest, VarArrayToStrQuotesTextsAndMarksArrays)
{
    // One value of each kind: a quote inside a text is doubled, a nested array is marked and not
    // expanded, and Null writes nothing, which leaves two separators side by side. The marker must
    // match exactly, with both its closing parentheses.
    const TVariantArray values{1, QStringLiteral("it's"), TVariantArray{1, 2}, 2.5, Variant::Null(), true};
    EXPECT_EQ(VarArrayToStr(values, QStringLiteral(", ")), "1, 'it''s', [ARRAY(INDEX=2))], 2.5, , True");
    EXPECT_EQ(VarArrayToStr({}, QStringLiteral(", ")), "");
    // A null QString is still a text and appears as a pair of quotes, unlike Null, which leaves
    // nothing.
    EXPECT_EQ(VarArrayToStr({QString()}, QStringLiteral(";")), "''");
    TObject object;
    // An object is listed by its class name. The cast gives the null pointer an object type, so
    // that it is stored as an object and written as nil.
    EXPECT_EQ(VarArrayToStr({&object, static_cast<TObject *>(nullptr)}, QStringLiteral(";")), "TObject;nil");
}

TEST(VQUtilsTest, PosFromSearchesFromTheOffset)
{
    struct Case
    {
        const char *Sub;
        const char *Text;
        int Offset;
        int Expected;
    };
    // Positions count from 1 and 0 means not found. The offset itself is searched too, so from 2
    // the sign at 2 is found and from 3 the one at 4. The result counts from the start of the
    // text, not from the offset.
    const Case cases[] = {
        {"@", "a@b@c", 1, 2}, {"@", "a@b@c", 2, 2},  {"@", "a@b@c", 3, 4}, {"@", "a@b@c", 5, 0},  {"@", "a@b@c", 6, 0},
        {"@", "a@b@c", 0, 0}, {"@", "a@b@c", -3, 0}, {"", "abc", 1, 0},    {"bc", "abcbc", 3, 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PosFrom(QString::fromUtf8(c.Sub), QString::fromUtf8(c.Text), c.Offset), c.Expected)
            << c.Sub << " in " << c.Text << " from " << c.Offset;
}

// The IPv4 addresses the machine's own name resolves to, asked of the resolver for any family.
QStringList HostIPv4Addresses()
{
    // The array starts zeroed and one byte is held back from the call below, so the name is
    // terminated even if it had to be cut short.
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver may list one address several times, once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.data(), nullptr, &hints, &found) != 0)
        return {};
    QStringList addresses;
    for (const addrinfo *entry = found; entry; entry = entry->ai_next) {
        // The cast to sockaddr_in below is valid only for entries of this family.
        if (entry->ai_family != AF_INET)
            continue;
        std::array<char, INET_ADDRSTRLEN> text{};
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ai_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size()))
            addresses.append(QString::fromLatin1(text.data()));
    }
    // The list belongs to the caller and is released once, after the addresses have been copied
    // out as texts. The early returns above happen before a list has been obtained.
    freeaddrinfo(found);
    return addresses;
}

TEST(VQUtilsTest, GetLocalIPAddressIsAnIPv4AddressOfTheMachinesName)
{
    const QString address = GetLocalIPAddress();
    const QStringList expected = HostIPv4Addresses();
    // A host whose name has no IPv4 address is a valid setup: the function must then return an
    // empty text, and the checks below do not apply.
    if (expected.isEmpty()) {
        EXPECT_EQ(address, QString()) << "the name has no IPv4 address";
        return;
    }
    // A name can resolve to several addresses and the function returns one, so membership is
    // tested and not equality.
    EXPECT_TRUE(expected.contains(address))
        << address.toStdString() << " not in " << expected.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$")).match(address).hasMatch())
        << address.toStdString();
}

TEST(VQUtilsTest, RandomPasswordDrawsFromTheWholeAlphabet)
{
    // 26 small letters, 26 capitals, 10 digits and 5 signs make the 67 characters counted below.
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@#$%&");
    EXPECT_EQ(RandomPassword(0), "");
    EXPECT_EQ(RandomPassword(-5), "");
    EXPECT_EQ(RandomPassword(1).size(), 1);

    const QString password = RandomPassword(20000);
    ASSERT_EQ(password.size(), 20000);
    QSet<QChar> seen;
    for (const QChar c : password) {
        // ASSERT leaves the test at the first foreign character, where EXPECT could report
        // thousands of them.
        ASSERT_TRUE(alphabet.contains(c)) << int(c.unicode());
        seen.insert(c);
    }
    // 20 000 draws miss one of 67 characters with a probability far below 1e-100.
    EXPECT_EQ(seen.size(), alphabet.size());
    // With 67 characters to draw from, two independent texts of 16 agree about once in 10^29
    // tries, so a match means that the generator repeats itself.
    EXPECT_NE(RandomPassword(16), RandomPassword(16));
}

TEST(VQUtilsTest, AReadablePasswordHasNoCharacterReadForAnother)
{
    EXPECT_EQ(ReadableRandomPassword(0), "");
    const QString password = ReadableRandomPassword(20000);
    ASSERT_EQ(password.size(), 20000);
    QSet<QChar> seen(password.cbegin(), password.cend());
    for (const QChar lookAlike : QStringLiteral("lI1O0"))
        EXPECT_FALSE(seen.contains(lookAlike)) << int(lookAlike.unicode());
    // Every other letter, digit and sign of the program's passwords is still drawn.
    EXPECT_EQ(seen.size(), 67 - 5);
    for (const QChar kept : QStringLiteral("oLi2@&"))
        EXPECT_TRUE(seen.contains(kept)) << int(kept.unicode());
}

TEST(VQUtilsTest, HexStrToStreamHoldsExactlyTheBytesConverted)
{
    struct Case
    {
        QString Text;
        QByteArray Bytes;
    };
    // Reading is lenient: pairs are decoded until one is not two hex digits, and the bytes
    // gathered so far are kept. Texts with no usable pair give an empty result, not an error. The
    // length of 3 is given because the bytes include a zero, which would otherwise end the
    // literal.
    const Case cases[] = {
        {QStringLiteral("0x48656C6c6F"), QByteArrayLiteral("Hello")},
        {QStringLiteral("0xff0001"), QByteArray("\xff\x00\x01", 3)},
        {QStringLiteral("null"), QByteArray()},
        {QStringLiteral("0x4865ZZ6C6C"), QByteArrayLiteral("He")}, // stops at the first bad pair
        {QStringLiteral("0x48 65"), QByteArrayLiteral("H")},
        {QStringLiteral("0x486"), QByteArrayLiteral("H")}, // an odd last digit is no byte
        {QStringLiteral("0x4\u0105"), QByteArray()},
        {QStringLiteral("0x"), QByteArray()},
        {QStringLiteral("0"), QByteArray()},
        {QString(), QByteArray()},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<QBuffer> stream = HexStrToStream(c.Text);
        // A stream comes back even when nothing could be decoded, so callers get an empty buffer
        // and not a null pointer.
        ASSERT_TRUE(stream);
        // The stream has to stand at its start, or readAll below would miss the bytes already
        // written.
        EXPECT_EQ(stream->pos(), 0);
        EXPECT_EQ(stream->size(), c.Bytes.size()) << c.Text.toStdString();
        EXPECT_EQ(stream->readAll(), c.Bytes) << c.Text.toStdString();
    }
}

// A whole dump only, decoded into a buffer of its own or over itself; the digits written back are
// the bytes' upper-case pairs.
TEST(VQUtilsTest, HexDumpsAreDecodedWholeOrNotAtAllAndInPlace)
{
    const struct
    {
        QByteArray Text;
        // Without a value the dump must be refused. Unlike HexStrToStream, which keeps the bytes
        // before a fault, DecodeHexDump then reports a negative count.
        std::optional<QByteArray> Bytes;
    } cases[] = {
        {"0x48656C6c6F", QByteArray("Hello")},
        {"0XFF0001", QByteArray("\xff\x00\x01", 3)},
        {"0x00", QByteArray(1, '\0')},
        {"0x4865ZZ6C6C", std::nullopt},
        {"0x48 65", std::nullopt},
        {"0x486", std::nullopt},
        {"0x4\xc4\x85", std::nullopt},
        {"0x", std::nullopt},
        {"null", std::nullopt},
        {"1x48", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        // More room than needed: a dump of n bytes takes 2 + 2n characters, so the text's own size
        // is enough for the output.
        QByteArray apart(c.Text.size(), '\0');
        const qsizetype count = DecodeHexDump(c.Text, apart.data());
        EXPECT_EQ(count >= 0, c.Bytes.has_value());
        if (!c.Bytes)
            continue;
        EXPECT_EQ(apart.left(count), *c.Bytes);
        // Over itself, from a place inside a larger buffer to the buffer's start.
        QByteArray buffer = "{\"result\":[\"" + c.Text + "\"]}";
        char *start = buffer.data();
        // The text in front of the dump is 12 bytes long, hence the offset. Byte n is written at
        // position n while its digits lie from 14 + 2n on, so writing stays behind reading and no
        // digit is lost before it is used.
        EXPECT_EQ(DecodeHexDump(QByteArrayView(start + 12, c.Text.size()), start), count);
        EXPECT_EQ(buffer.left(count), *c.Bytes);
    }

    // AppendHexDigits adds digits only, so the caller writes the prefix. Appending no bytes leaves
    // the text as it was.
    QByteArray out = "0x";
    AppendHexDigits(out, QByteArray("\x00\x7f\xab\xff", 4));
    EXPECT_EQ(out, "0x007FABFF");
    AppendHexDigits(out, QByteArray());
    EXPECT_EQ(out, "0x007FABFF");
    // All 256 byte values go out and back, which covers every pair of digits, including those for
    // zero and for negative chars.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    QByteArray dump = "0x";
    AppendHexDigits(dump, all);
    EXPECT_EQ(dump.mid(2), all.toHex().toUpper());
    // Decoding to the very start of its own text is the tightest overlap: byte 0 replaces the
    // prefix, and byte n comes from digits at 2 + 2n and 3 + 2n, which lie ahead of it.
    EXPECT_EQ(DecodeHexDump(dump, dump.data()), 256);
    EXPECT_EQ(dump.left(256), all);
}

// Option strings

TEST(VQUtilsTest, ParamWritersUseTheConventionalValues)
{
    // The value is not escaped. Reading it back works because the first equals sign ends the name
    // and the rest belongs to the value.
    EXPECT_EQ(StrToParam(QStringLiteral("Caption"), QStringLiteral("A=B")), "Caption=A=B");
    EXPECT_EQ(BoolToParam(QStringLiteral("MultiSelect"), true), "MultiSelect=T");
    EXPECT_EQ(BoolToParam(QStringLiteral("MultiSelect"), false), "MultiSelect=F");
    EXPECT_EQ(ObjectToParam(QStringLiteral("Owner"), nullptr), "Owner=nil");
}

TEST(VQUtilsTest, FindParamValueMatchesNamesIgnoringCase)
{
    struct Case
    {
        TVariantArray Params;
        bool Found;
        QString Value;
    };
    // The result tells the cases apart, since the value alone cannot: a bare name is found and an
    // absent one is not, but both give <undefined>. A name followed by an equals sign and nothing
    // else is found with an empty value. The whole name must match, without prefixes or extra
    // spaces, and the first match wins.
    const Case cases[] = {
        {{QStringLiteral("caption=A=B")}, true, QStringLiteral("A=B")},
        {{QStringLiteral("CAPTION")}, true, QStringLiteral("<undefined>")},
        {{QStringLiteral("captionX=1")}, false, QStringLiteral("<undefined>")},
        {{QStringLiteral("Caption=")}, true, QString()},
        {{QStringLiteral("xcaption=1"), QStringLiteral("CaPtIoN=first"), QStringLiteral("caption=second")},
         true,
         QStringLiteral("first")},
        // Only texts take part: numbers, Booleans and objects passed positionally are skipped.
        {{5, true, Variant::Null(), QStringLiteral("caption=text")}, true, QStringLiteral("text")},
        {{}, false, QStringLiteral("<undefined>")},
        {{QStringLiteral(" caption=1")}, false, QStringLiteral("<undefined>")},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A value left from before shows that the output is overwritten even when the name is not
        // found.
        QString value = QStringLiteral("stale");
        EXPECT_EQ(FindParamValue(QStringLiteral("Caption"), cases[i].Params, value), cases[i].Found) << "case " << i;
        EXPECT_EQ(value, cases[i].Value) << "case " << i;
    }
}

TEST(VQUtilsTest, FindParamValueInArrayReadsTexts)
{
    QString value;
    EXPECT_TRUE(
        FindParamValueInArray(QStringLiteral("Url"), {QStringLiteral("a=1"), QStringLiteral("URL=x=y")}, value));
    EXPECT_EQ(value, "x=y");
    EXPECT_FALSE(FindParamValueInArray(QStringLiteral("Url"), {QStringLiteral("Urls=1")}, value));
    EXPECT_EQ(value, "<undefined>");
}

TEST(VQUtilsTest, ParamAsStringGivesEmptyForAnAbsentName)
{
    QString value = QStringLiteral("stale");
    ParamAsString(QStringLiteral("mode"), {QStringLiteral("mode=edit")}, value);
    EXPECT_EQ(value, "edit");
    // A bare name keeps the <undefined> marker, while an absent name gives an empty text. Code
    // that tests for empty alone will take the marker for a real value.
    ParamAsString(QStringLiteral("mode"), {QStringLiteral("Mode")}, value);
    EXPECT_EQ(value, "<undefined>");
    ParamAsString(QStringLiteral("mode"), {QStringLiteral("other=1")}, value);
    EXPECT_EQ(value, "");
}

TEST(VQUtilsTest, ParamAsIntegerLeavesTheValueAloneOnFailure)
{
    struct Case
    {
        const char *Item;
        bool Ok;
        int Value;
    };
    // Spaces around the number are ignored and a dollar sign marks hexadecimal, so $10 is 16. A
    // fraction, other text, a missing value or a number too large for int fails.
    const Case cases[] = {
        {"top=100", true, 100}, {"top=-20", true, -20}, {"TOP= 7 ", true, 7},
        {"top=$10", true, 16},  {"top=", false, 42},    {"top", false, 42},
        {"top=1.5", false, 42}, {"top=abc", false, 42}, {"top=99999999999", false, 42},
        {"left=5", false, 42},
    };
    for (const Case &c : cases) {
        // 42 plays the caller's default: on failure it must survive, so a caller can set the
        // default first and ignore the result.
        int value = 42;
        EXPECT_EQ(ParamAsInteger(QStringLiteral("top"), {QString::fromUtf8(c.Item)}, value), c.Ok) << c.Item;
        EXPECT_EQ(value, c.Value) << c.Item;
    }
}

// The name is matched without regard to case but the value is not: T is true, while t, True and 1
// are false, as is a bare or absent name.
TEST(VQUtilsTest, ParamAsBoolIsTrueOnlyForCapitalT)
{
    const std::pair<const char *, bool> cases[] = {
        {"MultiSelect=T", true},     {"multiselect=T", true},  {"MultiSelect=t", false}, {"MultiSelect=F", false},
        {"MultiSelect=True", false}, {"MultiSelect=1", false}, {"MultiSelect", false},   {"Other=T", false},
    };
    for (const auto &[item, expected] : cases)
        EXPECT_EQ(ParamAsBool(QStringLiteral("MultiSelect"), {QString::fromUtf8(item)}), expected) << item;
}

TEST(VQUtilsTest, ParamAsObjectResolvesOnlyLiveObjectsItsWriterIssued)
{
    auto owner = std::make_unique<TObject>();
    const TVariantArray params{ObjectToParam(QStringLiteral("Owner"), owner.get())};
    EXPECT_EQ(ParamAsObject(QStringLiteral("owner"), params), owner.get());
    // The same object always travels under the same handle.
    EXPECT_EQ(ObjectToParam(QStringLiteral("Owner"), owner.get()), params.front().AsString());

    QString handle;
    ASSERT_TRUE(FindParamValue(QStringLiteral("Owner"), params, handle));
    // The handle is read as a number only to build the refused cases below.
    const qint64 number = handle.toLongLong();
    // Passing the address as text must not resolve, although it belongs to a live object: a handle
    // is looked up among those issued and is not turned back into a pointer.
    const auto address = static_cast<qint64>(reinterpret_cast<quintptr>(owner.get()));
    const std::pair<QString, const char *> refused[] = {
        {QStringLiteral("Owner=nil"), "nil"},
        {QStringLiteral("Owner=NIL"), "upper-case nil"},
        {QStringLiteral("Owner=abc"), "not a number"},
        {QStringLiteral("Owner=-1"), "-1"},
        {QStringLiteral("Owner=0"), "0"},
        {QStringLiteral("Owner"), "bare name"},
        {QStringLiteral("Owner=%1").arg(number + 1000), "a number never issued"},
        {QStringLiteral("Owner=%1").arg(address), "the object's address"},
    };
    for (const auto &[item, why] : refused)
        EXPECT_EQ(ParamAsObject(QStringLiteral("Owner"), {item}), nullptr) << why;
    EXPECT_EQ(ParamAsObject(QStringLiteral("Other"), params), nullptr);

    // Once the object is gone its text names nothing, even if a new object takes its place.
    owner.reset();
    const auto successor = std::make_unique<TObject>();
    EXPECT_EQ(ParamAsObject(QStringLiteral("Owner"), params), nullptr);
    EXPECT_NE(ObjectToParam(QStringLiteral("Owner"), successor.get()), params.front().AsString());
}

} // namespace
