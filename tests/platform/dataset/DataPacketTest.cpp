/*
 * Checks the binary data packet reader against bytes written by hand, and the reader and writer
 * together through a round trip. HandMadePacket builds one valid packet and notes the offsets of
 * chosen bytes; the malformed cases copy it, change the copy at those offsets and compare the
 * error text. The offsets hold only for that packet, so a change to its layout must keep each one
 * recorded just before its bytes are written.
 */
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "tests/platform/dataset/PacketBytes.h"
#include "tests/platform/dataset/PacketError.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Offsets of the bytes the malformed-packet cases change.
struct TFixture
{
    // Intact as built; tests that damage bytes do so in a copy.
    QByteArray Packet;
    int FieldCountAt = 0;
    int RecordCountAt = 0;
    int HeaderSizeAt = 0;
    int ArrayCountAt = 0;
    int FieldTypeAt = 0;      // type of the first field
    int TextPrefixSizeAt = 0; // size of the "Nazwisko" field (its length prefix width)
    int DataSetPropertyCountAt = 0;
    int FirstNameLengthAt = 0; // length prefix of "Nazwisko" in the first record
    int FirstFieldStatusAt = 0;
    int FirstMemoLengthAt = 0;
    int FirstStampAt = 0; // "Utworzono" in the first record
};

// A packet written from the format description, without our writer: eight fields, an unknown
// field property and a data-set property to skip, and four records of which one is deleted.
TFixture HandMadePacket()
{
    TFixture f;
    TBytes b;
    b.U8(0x96).U8(0x19).U8(0xE0).U8(0xBD).I32(1).I32(18);
    f.FieldCountAt = b.Size();
    b.U16(8);
    f.RecordCountAt = b.Size();
    // The count of 4 includes the deleted record, so a loaded data set has 3.
    b.I32(4).I32(3);
    f.HeaderSizeAt = b.Size();
    b.U16(0); // patched below

    // ID: int32, required.
    b.Name("ID");
    // A descriptor is the name, then size, type, flags and property count, two bytes each. The
    // type lies 2 bytes past the size, and the integer size case steps back by the same 2.
    f.FieldTypeAt = b.Size() + 2;
    b.U16(4).U16(1).U16(0x04).U16(0);
    // Nazwisko: single-byte string with a one-byte length prefix, WIDTH 30 and an unknown
    // array property of two uint32.
    b.Name("Nazwisko");
    f.TextPrefixSizeAt = b.Size();
    // For a type with the 0x40 bit the size is the width of the length prefix, not of the value;
    // the longest text is given by the WIDTH property.
    b.U16(1).U16(9 | 0x40).U16(0).U16(2);
    b.Name("WIDTH").U16(2).U16(2).U16(30);
    b.Name("XPROP").U16(4).U16(2 | 0x80);
    f.ArrayCountAt = b.Size();
    // An array property, marked by 0x80, holds its element count first and then the elements: here
    // 2, then 11 and 12. The reader must use count and element size to skip it and find the next
    // field.
    b.Le<quint32>(2).Le<quint32>(11).Le<quint32>(12);
    // Kwota: float with SUBTYPE "Money".
    b.Name("Kwota").U16(8).U16(4).U16(0).U16(1);
    // The subtype alone turns the float into ftCurrency; without it the type would say nothing of
    // money.
    b.Name("SUBTYPE").U16(1).U16(9 | 0x40).Name("Money");
    // Utworzono: date-time. Nr_karty: int64. Aktywny: Boolean.
    b.Name("Utworzono").U16(8).U16(8).U16(0).U16(0);
    b.Name("Nr_karty").U16(8).U16(1).U16(0).U16(0);
    b.Name("Aktywny").U16(2).U16(3).U16(0).U16(0);
    // Opis: bytes with a four-byte length prefix and SUBTYPE "WideText": a UTF-16 memo.
    b.Name("Opis").U16(4).U16(11 | 0x40).U16(0).U16(1);
    b.Name("SUBTYPE").U16(1).U16(9 | 0x40).Name("WideText");
    // Dzien: date.
    b.Name("Dzien").U16(4).U16(6).U16(0).U16(0);
    f.DataSetPropertyCountAt = b.Size();
    b.U16(1).Name("LCID").U16(4).U16(2).Le<quint32>(1045);
    // The header runs from the first byte through the data set properties, so its size is known
    // only now and must be patched before any record is appended.
    qToLittleEndian(static_cast<quint16>(b.Size()), b.Data.data() + f.HeaderSizeAt);

    // 2024-02-29 is day 738945 counted from 0001-01-01 as day 1; 13:45:30.250 is 49530250 ms.
    const qint32 day = 738945;
    // A date-time is a double counting milliseconds with the same day numbering, while a plain
    // date is the day number alone.
    const double stamp = 738945.0 * 86400000.0 + 49530250.0;
    // Six UTF-16 units of two bytes each make 12 bytes, the length written before the memo in
    // record 1.
    const QByteArray opis(reinterpret_cast<const char *>(u"Zażółć"), 12);

    // Record 1: every value present. Field status 0 throughout (two bytes for eight fields).
    b.U8(0);
    // Each field has two status bits, the first field in the lowest ones, so eight fields fill two
    // bytes. 00 means a value follows and 01 means NULL with no bytes in the record. In record 4,
    // 0x51 is 01 01 00 01 from the top: of fields 4 to 7 only field 5, Aktywny, has a value.
    f.FirstFieldStatusAt = b.Size();
    b.U8(0).U8(0);
    b.I32(7);
    f.FirstNameLengthAt = b.Size();
    b.U8(4).Raw(QByteArray("\xA3\xF3\x64\x9F", 4)); // "Łódź" in Windows-1250
    b.Le<double>(12.34);
    f.FirstStampAt = b.Size();
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a reader that went through
    // double would be caught.
    b.Le<double>(stamp).Le<qint64>(Q_INT64_C(9007199254740993)).Le<qint16>(-1);
    f.FirstMemoLengthAt = b.Size();
    b.Le<quint32>(12).Raw(opis).I32(day);
    // Record 2: deleted, left out. Only ID present: fields 1..3 null (01 01 01), 4..7 null.
    b.U8(0x02).U8(0x54).U8(0x55).I32(99);
    // Record 3: ID 8 and an empty name; the rest NULL.
    b.U8(0).U8(0x50).U8(0x55).I32(8).U8(0);
    // Record 4 (inserted): ID -1, Aktywny False; name NULL.
    b.U8(0x04).U8(0x54).U8(0x51).I32(-1).Le<qint16>(0);
    f.Packet = b.Data;
    return f;
}

TClientDataSet &Load(TClientDataSet &aDataSet, const QByteArray &aPacket)
{
    aDataSet.LoadFromBytes(aPacket);
    return aDataSet;
}

} // namespace

TEST(DataPacket, HandMadePacketReads)
{
    TClientDataSet ds;
    Load(ds, HandMadePacket().Packet);
    ASSERT_EQ(ds.FieldCount(), 8);
    EXPECT_EQ(ds.RecordCount(), 3);
    // The name is looked up in capitals although the packet spells it "Nazwisko": the search
    // ignores case.
    const TFieldDef &nazwisko = ds.FieldDefs().Find(QStringLiteral("NAZWISKO"));
    EXPECT_EQ(nazwisko.DataType(), TFieldType::ftString);
    EXPECT_EQ(nazwisko.Size(), 30);
    EXPECT_TRUE(ds.FieldDefs().Find(QStringLiteral("ID")).Required());
    const TFieldType types[] = {TFieldType::ftInteger,  TFieldType::ftString,   TFieldType::ftCurrency,
                                TFieldType::ftDateTime, TFieldType::ftLargeint, TFieldType::ftBoolean,
                                TFieldType::ftWideMemo, TFieldType::ftDate};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ds.Fields(i).DataType(), types[i]) << i;

    EXPECT_EQ(ds.FieldByName(QStringLiteral("id")).AsInteger(), 7);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Nazwisko")).AsString(), QStringLiteral("Łódź"));
    // The double 12.34 becomes 123400 ten-thousandths.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Kwota")).AsCurrency(), Currency::FromRaw(123400));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Utworzono")).AsDateTime(),
              TDateTime::EncodeDateTime(2024, 2, 29, 13, 45, 30, 250));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Nr_karty")).AsLargeInt(), Q_INT64_C(9007199254740993));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("Aktywny")).AsBoolean());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Opis")).AsString(), QStringLiteral("Zażółć"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Dzien")).AsDateTime(), TDateTime::EncodeDate(2024, 2, 29));

    ds.Next(); // the deleted record is not there
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 8);
    // A text of length 0 is a value and must stay apart from NULL, which the next record has in
    // this field.
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("Nazwisko")).IsNull());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Nazwisko")).AsString(), QString());
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("Kwota")).IsNull());
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("Aktywny")).IsNull());

    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), -1);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("Nazwisko")).IsNull());
    // False is stored as 0 and is a value too, so both the null flag and the value are checked.
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("Aktywny")).IsNull());
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("Aktywny")).AsBoolean());
    ds.Next();
    EXPECT_TRUE(ds.Eof());
}

// Fills one column per type with extreme, empty and NULL values, saves, loads into a second data
// set and compares the two cell by cell.
TEST(DataPacket, EveryColumnTypeSurvivesWriterAndReader)
{
    struct TColumnCase
    {
        const char *Name;
        TFieldType Type;
        std::vector<Variant> Values; // one per row; Null for NULL
    };
    // Holds each byte value once, zero included. Latin-1 maps bytes to characters one to one, so
    // the blob can be passed as a QString.
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(static_cast<char>(i));
    // 1000 characters with quotes, a comma and line breaks.
    const QString longPolish = QStringLiteral("Źdźbło, \"cytat\"\r\nwiersz; ").repeated(40);
    // Values sit at the limits of their types. The smallest int is written as -2147483647 - 1
    // because 2147483648 does not fit an int before the minus applies. Texts of 300 and 70000
    // characters exceed what a one-byte and a two-byte length can express. In the text columns an
    // empty string stands beside Null, to prove that the two stay distinct.
    const std::vector<TColumnCase> cases = {
        {"INT", TFieldType::ftInteger, {2147483647, -2147483647 - 1, 0, Variant::Null()}},
        {"BIG",
         TFieldType::ftLargeint,
         {Q_INT64_C(9223372036854775807), Q_INT64_C(-1), std::numeric_limits<qint64>::min(), Variant::Null()}},
        {"FLAG", TFieldType::ftBoolean, {true, false, true, Variant::Null()}},
        {"FLOAT", TFieldType::ftFloat, {0.1, -1.5e300, 4.9e-324, Variant::Null()}},
        {"MONEY",
         TFieldType::ftCurrency,
         {Currency::FromRaw(Q_INT64_C(1234567891234)), Currency::FromRaw(-1), Currency(), Variant::Null()}},
        {"DEC",
         TFieldType::ftBCD,
         {Currency::FromRaw(Q_INT64_C(9223372036854775807)), Currency::FromRaw(-123456789), Currency(),
          Variant::Null()}},
        {"EXACT",
         TFieldType::ftFMTBcd,
         {QStringLiteral("12345678901234567890.123456789012"), QStringLiteral("-0.5"), QStringLiteral("0"),
          Variant::Null()}},
        {"DAY",
         TFieldType::ftDate,
         {TDateTime::EncodeDate(1, 1, 1), TDateTime::EncodeDate(9999, 12, 31), TDateTime(), Variant::Null()}},
        {"HOUR",
         TFieldType::ftTime,
         {TDateTime::EncodeTime(23, 59, 59, 999), TDateTime::EncodeTime(0, 0, 0, 1), TDateTime(), Variant::Null()}},
        {"STAMP",
         TFieldType::ftDateTime,
         {TDateTime::EncodeDateTime(2024, 2, 29, 13, 45, 30, 250), TDateTime::EncodeDateTime(1800, 6, 15, 6, 30, 0, 5),
          TDateTime::EncodeDateTime(9999, 12, 31, 23, 59, 59, 999), Variant::Null()}},
        {"NAME",
         TFieldType::ftString,
         {QStringLiteral("Zażółć gęślą jaźń"), QString(), QStringLiteral("x").repeated(300), Variant::Null()}},
        {"WIDE",
         TFieldType::ftWideString,
         {QStringLiteral("Ωμέγα ✓"), QString(), QStringLiteral("a"), Variant::Null()}},
        {"NOTE", TFieldType::ftMemo, {longPolish, QString(), QStringLiteral("x"), Variant::Null()}},
        {"WNOTE",
         TFieldType::ftWideMemo,
         {QStringLiteral("Ω").repeated(70000), QString(), longPolish, Variant::Null()}},
        {"BLOB",
         TFieldType::ftBlob,
         {QString::fromLatin1(allBytes), QString(), QString::fromLatin1("\0\0", 2), Variant::Null()}},
    };

    TClientDataSet source;
    for (const TColumnCase &c : cases)
        source.FieldDefs().Add(QString::fromLatin1(c.Name), c.Type);
    source.CreateDataSet();
    // Each case must list exactly four values, since the loop indexes them by row without a check.
    for (std::size_t row = 0; row < 4; ++row) {
        source.Append();
        for (const TColumnCase &c : cases)
            source.FieldByName(QString::fromLatin1(c.Name)).SetAsVariant(c.Values[row]);
        source.Post();
    }

    TClientDataSet target;
    Load(target, source.SaveToBytes());
    ASSERT_EQ(target.RecordCount(), 4);
    std::size_t row = 0;
    for (target.First(); !target.Eof(); target.Next(), ++row) {
        for (const TColumnCase &c : cases) {
            const TField &field = target.FieldByName(QString::fromLatin1(c.Name));
            SCOPED_TRACE(std::string(c.Name) + " row " + std::to_string(row));
            EXPECT_EQ(field.DataType(), c.Type);
            EXPECT_EQ(field.IsNull(), c.Values[row].IsNull());
            // Compares with what the source stored, not with the listed value, so conversions made
            // while setting a field do not count as a packet error.
            EXPECT_TRUE(field.AsVariant() == source.Store()->Value(field.StoreColumn(), static_cast<quint32>(row)));
        }
    }
    // The loop compares the data sets only with each other; these checks against fixed values also
    // catch a value that was already wrong in the source.
    target.First();
    EXPECT_EQ(target.FieldByName(QStringLiteral("BLOB")).AsBytes(), allBytes);
    EXPECT_EQ(target.FieldByName(QStringLiteral("STAMP")).AsDateTime(),
              TDateTime::EncodeDateTime(2024, 2, 29, 13, 45, 30, 250));
    EXPECT_EQ(target.FieldByName(QStringLiteral("MONEY")).AsCurrency().ToString(), QStringLiteral("123456789.1234"));
}

// "Łódź" can be written in Windows-1250 and the Cyrillic "Київ" cannot, so one such row must not
// cost either name its letters.
TEST(DataPacket, TextOutsideWindows1250TravelsAsUtf16)
{
    TClientDataSet source;
    source.FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 10);
    source.CreateDataSet();
    source.Append();
    source.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Łódź"));
    source.Post();
    source.Append();
    source.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Київ"));
    source.Post();
    TClientDataSet target;
    Load(target, source.SaveToBytes());
    EXPECT_EQ(target.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Łódź"));
    target.Next();
    EXPECT_EQ(target.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Київ"));
}

TEST(DataPacket, EveryTruncationIsAnErrorNotACrash)
{
    const QByteArray packet = HandMadePacket().Packet;
    // Starts with no bytes at all and stops one byte short of the full packet. Since the header
    // announces four records and the last byte belongs to the fourth, each cut leaves something
    // missing.
    for (qsizetype length = 0; length < packet.size(); ++length) {
        // A copy of exactly that length, so that a read past it is a sanitizer error.
        const QByteArray cut(packet.constData(), length);
        EXPECT_TRUE(ErrorOf(cut).startsWith(QStringLiteral("invalid data packet: "))) << length;
    }
}

// Each case damages one spot of the valid packet and expects a message that names the value, and
// where it applies the record and field.
TEST(DataPacket, MalformedPacketsAreNamedInTheError)
{
    const TFixture f = HandMadePacket();
    struct TCase
    {
        const char *Name;
        // Changes the given copy in place and may also shorten it.
        std::function<void(QByteArray &)> Damage;
        const char *Expected;
    };
    // Writes little-endian, the byte order of the packet, whatever the host uses.
    const auto put16 = [](QByteArray &p, int at, quint16 v) { qToLittleEndian(v, p.data() + at); };
    const auto put32 = [](QByteArray &p, int at, quint32 v) { qToLittleEndian(v, p.data() + at); };
    // Counts and lengths are pushed to where careless arithmetic would wrap: 0xFFFFFFF0 is the
    // length 4294967280, and 0xFFFFFFFF as a signed record count is -1. A stamp of 1000.0 is one
    // second into day 0, since a day has 86400000 ms. Status byte 0x03 sets both bits of the first
    // field, ID, which gives the undefined status 3.
    const std::vector<TCase> cases = {
        {"wrong signature", [](QByteArray &p) { p[0] = 'P'; }, "wrong signature"},
        {"too short for a header", [](QByteArray &p) { p.truncate(10); }, "10 bytes are too few for the header"},
        {"field count", [&](QByteArray &p) { put16(p, f.FieldCountAt, 0xFFFF); },
         "the field count 65535 exceeds the data"},
        {"record count", [&](QByteArray &p) { put32(p, f.RecordCountAt, 0x7FFFFFFF); },
         "the record count 2147483647 exceeds the data"},
        {"negative record count", [&](QByteArray &p) { put32(p, f.RecordCountAt, 0xFFFFFFFF); },
         "negative record count -1"},
        {"header size", [&](QByteArray &p) { put16(p, f.HeaderSizeAt, static_cast<quint16>(p.size())); },
         "the header size"},
        {"property array count", [&](QByteArray &p) { put32(p, f.ArrayCountAt, 0xFFFFFFFF); },
         "the 4294967295 elements of property 'XPROP' of field 'Nazwisko' exceed the data"},
        {"data set property count", [&](QByteArray &p) { put16(p, f.DataSetPropertyCountAt, 0xFFFF); },
         "the property count 65535 of the data set exceeds the data"},
        {"unsupported type", [&](QByteArray &p) { put16(p, f.FieldTypeAt, 13); },
         "field 'ID' has the unsupported type 13"},
        {"integer size", [&](QByteArray &p) { put16(p, f.FieldTypeAt - 2, 3); }, "field 'ID' has the invalid size 3"},
        {"length prefix width", [&](QByteArray &p) { put16(p, f.TextPrefixSizeAt, 3); },
         "field 'Nazwisko' has the invalid length prefix size 3"},
        {"string length past the end", [&](QByteArray &p) { p[f.FirstNameLengthAt] = char(0xFF); },
         "record 1: the length 255 runs past the end of the packet of field 'Nazwisko'"},
        {"memo length past the end", [&](QByteArray &p) { put32(p, f.FirstMemoLengthAt, 0xFFFFFFF0); },
         "record 1: the length 4294967280 runs past the end of the packet of field 'Opis'"},
        {"odd UTF-16 length", [&](QByteArray &p) { put32(p, f.FirstMemoLengthAt, 11); }, "an odd byte length 11"},
        // Day 0 of the time stamps lies before 0001-01-01: no date can show it.
        {"date-time before day 1", [&](QByteArray &p) { qToLittleEndian(1000.0, p.data() + f.FirstStampAt); },
         "record 1: a date-time out of range of field 'Utworzono'"},
        {"date-time not a number", [&](QByteArray &p) { qToLittleEndian(std::nan(""), p.data() + f.FirstStampAt); },
         "record 1: a date-time out of range of field 'Utworzono'"},
        {"field status 3", [&](QByteArray &p) { p[f.FirstFieldStatusAt] = 0x03; },
         "record 1: the undefined field status 3 of field 'ID'"},
    };
    for (const TCase &c : cases) {
        // A fresh copy for each case, so damage does not add up.
        QByteArray packet = f.Packet;
        c.Damage(packet);
        const QString error = ErrorOf(packet);
        EXPECT_TRUE(error.startsWith(QStringLiteral("invalid data packet: "))) << c.Name << ": " << error.toStdString();
        // The expected text is only a part of the message, so a case may leave out wording around
        // it.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Expected))) << c.Name << ": " << error.toStdString();
    }
}

TEST(DataPacket, AFailedLoadLeavesTheDataSetClosed)
{
    TClientDataSet ds;
    // Opens the data set first; without this the final check would hold even if a failed load
    // closed nothing.
    Load(ds, HandMadePacket().Packet);
    EXPECT_THROW(ds.LoadFromBytes(QByteArray("garbage")), EDatabaseError);
    EXPECT_FALSE(ds.Active());
}
