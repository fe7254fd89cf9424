// Packets laid out as the platform's own library writes them, built from the format description's
// byte tables: SUBTYPE texts with their NUL, widths of UTF-16 fields in bytes, BCD values in 18-byte
// slots, FMTBcd and SQL time stamps, nested data sets, change logs and code pages.
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "tests/platform/dataset/PacketBytes.h"
#include "tests/platform/dataset/PacketError.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <vector>

using namespace PacketBytes;

namespace {

// The bytes come out in the host's own order, so they match the packet's little-endian texts on a
// little-endian machine. The size is in bytes, two for each UTF-16 unit ("Ωx" gives 4), and the
// result is a copy, so a temporary string may be passed.
QByteArray Utf16(const QString &aText)
{
    return QByteArray(reinterpret_cast<const char *>(aText.utf16()), aText.size() * 2);
}

// Reads the record the data set stands on. A null becomes "<null>", so a table of expected strings
// can tell it from an empty text. The packet builder of the same name is written PacketBytes::Text
// throughout the tests below.
QString Text(const TClientDataSet &aDataSet, const char *aField)
{
    const TField &field = aDataSet.FieldByName(QString::fromLatin1(aField));
    return field.IsNull() ? QStringLiteral("<null>") : field.AsString();
}

} // namespace

TEST(PlatformPacket, SubTypesEndInANulAndWideWidthsCountBytes)
{
    // For the types with 0x40 the descriptor's size is the width of the length before the value: 4
    // bytes for the memos and the blob, 2 for "Nazwa", 1 for "Kod". The three fields of type 11
    // differ in SUBTYPE alone, and that text decides between memo, wide memo and blob. "Money"
    // likewise turns a plain double into a currency field.
    const QByteArray descriptors = Field("Opis", 4, 11 | 0x40, {PacketBytes::Text("SUBTYPE", "Text")}) +
                                   Field("Kwota", 8, 4, {PacketBytes::Text("SUBTYPE", "Money")}) +
                                   Field("Notatka", 4, 11 | 0x40, {PacketBytes::Text("SUBTYPE", "WideText")}) +
                                   Field("Zdjecie", 4, 11 | 0x40, {PacketBytes::Text("SUBTYPE", "Graphics")}) +
                                   Field("Nazwa", 2, 10 | 0x40, {Word("WIDTH", 510)}) +
                                   Field("Kod", 1, 9 | 0x40, {Word("WIDTH", 30)});
    // 255 letters take 510 bytes, which fills WIDTH exactly and is more than a one-byte length
    // could state. A reader that took the width or the length for characters would show here.
    const QString longName = QStringLiteral("Ż").repeated(255);
    // The values follow the order of the descriptors with nothing between them, so one wrong
    // length shifts what comes after it. Lengths count bytes, also for UTF-16: the two letters of
    // "Ωx" are announced as 4.
    const QByteArray values = TBytes()
                                  .Le<quint32>(6)
                                  .Raw("Za\xBF\xF3\xB3\xE6") // "Zażółć" in Windows-1250
                                  .Le<double>(1234.56)
                                  .Le<quint32>(4)
                                  .Raw(Utf16(QStringLiteral("Ωx")))
                                  .Le<quint32>(3)
                                  .Raw("\x89PN")
                                  .U16(510)
                                  .Raw(Utf16(longName))
                                  .U8(3)
                                  .Raw("ABC")
                                  .Data;
    TClientDataSet ds;
    ds.LoadFromBytes(Packet(1, 6, 1, descriptors, Properties({}), Record(0, {0, 0, 0, 0, 0, 0}, values)));

    // Size is the declared width in characters: WIDTH 510 of a UTF-16 field gives 255, while 30
    // stays 30 for a single-byte text. Memos, blobs and currency report 0. The blob's byte 0x89 is
    // expected as the character U+0089, that is, without passing through a code page.
    const struct
    {
        const char *Name;
        TFieldType Type;
        int Size;
        QString Value;
    } rows[] = {
        {"Opis", TFieldType::ftMemo, 0, QStringLiteral("Zażółć")},
        {"Kwota", TFieldType::ftCurrency, 0, QStringLiteral("1234.56")},
        {"Notatka", TFieldType::ftWideMemo, 0, QStringLiteral("Ωx")},
        {"Zdjecie", TFieldType::ftBlob, 0, QStringLiteral("\u0089PN")},
        {"Nazwa", TFieldType::ftWideString, 255, longName},
        {"Kod", TFieldType::ftString, 30, QStringLiteral("ABC")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        const TField &field = ds.FieldByName(QString::fromLatin1(row.Name));
        EXPECT_EQ(field.DataType(), row.Type);
        EXPECT_EQ(field.Size(), row.Size);
        EXPECT_EQ(field.AsString(), row.Value);
    }
    // Currency counts ten-thousandths: 1234.56 * 10000 = 12345600.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Kwota")).AsCurrency(), Currency::FromRaw(12345600));
}

TEST(PlatformPacket, BcdValuesTakeEighteenByteSlotsAndStayExact)
{
    // Descriptor sizes 2 + ceil(precision / 2); every value still takes 18 bytes.
    const QByteArray descriptors = Field("Saldo", 12, 5, {Word("WIDTH", 19), Word("DECIMALS", 4)}) +
                                   Field("Rabat", 7, 5, {Word("WIDTH", 10), Word("DECIMALS", 2)}) +
                                   Field("Ilosc", 5, 5, {Word("WIDTH", 5), Word("DECIMALS", 0)}) +
                                   Field("Duza", 12, 5, {Word("WIDTH", 19), Word("DECIMALS", 4)}) + Field("ID", 4, 1);
    // A null takes no bytes at all, not even an empty slot: in the second record the slot of
    // "Duza" follows directly on that of "Rabat". The precision and places in a slot are its own
    // and may be smaller than the field's, so "005" with 2 places is 0.05.
    const QByteArray records =
        Record(0, {0, 0, 0, 0, 0},
               Bcd(19, 4, false, "1234567890123456789") + Bcd(10, 2, true, "0000001250") + Bcd(5, 0, false, "99999") +
                   Bcd(19, 4, false, "9999999999999999999") + TBytes().I32(42).Data) +
        // The smallest Currency; a slot with fewer digits than the field declares; an odd precision.
        Record(0, {0, 0, 1, 0, 0},
               Bcd(19, 4, true, "9223372036854775808") + Bcd(3, 2, false, "005") + Bcd(1, 0, false, "7") +
                   TBytes().I32(43).Data);
    TClientDataSet ds;
    ds.LoadFromBytes(Packet(1, 5, 2, descriptors, Properties({}), records));

    EXPECT_EQ(ds.FieldByName(QStringLiteral("Saldo")).DataType(), TFieldType::ftBCD);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Saldo")).Size(), 4);
    EXPECT_EQ(ds.FieldDefs().Find(QStringLiteral("Rabat")).Precision(), 10);
    // 999999999999999.9999 is beyond Currency: the field keeps exact decimals instead.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Duza")).DataType(), TFieldType::ftFMTBcd);
    // The type is chosen for the whole column, so one value beyond Currency in "Duza" also changes
    // how its other record reads: 7 prints as "7.0000", with the declared places. The currency
    // column "Rabat" drops trailing zeros instead, and -12.50 prints as "-12.5".
    const struct
    {
        const char *Name;
        QString First;
        QString Second;
    } rows[] = {
        {"Saldo", QStringLiteral("123456789012345.6789"), QStringLiteral("-922337203685477.5808")},
        {"Rabat", QStringLiteral("-12.5"), QStringLiteral("0.05")},
        {"Ilosc", QStringLiteral("99999"), QStringLiteral("<null>")},
        {"Duza", QStringLiteral("999999999999999.9999"), QStringLiteral("7.0000")},
        {"ID", QStringLiteral("42"), QStringLiteral("43")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // The previous row of the table left the data set on the second record, so each pass has
        // to go back first.
        ds.First();
        EXPECT_EQ(Text(ds, row.Name), row.First);
        ds.Next();
        EXPECT_EQ(Text(ds, row.Name), row.Second);
    }
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Saldo")).AsCurrency(), Currency::FromRaw(Q_INT64_C(1234567890123456789)));
    ds.Next();
    // The magnitude 9223372036854775808 is one more than the largest qint64, so this value cannot
    // be gathered as a positive qint64 and negated afterwards.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Saldo")).AsCurrency(),
              Currency::FromRaw(std::numeric_limits<qint64>::min()));
}

TEST(PlatformPacket, BcdDigitsOfEveryPrecisionReadExactlyAndABadDigitIsRefused)
{
    // One field per precision from 1 to 19 digits, with as many places as keep the value within
    // Currency; odd precisions negative. The slot's stale nibbles past the digits are not read.
    const QByteArray allDigits = "1234567890123456789";
    QByteArray descriptors;
    QByteArray values;
    std::vector<qint64> expected;
    for (int precision = 1; precision <= 19; ++precision) {
        // Below 15 digits the places run through 0 to 4, and from 15 on they stay at 4. The
        // longest case, 1234567890123456789 ten-thousandths, still fits a qint64.
        const int places = precision >= 15 ? 4 : precision % 5;
        const bool negative = precision % 2 != 0;
        descriptors += Field("P" + QByteArray::number(precision), static_cast<quint16>(2 + (precision + 1) / 2), 5,
                             {Word("WIDTH", static_cast<quint16>(precision)), Word("DECIMALS", places)});
        values += Bcd(precision, places, negative, allDigits.left(precision));
        // The digits are scaled up to ten-thousandths by the places they lack. Precision 7 has 2
        // places and is negative: 1234567 is multiplied by 10 twice, which gives -123456700, or
        // -12345.67.
        qint64 raw = allDigits.left(precision).toLongLong();
        for (int i = places; i < 4; ++i)
            raw *= 10;
        expected.push_back(negative ? -raw : raw);
    }
    // The record is put together by hand because Record takes its states as a fixed list, while
    // the fields here come from a loop. 19 fields at 2 bits each need (19 + 3) / 4 = 5 bytes.
    TClientDataSet ds;
    // Every field holds a value: five status bytes of zeros.
    ds.LoadFromBytes(
        Packet(1, 19, 1, descriptors, Properties({}), TBytes().U8(0).Raw(QByteArray(5, '\0')).Raw(values).Data));
    for (int precision = 1; precision <= 19; ++precision) {
        SCOPED_TRACE(precision);
        const TField &field = ds.FieldByName(QStringLiteral("P%1").arg(precision));
        EXPECT_EQ(field.DataType(), TFieldType::ftBCD);
        EXPECT_EQ(field.AsCurrency(), Currency::FromRaw(expected[static_cast<std::size_t>(precision - 1)]));
    }

    // A nibble above 9 anywhere among the digits (':' makes the nibble 10) refuses the packet.
    for (const int precision : {1, 2, 8, 15, 16, 17, 19}) {
        // The bad digit visits each position in turn, so it falls in both the high and the low
        // nibble of the packed bytes, and on the last digit of odd precisions, whose neighbour is
        // padding.
        for (int at = 0; at < precision; ++at) {
            QByteArray digits = allDigits.left(precision);
            // ':' is the character after '9', so Bcd's subtraction of '0' yields 10 and packs it
            // as the nibble 0xA.
            digits[at] = ':';
            const QByteArray packet = Packet(1, 1, 1, Field("Saldo", 12, 5, {Word("WIDTH", 19), Word("DECIMALS", 4)}),
                                             Properties({}), Record(0, {0}, Bcd(precision, 4, false, digits)));
            EXPECT_TRUE(ErrorOf(packet).contains(QStringLiteral("an invalid BCD value of field 'Saldo'")))
                << precision << " " << at;
        }
    }
}

TEST(PlatformPacket, MoneyRoundsHalfAwayFromZeroToTenThousandths)
{
    // The first values lie on or just under half a ten-thousandth, with both signs. The large ones
    // approach the ends of the range: 9.2e14 is 9.2e18 ten-thousandths, against a qint64 maximum
    // of about 9.22e18.
    const double values[] = {0.00005,  -0.00005, 0.00015, -0.00025, 0.000049999, 1234.56,
                             -7.12345, 4.6e14,   -4.6e14, 9.2e14,   -9.2e14,     0.0};
    QByteArray records;
    for (const double value : values)
        records += Record(0, {0}, TBytes().Le<double>(value).Data);
    const int count = static_cast<int>(std::size(values));
    TClientDataSet ds;
    ds.LoadFromBytes(
        Packet(1, 1, count, Field("Kwota", 8, 4, {PacketBytes::Text("SUBTYPE", "Money")}), Properties({}), records));
    // The records were written in the order of the values and loading leaves the data set on the
    // first one, so a single Next per value keeps the two in step. The expected amount comes from
    // Currency::FromDouble, so the check is that the reader rounds as that function does.
    for (const double value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("Kwota")).AsCurrency(), Currency::FromDouble(value));
        ds.Next();
    }
    // Past Currency's range.
    const QByteArray tooLarge = Packet(1, 1, 1, Field("Kwota", 8, 4, {PacketBytes::Text("SUBTYPE", "Money")}),
                                       Properties({}), Record(0, {0}, TBytes().Le<double>(1e15).Data));
    // 1e15 would be 1e19 ten-thousandths, more than a qint64 holds. The packet is refused as a
    // whole instead of giving a wrapped or clipped amount.
    EXPECT_TRUE(ErrorOf(tooLarge).contains(QStringLiteral("a currency value out of range")));
}

TEST(PlatformPacket, FmtBcdSqlTimeStampsAndSingles)
{
    // Six 2-byte parts from year to second and a 4-byte fraction make the 16 bytes declared for
    // "Zmiana". "Strefa" declares 20, because two more 2-byte numbers, the hours and minutes of
    // the offset, follow the same stamp. The fraction is in milliseconds: 250 reads back as 250
    // ms.
    const QByteArray stamp = TBytes().Le<qint16>(2024).U16(2).U16(29).U16(13).U16(45).U16(30).Le<quint32>(250).Data;
    const QByteArray descriptors = Field("Kurs", 16, 18, {Word("WIDTH", 27), Word("DECIMALS", 8)}) +
                                   Field("Zmiana", 16, 17) + Field("Waga", 4, 27) + Field("Strefa", 20, 36) +
                                   Field("ID", 4, 1);
    // The 27 digits with 8 places leave 19 before the point, too many for Currency. In the second
    // record "Waga" and "Strefa" are null, so the ID comes straight after the time stamp of
    // "Zmiana".
    const QByteArray records =
        Record(0, {0, 0, 0, 0, 0},
               Bcd(27, 8, false, "123456789012345678912345678") + stamp + TBytes().Le<float>(1.5f).Data + stamp +
                   TBytes().Le<qint16>(2).Le<qint16>(0).I32(1).Data) +
        Record(0, {0, 0, 1, 1, 0},
               Bcd(27, 8, true, "000000000000000000000000001") +
                   TBytes().Le<qint16>(1).U16(1).U16(1).U16(0).U16(0).U16(0).Le<quint32>(0).I32(2).Data);
    TClientDataSet ds;
    ds.LoadFromBytes(Packet(2, 5, 2, descriptors, Properties({}), records));

    // The reference is fetched once and used again after Next, where it gives the second record's
    // value: a field object reads whatever record the data set stands on.
    const TField &kurs = ds.FieldByName(QStringLiteral("Kurs"));
    EXPECT_EQ(kurs.DataType(), TFieldType::ftFMTBcd);
    EXPECT_EQ(kurs.Size(), 8);
    EXPECT_EQ(kurs.AsString(), QStringLiteral("1234567890123456789.12345678"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Zmiana")).DataType(), TFieldType::ftDateTime);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Zmiana")).AsDateTime(),
              TDateTime::EncodeDateTime(2024, 2, 29, 13, 45, 30, 250));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Waga")).DataType(), TFieldType::ftFloat);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Waga")).AsFloat(), 1.5);
    // The wall-clock time as written, whatever its offset.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Strefa")).AsDateTime(),
              TDateTime::EncodeDateTime(2024, 2, 29, 13, 45, 30, 250));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    ds.Next();
    EXPECT_EQ(kurs.AsString(), QStringLiteral("-0.00000001"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Zmiana")).AsDateTime(), TDateTime::EncodeDate(1, 1, 1));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 2);

    // A time stamp no calendar has is an error, not a date.
    const QByteArray badStamp =
        Packet(2, 1, 1, Field("Zmiana", 16, 17), Properties({}),
               Record(0, {0}, TBytes().Le<qint16>(2023).U16(2).U16(29).U16(0).U16(0).U16(0).Le<quint32>(0).Data));
    // Day 29 and month 2 are each in range on their own, but 2023 is not a leap year, so the date
    // has to be checked as a whole. The message counts records from 1.
    EXPECT_TRUE(ErrorOf(badStamp).contains(QStringLiteral("record 1: a time stamp out of range of field 'Zmiana'")));
}

TEST(PlatformPacket, NestedDataSetsOpenAsDataSets)
{
    // "Adresy" owns the two descriptors after it; "Aktywny" belongs to the top level again.
    const QByteArray descriptors = Field("ID", 4, 1) + Field("Adresy", 2, 0x050E) +
                                   Field("Ulica", 1, 9 | 0x40, {Word("WIDTH", 40)}) + Field("Nr", 4, 1) +
                                   Field("Aktywny", 2, 3);
    // A nested value is a 4-byte record count followed by complete records, each with its own
    // status byte and field states. The second address has a null "Nr", so it ends after its
    // street.
    const QByteArray addresses = TBytes()
                                     .Le<quint32>(2)
                                     .Raw(Record(0, {0, 0}, TBytes().U8(11).Raw("Piotrkowska").I32(104).Data))
                                     .Raw(Record(0, {0, 1}, TBytes().U8(5).Raw("D\xB3uga").Data))
                                     .Data;
    // The second record has a null "Adresy", which takes no bytes, not even a count of zero.
    // Booleans are 2-byte numbers here: -1 reads as true and 0 as false.
    const QByteArray records = Record(0, {0, 0, 0}, TBytes().I32(1).Raw(addresses).Le<qint16>(-1).Data) +
                               Record(0, {0, 1, 0}, TBytes().I32(2).Le<qint16>(0).Data);
    // The nested data set's property list comes before the top level's.
    TClientDataSet ds;
    ds.LoadFromBytes(Packet(2, 5, 2, descriptors, Properties({}) + Properties({}), records));

    // The packet's header counts 5 descriptors, but the two that "Adresy" owns are not fields of
    // the top level, which leaves 3.
    ASSERT_EQ(ds.FieldCount(), 3);
    const TField &nested = ds.FieldByName(QStringLiteral("Adresy"));
    EXPECT_EQ(nested.DataType(), TFieldType::ftDataSet);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("Aktywny")).AsBoolean());
    TClientDataSet addressSet;
    addressSet.LoadFromNested(nested);
    ASSERT_EQ(addressSet.RecordCount(), 2);
    EXPECT_EQ(addressSet.FieldDefs().Find(QStringLiteral("Ulica")).Size(), 40);
    EXPECT_EQ(Text(addressSet, "Ulica"), QStringLiteral("Piotrkowska"));
    EXPECT_EQ(addressSet.FieldByName(QStringLiteral("Nr")).AsInteger(), 104);
    addressSet.Next();
    EXPECT_EQ(Text(addressSet, "Ulica"), QStringLiteral("Długa"));
    EXPECT_TRUE(addressSet.FieldByName(QStringLiteral("Nr")).IsNull());

    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("Aktywny")).AsBoolean());
    // The nested rows belong to the current record of the outer data set, so they are loaded again
    // after Next. A null nested value opens as an empty data set that still has its two fields.
    addressSet.LoadFromNested(ds.FieldByName(QStringLiteral("Adresy")));
    EXPECT_EQ(addressSet.RecordCount(), 0);
    EXPECT_EQ(addressSet.FieldCount(), 2);

    // A nested data set that claims more fields than follow it.
    const QByteArray claimsTooMany =
        Packet(2, 2, 0, Field("ID", 4, 1) + Field("Adresy", 5, 0x050E), Properties({}) + Properties({}), {});
    // The size of a nested field's descriptor is the number of descriptors it owns. Here it says 5
    // and none follow.
    EXPECT_TRUE(ErrorOf(claimsTooMany).contains(QStringLiteral("the nested data set 'Adresy' claims 5 fields")));
}

TEST(PlatformPacket, ChangeLogKeepsUnchangedValuesAndTheRowsPlaces)
{
    const QByteArray descriptors = Field("ID", 4, 1) + Field("Nazwisko", 1, 9 | 0x40, {Word("WIDTH", 20)}) +
                                   Field("Miasto", 1, 9 | 0x40, {Word("WIDTH", 20)}) +
                                   Field("Kwota", 12, 5, {Word("WIDTH", 19), Word("DECIMALS", 4)});
    // The one-byte length matches the size 1 in the descriptors of both text fields. It would wrap
    // for a text longer than 255 bytes.
    const auto name = [](const QByteArray &aText) {
        return TBytes().U8(static_cast<quint8>(aText.size())).Raw(aText).Data;
    };
    // Fields in state 2 add no bytes, so record 4 holds just a surname and record 6 just a city.
    // The "d" in the first city is written \x64 because a plain d would be read as another hex
    // digit of the escape before it.
    const QByteArray records =
        Record(0x00, {0, 0, 0, 0},
               TBytes().I32(1).Data + name("Kowalski") + name("\xA3\xF3\x64\x9F") + Bcd(6, 4, false, "100000")) +
        // Record 2 was edited twice (records 4 and 6): both older versions are superseded.
        Record(0x01, {0, 0, 0, 0},
               TBytes().I32(2).Data + name("Nowak") + name("Gda\xF1sk") + Bcd(6, 4, false, "200000")) +
        Record(0x00, {0, 0, 0, 1}, TBytes().I32(3).Data + name("Wi\x9Cniewski") + name("Pozna\xF1")) +
        Record(0x09, {2, 0, 2, 2}, name("Nowakowska")) +
        // Inserted: "not changed" is a value never assigned.
        Record(0x04, {0, 0, 2, 0}, TBytes().I32(4).Data + name("Nowy") + Bcd(5, 4, false, "50000")) +
        Record(0x08, {2, 2, 0, 2}, name("Krak\xF3w"));
    // The log is made of triples: a record, the one it replaces (0 for none) and its status, with
    // records counted from 1. Here 4 replaces 2, 5 is new and 6 replaces 4, which makes the chain
    // 2, 4, 6.
    const QByteArray properties = Properties({Int32Array("CHANGE_LOG", {4, 2, 8, 5, 0, 4, 6, 4, 8})});
    TClientDataSet ds;
    ds.LoadFromBytes(Packet(1, 4, 6, descriptors, properties, records));

    // The second row merges that chain: surname from record 4, city from record 6, ID and amount
    // from record 2, and it stands where record 2 stood. The inserted record has nothing older to
    // take its unchanged city from, so the city is null.
    const QStringList expected[] = {
        {QStringLiteral("1"), QStringLiteral("Kowalski"), QStringLiteral("Łódź"), QStringLiteral("10")},
        {QStringLiteral("2"), QStringLiteral("Nowakowska"), QStringLiteral("Kraków"), QStringLiteral("20")},
        {QStringLiteral("3"), QStringLiteral("Wiśniewski"), QStringLiteral("Poznań"), QStringLiteral("<null>")},
        {QStringLiteral("4"), QStringLiteral("Nowy"), QStringLiteral("<null>"), QStringLiteral("5")},
    };
    // An ASSERT, because the loop below uses the row number as an index into the four expected
    // rows.
    ASSERT_EQ(ds.RecordCount(), 4);
    int row = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++row) {
        const QStringList actual = {Text(ds, "ID"), Text(ds, "Nazwisko"), Text(ds, "Miasto"), Text(ds, "Kwota")};
        EXPECT_EQ(actual, expected[row]) << row;
    }

    // Records 4 and 6 each claim to replace the other, so following the links back would not end.
    // The reader has to notice the loop.
    const QByteArray circle =
        Packet(1, 4, 6, descriptors, Properties({Int32Array("CHANGE_LOG", {4, 6, 8, 6, 4, 8})}), records);
    EXPECT_TRUE(ErrorOf(circle).contains(QStringLiteral("the change log links record 4 in a circle")));
    const QByteArray outside = Packet(1, 4, 6, descriptors, Properties({Int32Array("CHANGE_LOG", {7, 2, 8})}), records);
    EXPECT_TRUE(ErrorOf(outside).contains(QStringLiteral("the change log names record 7 replacing 2 among 6 records")));
}

TEST(PlatformPacket, SingleByteTextsUseTheCodePageOfTheLocale)
{
    // The same byte changes with the locale: 0xA3 is "Ł" in Windows-1250 and "£" in Windows-1252.
    // The primary language is not enough to choose by, since 0x0C1A shares its low ten bits with
    // Croatian, which is written in Latin letters.
    const struct
    {
        std::optional<quint32> Lcid;
        QByteArray Bytes;
        QString Expected;
    } cases[] = {
        {std::nullopt, "\xA3\xF3\x64\x9F", QStringLiteral("Łódź")}, // no LCID: Windows-1250
        {1045, "\xA3\xF3\x64\x9F", QStringLiteral("Łódź")},
        {1049, "\xCF\xF0\xE8\xE2\xE5\xF2", QStringLiteral("Привет")}, // Russian: Windows-1251
        {1033, "\xA3\x20\xE9", QStringLiteral("£ é")},                // English: Windows-1252
        {0x0C1A, "\xCF", QStringLiteral("П")},                        // Serbian in Cyrillic
        {1041, "\x93\xFA\x96\x7B", QStringLiteral("日本")},           // Japanese: Shift JIS
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Lcid.value_or(0));
        const QByteArray properties = c.Lcid ? Properties({Long("LCID", *c.Lcid)}) : Properties({});
        const QByteArray descriptors =
            Field("Nazwa", 1, 9 | 0x40) + Field("Uwagi", 4, 11 | 0x40, {PacketBytes::Text("SUBTYPE", "Text")});
        // The same bytes go in as a short text and as a memo, so both ways of reading a text must
        // pick the same code page. The lengths count bytes: the two Japanese characters are
        // announced as 4.
        const QByteArray value = TBytes()
                                     .U8(static_cast<quint8>(c.Bytes.size()))
                                     .Raw(c.Bytes)
                                     .Le<quint32>(static_cast<quint32>(c.Bytes.size()))
                                     .Raw(c.Bytes)
                                     .Data;
        TClientDataSet ds;
        ds.LoadFromBytes(Packet(1, 2, 1, descriptors, properties, Record(0, {0, 0}, value)));
        EXPECT_EQ(ds.FieldByName(QStringLiteral("Nazwa")).AsString(), c.Expected);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("Uwagi")).AsString(), c.Expected);
    }
}

TEST(PlatformPacket, OurWriterWritesWhatThePlatformWrites)
{
    TClientDataSet source;
    source.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    source.FieldDefs().Add(QStringLiteral("NAZWA"), TFieldType::ftWideString, 20);
    source.FieldDefs().Add(QStringLiteral("OPIS"), TFieldType::ftMemo);
    source.FieldDefs().Add(QStringLiteral("KWOTA"), TFieldType::ftBCD);
    source.CreateDataSet();
    source.Append();
    source.Fields(0).SetAsInteger(7);
    source.Fields(1).SetAsString(QStringLiteral("Żak"));
    source.Fields(2).SetAsString(QStringLiteral("x"));
    source.Fields(3).SetAsCurrency(Currency::FromRaw(125000));
    source.Post();

    // A Currency column as BCD of 19 digits and 4 places; the UTF-16 width in bytes.
    const QByteArray descriptors = Field("ID", 4, 1) + Field("NAZWA", 1, 10 | 0x40, {Word("WIDTH", 40)}) +
                                   Field("OPIS", 4, 11 | 0x40, {PacketBytes::Text("SUBTYPE", "Text")}) +
                                   Field("KWOTA", 12, 5, {Word("WIDTH", 19), Word("DECIMALS", 4)});
    // 125000 ten-thousandths are 12.5: 6 digits, 4 places, packed as 12 50 00. The literal
    // contains a NUL, so its length is given explicitly. Bcd cannot build this slot, because it
    // pads with stale nibbles and the writer is expected to pad with zeros.
    const QByteArray slot = QByteArray("\x06\x04\x12\x50\x00", 5) + QByteArray(13, '\0');
    const QByteArray values =
        TBytes().I32(7).U8(6).Raw(Utf16(QStringLiteral("Żak"))).Le<quint32>(1).Raw("x").Raw(slot).Data;
    // The appended and posted row is expected as an ordinary record: status 0 and no CHANGE_LOG
    // among the properties, which hold the LCID alone.
    const QByteArray expected =
        Packet(1, 4, 1, descriptors, Properties({Long("LCID", 1045)}), Record(0, {0, 0, 0, 0}, values));
    // Compared as spaced hex, so that a failure shows which byte differs.
    EXPECT_EQ(source.SaveToBytes().toHex(' '), expected.toHex(' '));
}

TEST(PlatformPacket, ARepeatedNameFindsItsFirstFieldHoweverItIsSpelled)
{
    // "ID" and "id" are one name to a look-up; the first field answers for both spellings, and for
    // any other, as the look-up's folding of the name always did.
    const QByteArray descriptors = Field("ID", 4, 1) + Field("id", 4, 1) + Field("Nazwa", 4, 1);
    TClientDataSet ds;
    ds.LoadFromBytes(
        Packet(1, 3, 1, descriptors, Properties({}), Record(0, {0, 0, 0}, TBytes().I32(1).I32(2).I32(3).Data)));
    ASSERT_EQ(ds.FieldCount(), 3);
    const struct
    {
        const char *Asked;
        int Field; // -1: none
    } cases[] = {{"ID", 0},    {"id", 0},    {"Id", 0},    {"iD", 0},    {"Nazwa", 2},
                 {"NAZWA", 2}, {"nazwa", 2}, {"nAZWA", 2}, {"Opis", -1}, {"", -1}};
    for (const auto &c : cases) {
        const TField *found = ds.FindField(QString::fromLatin1(c.Asked));
        // Addresses are compared, not names or values, because that alone tells which of the two
        // fields with one name was found. An unknown or empty name gives a null pointer.
        EXPECT_EQ(found, c.Field < 0 ? nullptr : &ds.Fields(c.Field)) << c.Asked;
    }
    EXPECT_EQ(ds.FieldByName(QStringLiteral("id")).AsInteger(), 1);

    // Opened again on another packet, the names of the last one are gone.
    ds.LoadFromBytes(Packet(1, 1, 1, Field("Kod", 4, 1), Properties({}), Record(0, {0}, TBytes().I32(7).Data)));
    // The same object was loaded a second time, so a look-up table left over from the first packet
    // would still find "ID" here.
    EXPECT_EQ(ds.FindField(QStringLiteral("ID")), nullptr);
    EXPECT_EQ(ds.FindField(QStringLiteral("KOD")), &ds.Fields(0));
}

TEST(PlatformPacket, TheDefinitionsKeepTheFirstOfEachNameComparedIgnoringCase)
{
    // Ignoring case has to work beyond ASCII: "ŁÓDŹ" repeats "Łódź". It must not strip the marks,
    // though, so "Lodz" is a name of its own.
    const struct
    {
        QStringList Names;
        QStringList Kept;
    } cases[] = {
        {{"ID", "id", "Nazwa"}, {"ID", "Nazwa"}},
        {{"Łódź", "ŁÓDŹ", "Lodz", "łódź", "LODZ"}, {"Łódź", "Lodz"}},
        // As long, or beginning alike, yet other names.
        {{"AB", "BA", "Ab", "ABC", "abd"}, {"AB", "BA", "ABC", "abd"}},
        {{"Kod"}, {"Kod"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Names.join(QLatin1Char(',')).toStdString());
        std::vector<TFieldDef> defs;
        for (const QString &name : c.Names)
            defs.emplace_back(name, TFieldType::ftInteger, 0, false);
        // The store is built straight from the list, repeated names included, and has no records.
        // The packet therefore carries descriptors for the repeats too.
        TDataStore store(defs);
        TClientDataSet ds;
        ds.LoadFromBytes(WriteDataPacket(store));
        // Repeated names are dropped from the definitions but not from the fields, so the two
        // lists differ in length: {"ID", "id", "Nazwa"} gives 3 fields and 2 definitions.
        ASSERT_EQ(ds.FieldCount(), c.Names.size());
        QStringList kept;
        for (int i = 0; i < ds.FieldDefs().Count(); ++i)
            kept.append(ds.FieldDefs().Items(i).Name());
        EXPECT_EQ(kept, c.Kept);
        // A kept name must lead to the field at its place in the full list, not in the
        // definitions: "Nazwa" is definition 1 but field 2. indexOf compares case exactly, so it
        // gives the position of the spelling that was kept.
        for (const QString &name : c.Kept)
            EXPECT_EQ(ds.FindField(name), &ds.Fields(static_cast<int>(c.Names.indexOf(name))));
    }
}
